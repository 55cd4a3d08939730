#include "orblib/tav/src/iop/object_id.h"

#include <cstring>

#include "orblib/CORBA/src/cdr/encapsulation.h"

namespace {

constexpr char kMagic[] = {'K', 'W', 'F'};
constexpr CORBA::ULong kMagicOffset = 1;
constexpr CORBA::ULong kShortestKey = 12;

const char* or_empty(const char* text) { return text ? text : ""; }

template <class T>
T read(TAVistream& in) {
  T value{};
  in >> value;
  return value;
}

// The braces have the fields read from left to right.
TAVObjectId* read_id(TAVistream& in) {
  using CORBA::ULong;
  switch (read<ULong>(in)) {
    case TAVObjectId::ID_PERSISTENT:
      return new TAVPersistentId{read<CORBA_String_var>(in), read<CORBA_String_var>(in)};
    case TAVObjectId::ID_TRANSIENT:
      return new TAVTransientId{read<CORBA_String_var>(in), read<ULong>(in), read<ULong>(in)};
    case TAVObjectId::ID_KEY:
      return new TAVKeyId{read<ULong>(in)};
    case TAVObjectId::ID_SERVICE:
      return new TAVServiceId{read<CORBA_String_var>(in), read<CORBA_OctetSequence>(in)};
    default:
      return nullptr;
  }
}

/// The difference in 32 bits.
int difference(CORBA::ULong a, CORBA::ULong b) { return static_cast<int>(a - b); }

template <class Id>
const Id& as(const TAVObjectId& id) {
  return static_cast<const Id&>(id);
}

}  // namespace

CORBA::Boolean TAVObjectId::isTAVKey(const CORBA_OctetSequence& key) {
  return key.length() >= kShortestKey &&
         std::memcmp(key.data() + kMagicOffset, kMagic, sizeof kMagic) == 0;
}

TAVObjectId* TAVObjectId::convert(const CORBA_OctetSequence& key) {
  if (!isTAVKey(key)) return nullptr;
  try {
    cdr::EncapsulationReader in(key);
    in.take(sizeof kMagic);
    return read_id(in);
  } catch (const CORBA_SystemException&) {
    return nullptr;
  }
}

CORBA_OctetSequence* TAVObjectId::convert() const {
  cdr::EncapsulationWriter out;
  out.put(kMagic, sizeof kMagic) << static_cast<CORBA::ULong>(_type);
  write(out);
  return new CORBA_OctetSequence(out.finish());
}

TAVPersistentId::TAVPersistentId(const char* repository_id, const char* object_name)
    : TAVObjectId(ID_PERSISTENT),
      _repository_id(or_empty(repository_id)),
      _object_name(or_empty(object_name)) {}

void TAVPersistentId::write(TAVostream& out) const { out << repository_id() << object_name(); }

TAVTransientId::TAVTransientId(const char* repository_id, CORBA::ULong servant_number,
                               CORBA::ULong creation_time)
    : TAVObjectId(ID_TRANSIENT),
      _repository_id(or_empty(repository_id)),
      _servant_number(servant_number),
      _creation_time(creation_time) {}

void TAVTransientId::write(TAVostream& out) const {
  out << repository_id() << _servant_number << _creation_time;
}

void TAVKeyId::write(TAVostream& out) const { out << _servant_number; }

TAVServiceId::TAVServiceId(const char* service_name, const CORBA_OctetSequence& service_id)
    : TAVObjectId(ID_SERVICE), _service_name(or_empty(service_name)), _service_id(service_id) {}

void TAVServiceId::write(TAVostream& out) const { out << service_name() << _service_id; }

std::uint32_t hash(const TAVObjectId& id) {
  switch (id.type()) {
    case TAVObjectId::ID_PERSISTENT: {
      const auto& persistent = as<TAVPersistentId>(id);
      return CORBA::hash(persistent.repository_id()) ^ CORBA::hash(persistent.object_name());
    }
    case TAVObjectId::ID_TRANSIENT: {
      const auto& transient = as<TAVTransientId>(id);
      return CORBA::hash(transient.repository_id()) ^ transient.servant_number() ^
             transient.creation_time();
    }
    case TAVObjectId::ID_SERVICE: {
      const auto& service = as<TAVServiceId>(id);
      return CORBA::hash(service.service_name()) ^ hash(service.service_id());
    }
    default:
      return as<TAVKeyId>(id).servant_number();
  }
}

int compare(const TAVObjectId& a, const TAVObjectId& b) {
  if (a.type() != b.type()) return difference(a.type(), b.type());
  switch (a.type()) {
    case TAVObjectId::ID_PERSISTENT:
      return compare(as<TAVPersistentId>(a), as<TAVPersistentId>(b));
    case TAVObjectId::ID_TRANSIENT:
      return compare(as<TAVTransientId>(a), as<TAVTransientId>(b));
    case TAVObjectId::ID_SERVICE:
      return compare(as<TAVServiceId>(a), as<TAVServiceId>(b));
    default:
      return difference(as<TAVKeyId>(a).servant_number(), as<TAVKeyId>(b).servant_number());
  }
}

int compare(const TAVPersistentId& a, const TAVPersistentId& b) {
  if (const int order = std::strcmp(a.repository_id(), b.repository_id())) return order;
  return std::strcmp(a.object_name(), b.object_name());
}

int compare(const TAVTransientId& a, const TAVTransientId& b) {
  if (const int order = std::strcmp(a.repository_id(), b.repository_id())) return order;
  if (const int order = difference(a.servant_number(), b.servant_number())) return order;
  return difference(a.creation_time(), b.creation_time());
}

int compare(const TAVServiceId& a, const TAVServiceId& b) {
  if (const int order = std::strcmp(a.service_name(), b.service_name())) return order;
  return static_cast<int>(compare(a.service_id(), b.service_id()));
}
