/*
 * Defines a description and type codes for exceptions of the ORB interface.
 */
#include "orblib/CORBA/src/dii/orb_exceptions.h"

namespace {
// Shared by the description and the type code, so that both carry the same id.
constexpr char kWrongTransactionId[] = "IDL:omg.org/CORBA/WrongTransaction:1.0";
}

const CORBA_Exception::Description CORBA_WrongTransaction::_description =
    describe("CORBA::WrongTransaction", kWrongTransactionId);

TAV_DEFINE_TYPECODE(CORBA, WrongTransaction,
                    idl::exception_type(kWrongTransactionId, "CORBA_WrongTransaction"));

TAV_DEFINE_TYPECODE(CORBA_ORB, InvalidName,
                    idl::exception_type(CORBA_ORB_InvalidName::kRepositoryId,
                                        "CORBA_ORB_InvalidName"));
