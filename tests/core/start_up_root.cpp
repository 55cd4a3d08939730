// The base of an interface whose handle lies in a file that is linked before this one, so that its
// static initialiser runs first.

#include "orblib/corba.h"

namespace traced {

extern const CORBA_TypeInfo root;
const CORBA_TypeInfo root("Root", "IDL:Root:1.0", CORBA_ObjectFactory{}, nullptr);

}  // namespace traced
