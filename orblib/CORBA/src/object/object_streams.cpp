// Object references on marshal streams and on standard streams.

#include <ostream>

#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/iop/iop.h"
#include "orblib/tav/src/iop/util.h"

// The flags ask for no connection yet, but for a check of the address. With a null `type`, as
// operator>> passes, no interface is expected.
CORBA_Object* CORBA_Object::_read(TAVistream& in, const CORBA_TypeInfo* type) {
  IOP::IOR ior;
  in >> ior;
  return TAVUtil::convert(ior, type, /*connect=*/false, /*check_address=*/true);
}

TAVistream& operator>>(TAVistream& in, CORBA_Object*& object) {
  object = CORBA_Object::_read(in, nullptr);
  return in;
}

TAVostream& operator<<(TAVostream& out, CORBA_Object* object) {
  // A null reference still puts a whole IOR on the stream, a default one, since _read extracts an
  // IOR whatever was written.
  if (!object) return out << IOP::IOR();
  return out << IOP::IOR_var(TAVUtil::to_ior(object));
}

void _pretty_print(TAVostream& out, CORBA_Object* object) {
  if (!object) {
    out << "(nil)" << endl;
    return;
  }
  const char* const name = object->_object_name();
  out << "Repository ID: " << object->_repository_id() << endl;
  out << " Object name: " << (name ? name : "NONE") << endl;
}

std::ostream& operator<<(std::ostream& out, CORBA_Object* object) {
  if (tav::is_console(out)) {
    TAVostream text(out);
    _pretty_print(text, object);
    return out;
  }
  int argc = 0;
  const CORBA_String_var ior = CORBA::ORB_init(argc, nullptr)->object_to_string(object);
  // A null char pointer must not reach operator<<, so nothing is written for one.
  return ior.in() ? out << ior : out;
}
