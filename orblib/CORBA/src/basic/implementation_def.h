// Descriptions of server implementations. They are plain values: whoever makes or receives one
// owns it, and narrowing makes a copy. Every setter copies its argument.
#pragma once

#include <iosfwd>

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/string_sequence.h"

class TAVEXT_Activator;

/// What a server serves, and under which name.
class CORBA_ImplementationDef {
 public:
  /// The class's scoped name. Its address, not its text, is the class's identity.
  static const char* const _class_info;
  static const char* _desc() { return _class_info; }

  CORBA_ImplementationDef() = default;
  CORBA_ImplementationDef(const char* interface_name, const char* object_name,
                          const CORBA_OctetSequence& reference_data);
  CORBA_ImplementationDef(const CORBA_ImplementationDef&) = default;
  CORBA_ImplementationDef& operator=(const CORBA_ImplementationDef&) = default;
  virtual ~CORBA_ImplementationDef() = default;

  /// A copy of the same class, owned by the caller.
  virtual CORBA_ImplementationDef* _copy() const { return new CORBA_ImplementationDef(*this); }
  virtual const char* _type_info() const { return _class_info; }

  /// A repository id or an interface name; "*" for the service of an activator.
  const char* interface_name() const { return _interface_name; }
  void interface_name(const char* name) { _interface_name = name; }

  const char* object_name() const { return _object_name; }
  void object_name(const char* name) { _object_name = name; }

  /// Opaque bytes that go with the implementation.
  const CORBA_OctetSequence& reference_data() const { return _reference_data; }
  void reference_data(const CORBA_OctetSequence& data) { _reference_data = data; }

  friend TAVistream& operator>>(TAVistream& in, CORBA_ImplementationDef*& definition);

 protected:
  void read_fields(TAVistream& in) { in >> _interface_name >> _object_name >> _reference_data; }

 private:
  CORBA_String_var _interface_name;
  CORBA_String_var _object_name;
  CORBA_OctetSequence _reference_data;
};

/// What an activation daemon needs to start the server itself.
class TAVEXT_CreationImplDef : public CORBA_ImplementationDef {
 public:
  static const char* const _class_info;
  static const char* _desc() { return _class_info; }

  TAVEXT_CreationImplDef() = default;
  TAVEXT_CreationImplDef(const char* interface_name, const char* object_name,
                         const CORBA_OctetSequence& reference_data, const char* path = "",
                         CORBA::ULong policy = 0, const CORBA_StringSequence& arguments = {},
                         const CORBA_StringSequence& environment = {});

  /// A copy, owned by the caller, when `definition` is of exactly this class; else null.
  static TAVEXT_CreationImplDef* _narrow(CORBA_ImplementationDef* definition);

  TAVEXT_CreationImplDef* _copy() const override { return new TAVEXT_CreationImplDef(*this); }
  const char* _type_info() const override { return _class_info; }

  /// The executable.
  const char* path() const { return _path; }
  void path(const char* path) { _path = path; }

  /// The activation policy, carried and never interpreted.
  CORBA::ULong policy() const { return _policy; }
  void policy(CORBA::ULong policy) { _policy = policy; }

  const CORBA_StringSequence& arguments() const { return _arguments; }
  void arguments(const CORBA_StringSequence& arguments) { _arguments = arguments; }

  const CORBA_StringSequence& environment() const { return _environment; }
  void environment(const CORBA_StringSequence& environment) { _environment = environment; }

  friend TAVistream& operator>>(TAVistream& in, TAVEXT_CreationImplDef*& definition);

 private:
  CORBA_String_var _path;
  CORBA::ULong _policy = 0;
  CORBA_StringSequence _arguments;
  CORBA_StringSequence _environment;
};

/// A service whose objects an activator in this process creates on demand. It never travels.
class TAVEXT_ActivationImplDef : public CORBA_ImplementationDef {
 public:
  static const char* const _class_info;
  static const char* _desc() { return _class_info; }

  TAVEXT_ActivationImplDef() = default;
  /// `activator` is not owned, and must outlive this description and its copies.
  TAVEXT_ActivationImplDef(const char* interface_name, const char* object_name,
                           const CORBA_OctetSequence& reference_data, TAVEXT_Activator* activator);

  /// A copy, owned by the caller, when `definition` is of exactly this class; else null.
  static TAVEXT_ActivationImplDef* _narrow(CORBA_ImplementationDef* definition);

  TAVEXT_ActivationImplDef* _copy() const override { return new TAVEXT_ActivationImplDef(*this); }
  const char* _type_info() const override { return _class_info; }

  TAVEXT_Activator* activator() const { return _activator; }

 private:
  TAVEXT_Activator* _activator = nullptr;
};

using CORBA_ImplementationDef_ptr = CORBA_ImplementationDef*;
using CORBA_ImplementationDef_var = idl::Holder<CORBA_ImplementationDef>;
using TAVEXT_CreationImplDef_var = idl::Holder<TAVEXT_CreationImplDef>;
using TAVEXT_ActivationImplDef_var = idl::Holder<TAVEXT_ActivationImplDef>;

/// The fields of the pointer's class, with no tag before them. Null raises CORBA_BAD_PARAM.
TAVostream& operator<<(TAVostream& out, const CORBA_ImplementationDef* definition);
TAVostream& operator<<(TAVostream& out, const TAVEXT_CreationImplDef* definition);

/// Stores a new description and reads into it. It is the caller's, even when reading fails.
TAVistream& operator>>(TAVistream& in, CORBA_ImplementationDef*& definition);
TAVistream& operator>>(TAVistream& in, TAVEXT_CreationImplDef*& definition);

void pretty_print(TAVostream& out, const CORBA_ImplementationDef* definition);
void pretty_print(TAVostream& out, const TAVEXT_CreationImplDef* definition);

/// The readable form on `cout`, `cerr` and `clog`; elsewhere the text form.
std::ostream& operator<<(std::ostream& out, const CORBA_ImplementationDef* definition);
std::ostream& operator<<(std::ostream& out, const TAVEXT_CreationImplDef* definition);

namespace CORBA {

using ImplementationDef = CORBA_ImplementationDef;
using ImplementationDef_ptr = CORBA_ImplementationDef_ptr;
using ImplementationDef_var = CORBA_ImplementationDef_var;

inline Boolean is_nil(CORBA_ImplementationDef* definition) { return definition == nullptr; }
inline void release(CORBA_ImplementationDef* definition) { delete definition; }

}  // namespace CORBA
