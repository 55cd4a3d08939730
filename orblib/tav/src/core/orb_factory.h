#pragma once

#include <memory>

#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/CORBA/src/cdr/encoding.h"

class CORBA_ORB;
class TAVORB;

/// A kind of ORB, registered under a name and a profile tag for as long as it lives.
class TAVORBFactory {
 public:
  /// Raises CORBA_BAD_PARAM, and registers nothing, when the name or the tag is taken.
  TAVORBFactory(const char* name, CORBA::ULong tag);
  TAVORBFactory(const TAVORBFactory&) = delete;
  TAVORBFactory& operator=(const TAVORBFactory&) = delete;
  virtual ~TAVORBFactory();

  /// The factory's ORB, made at the first call and given further words at later ones.
  virtual CORBA_ORB* init(int& argc, char* const* argv) = 0;

  /// Null when there is no such factory.
  static TAVORBFactory* instance(const char* name);
  static TAVORBFactory* instance(CORBA::ULong tag);

  /// The named factory's `init`; then copies the ORB's properties into the process settings and
  /// runs the start-up hooks. Null for an unknown name.
  static CORBA_ORB* init_instance(const char* name, int& argc, char* const* argv);

  /// The ORB that serves a profile tag, made if need be; null when there is none or making it
  /// fails.
  static CORBA_ORB* orb_instance(CORBA::ULong tag);
  /// The same, as the class that reads and writes profiles.
  static TAVORB* orb_for(CORBA::ULong tag);

  /// Generated object names, binding by interface name, and bind notices, as older peers expect.
  static inline CORBA::Boolean back_compat = false;
  /// The older form of TypeCodes.
  static inline CORBA::Boolean dii_compat = false;
  /// Whether a null string may travel, as a length of 0.
  static inline CORBA::Boolean& stream_null_string = cdr::null_strings;
  /// Whether a repeated TypeCode is written as an indirection.
  static inline CORBA::Boolean tc_indirection = true;

 private:
  CORBA_String_var _name;
  CORBA::ULong _tag;
};

/// The kind "ORB", which serves IIOP profiles.
class TAVIIOPORBFactory : public TAVORBFactory {
 public:
  TAVIIOPORBFactory();
  ~TAVIIOPORBFactory() override;

  CORBA_ORB* init(int& argc, char* const* argv) override;

 private:
  static TAVIIOPORBFactory _fac;
  std::unique_ptr<TAVORB> _orb;
};
