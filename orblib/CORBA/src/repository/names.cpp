#include "orblib/CORBA/src/repository/names.h"

#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/CORBA/src/typecode/predefined.h"

TAV_DEFINE_TYPECODE(CORBA, ScopedName,
                    idl::alias_type("IDL:omg.org/CORBA/ScopedName:1.0", "CORBA_ScopedName",
                                    _tc_string_get()));

TAV_DEFINE_TYPECODE(CORBA, RepositoryId,
                    idl::alias_type("IDL:omg.org/CORBA/RepositoryId:1.0", "CORBA_RepositoryId",
                                    _tc_string_get()));

TAV_DEFINE_TYPECODE(CORBA, VersionSpec,
                    idl::alias_type("IDL:omg.org/CORBA/VersionSpec:1.0", "CORBA_VersionSpec",
                                    _tc_string_get()));

TAV_DEFINE_TYPECODE(CORBA, ContextIdentifier,
                    idl::alias_type("IDL:omg.org/CORBA/ContextIdentifier:1.0",
                                    "CORBA_ContextIdentifier", _tc_Identifier_get()));

TAV_DEFINE_TYPECODE(CORBA, RepositoryIdSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/RepositoryIdSeq:1.0",
                                       "CORBA_RepositoryIdSeq", _tc_RepositoryId_get()));

TAV_DEFINE_TYPECODE(CORBA, ContextIdSeq,
                    idl::sequence_type("IDL:omg.org/CORBA/ContextIdSeq:1.0", "CORBA_ContextIdSeq",
                                       _tc_ContextIdentifier_get()));
