#pragma once

#include "orblib/CORBA/src/idl/interface.h"

/// The base of objects that tell about the current call. It has no operations and no proxies, so
/// only a servant narrows to it.
class CORBA_Current : public idl::Interface<CORBA_Current> {
 public:
  static const CORBA_TypeInfo _class_info;
  static CORBA_Object* _factory() = delete;
};

using CORBA_Current_var = idl::Holder<CORBA_Current>;
