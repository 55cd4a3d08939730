// An interface whose one operation returns its argument.
#pragma once

#include "orblib/corba.h"

namespace samples {

class Echo : public idl::Interface<Echo> {
 public:
  static const CORBA_TypeInfo _class_info;
  explicit Echo(const char* name = nullptr) : CORBA_Object(name, kProxy) {}

  virtual CORBA_Any* echo(const CORBA_Any& value) {
    return idl::invoke<CORBA_Any*>(*this, "echo", value);
  }
};

inline const CORBA_TypeInfo Echo::_class_info = _describe("samples::Echo", "IDL:samples/Echo:1.0");

}  // namespace samples
