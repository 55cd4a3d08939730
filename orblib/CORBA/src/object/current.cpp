#include "orblib/CORBA/src/object/current.h"

const CORBA_TypeInfo CORBA_Current::_class_info("CORBA::Current", "IDL:omg.org/CORBA/Current:1.0",
                                                CORBA_ObjectFactory{}, CORBA_Object::_desc(),
                                                nullptr);
