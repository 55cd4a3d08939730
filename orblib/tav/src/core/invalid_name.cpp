/*
 * Builds the exception's static description from its scoped name and repository id.
 */
#include "orblib/tav/src/core/invalid_name.h"

const CORBA_Exception::Description CORBA_ORB_InvalidName::_description =
    describe("CORBA::ORB::InvalidName", kRepositoryId);
