// The one header that an application includes.
#pragma once

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/CORBA/src/basic/string_sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/dispatch/src/dispatcher.h"
