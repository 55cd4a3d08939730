// An interface with one operation of each shape, which inherits Named along two paths, and its
// servant.
#pragma once

#include <functional>
#include <string>

#include "orblib/corba.h"

namespace probe {

class Refused : public idl::UserException<Refused> {
 public:
  static const Description _description;
  CORBA_String_var why;
  using _members = idl::Fields<&Refused::why>;
  static constexpr const char* _member_names[] = {"why"};
};

class Named : public idl::Interface<Named> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Named(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  /// The object name, then "/" and the principal of the request being served.
  virtual char* whoami();
};

class Counter : public idl::Interface<Counter, Named> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Counter(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA::Long total();
  virtual void total(CORBA::Long value);
  /// Gives the new total.
  virtual CORBA::Long add(CORBA::Long amount);
  /// Adds one; oneway.
  virtual void bump();
};

class Mirror : public idl::Interface<Mirror, Named> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Mirror(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_OctetSequence* echo(const CORBA_OctetSequence& octets);
  /// Gives the old `kept`, which becomes `given`; `size` is the length of `given`.
  virtual char* exchange(const char* given, char*& kept, CORBA::ULong& size);
};

/// The ways in which Probe::fail fails.
enum Failure : CORBA::ULong { kUser, kSystem, kForeign, kUnwritable, kNullResult };
constexpr Failure last_enumerator(Failure) { return kNullResult; }

class Probe : public idl::Interface<Probe, Counter, Mirror> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Probe(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_OctetSequence* fail(Failure how);
  /// The whoami of `other`, then " via " and its own, asked afterwards.
  virtual char* relay(Named* other);
  /// Does nothing.
  virtual void ping();
  /// Ends the server's impl_is_ready.
  virtual void stop();
};

using Probe_var = idl::Holder<Probe>;

inline constexpr const char* kRepositoryId = "IDL:probe/Probe:1.0";

class Servant : public idl::Skeleton<Probe> {
 public:
  using Skeleton::Skeleton;

  char* whoami() override;
  CORBA::Long total() override { return _total; }
  void total(CORBA::Long value) override { _total = value; }
  CORBA::Long add(CORBA::Long amount) override;
  void bump() override { ++_total; }
  CORBA_OctetSequence* echo(const CORBA_OctetSequence& octets) override;
  char* exchange(const char* given, char*& kept, CORBA::ULong& size) override;
  CORBA_OctetSequence* fail(Failure how) override;
  char* relay(Named* other) override;
  void ping() override {}
  void stop() override { _boa()->exit_impl_ready(); }

  /// Runs once, in the middle of the next `add`.
  std::function<void()> during_add;

 private:
  CORBA::Long _total = 0;
};

/// Takes over a string result.
inline std::string text(char* result) { return CORBA_String_var(result).in(); }

inline CORBA_OctetSequence octets(const std::string& bytes) {
  return CORBA_OctetSequence::copy_of(bytes.data(), static_cast<CORBA::ULong>(bytes.size()));
}

}  // namespace probe
