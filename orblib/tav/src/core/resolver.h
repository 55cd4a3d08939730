#pragma once

#include "orblib/CORBA/src/basic/string_sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"

class CORBA_Object;
class CORBA_ORB;

/// Supplies one initial reference for as long as it lives. A later resolver of the same name takes
/// the name over.
class TAVResolver {
 public:
  explicit TAVResolver(const char* name);
  TAVResolver(const TAVResolver&) = delete;
  TAVResolver& operator=(const TAVResolver&) = delete;
  virtual ~TAVResolver();

  /// The object behind this resolver's name, with one reference for the caller.
  virtual CORBA_Object* resolve(CORBA_ORB* orb) = 0;

  /// What the resolver of `name` gives. Raises CORBA_ORB_InvalidName for an unknown name, and
  /// CORBA_OBJECT_NOT_EXIST when there is no resolver at all.
  static CORBA_Object* resolve(const char* name, CORBA_ORB* orb);

  /// Every registered name, in a sequence that the caller owns.
  static CORBA_StringSequence* list_services();

 private:
  CORBA_String_var _service_name;
};
