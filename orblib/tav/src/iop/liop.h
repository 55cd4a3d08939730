// The profile that names a process of this host. No transport serves it: it tells interceptors
// that a call comes from the process itself.
#pragma once

#include "orblib/tav/src/iop/iop.h"

namespace LIOP {

struct ProfileBody {
  CORBA::Octet major = 1;
  CORBA::Octet minor = 1;
  CORBA_String_var host;
  CORBA::ULong process_id = 0;
  CORBA::ULong reserved = 0;
  CORBA_OctetSequence object_key;
  IOP::MultiComponentProfile components;

  using _fields = idl::Fields<&ProfileBody::major, &ProfileBody::minor, &ProfileBody::host,
                              &ProfileBody::process_id, &ProfileBody::reserved,
                              &ProfileBody::object_key, &ProfileBody::components>;
};

}  // namespace LIOP
