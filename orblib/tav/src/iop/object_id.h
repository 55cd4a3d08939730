// The decoded forms of this ORB's object keys. A key is an encapsulation of the magic "KWF", the
// type number and the payload of that type.
#pragma once

#include <cstdint>

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/resource.h"

/// An immutable, counted id. Its strings are never null: a null argument is taken as empty.
class TAVObjectId : public TAVResource {
 public:
  enum TypeId : CORBA::ULong { ID_PERSISTENT = 0, ID_TRANSIENT = 1, ID_KEY = 3, ID_SERVICE = 4 };

  /// The id in a key, which the caller releases; null for any other key. Never raises.
  static TAVObjectId* convert(const CORBA_OctetSequence& key);

  /// Whether the key has the magic and the least length of ours; the rest is not looked at.
  static CORBA::Boolean isTAVKey(const CORBA_OctetSequence& key);

  /// The key that holds this id, owned by the caller.
  CORBA_OctetSequence* convert() const;

  TypeId type() const { return _type; }

  /// Writes the payload.
  virtual void write(TAVostream& out) const = 0;

 protected:
  explicit TAVObjectId(TypeId type) : _type(type) {}

 private:
  TypeId _type;
};

/// An object that is found through the agents by its interface and name.
class TAVPersistentId : public TAVObjectId {
 public:
  explicit TAVPersistentId(const char* repository_id = nullptr, const char* object_name = nullptr);

  const char* repository_id() const { return _repository_id; }
  const char* object_name() const { return _object_name; }
  void write(TAVostream& out) const override;

 private:
  CORBA_String_var _repository_id;
  CORBA_String_var _object_name;
};

/// A servant that lasts no longer than its process.
class TAVTransientId : public TAVObjectId {
 public:
  explicit TAVTransientId(const char* repository_id = nullptr, CORBA::ULong servant_number = 0,
                          CORBA::ULong creation_time = 0);

  const char* repository_id() const { return _repository_id; }
  CORBA::ULong servant_number() const { return _servant_number; }

  /// Seconds of the time of day.
  CORBA::ULong creation_time() const { return _creation_time; }
  void write(TAVostream& out) const override;

 private:
  CORBA_String_var _repository_id;
  CORBA::ULong _servant_number;
  CORBA::ULong _creation_time;
};

/// The short key: a servant's number within its process.
class TAVKeyId : public TAVObjectId {
 public:
  explicit TAVKeyId(CORBA::ULong servant_number = 0)
      : TAVObjectId(ID_KEY), _servant_number(servant_number) {}

  CORBA::ULong servant_number() const { return _servant_number; }
  void write(TAVostream& out) const override;

 private:
  CORBA::ULong _servant_number;
};

/// An object of an activation service.
class TAVServiceId : public TAVObjectId {
 public:
  explicit TAVServiceId(const char* service_name = nullptr,
                        const CORBA_OctetSequence& service_id = CORBA_OctetSequence());

  const char* service_name() const { return _service_name; }
  const CORBA_OctetSequence& service_id() const { return _service_id; }
  void write(TAVostream& out) const override;

 private:
  CORBA_String_var _service_name;
  CORBA_OctetSequence _service_id;
};

std::uint32_t hash(const TAVObjectId& id);

/// Negative, 0 or positive: by type, then by the fields of the payload in their order.
int compare(const TAVObjectId& a, const TAVObjectId& b);
int compare(const TAVPersistentId& a, const TAVPersistentId& b);
int compare(const TAVTransientId& a, const TAVTransientId& b);
int compare(const TAVServiceId& a, const TAVServiceId& b);

/// A table keyed by id pointers matches the ids, not their addresses.
template <>
struct TAVKeyTraits<TAVObjectId*> {
  static std::uint32_t hash_of(const TAVObjectId* id) { return hash(*id); }
  static bool equal(const TAVObjectId* a, const TAVObjectId* b) { return compare(*a, *b) == 0; }
};
