/*
 * Raises the dictionary's two key errors out of line, so the template needs no exception header.
 */
#include "orblib/tav/src/containers/dictionary.h"

#include "orblib/CORBA/src/exceptions/system_exceptions.h"

void tav::raise_duplicate_key() { throw CORBA_BAD_PARAM(0, CORBA::COMPLETED_NO); }

void tav::raise_missing_key() { throw CORBA_OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO); }
