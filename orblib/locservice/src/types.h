// The data types of the IDL module ObjLocation.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/iop/iiop.h"

namespace ObjLocation {

using ::operator<<;
using ::operator>>;

/// One registered implementation.
struct Desc {
  CORBA_Object_var obj;
  /// The IIOP profile of `obj`. It travels field by field, without an encapsulation.
  IIOP::ProfileBody profile;
  /// Both are empty unless the object's key is a persistent or a service key of this ORB.
  CORBA_String_var repository_id;
  CORBA_String_var instance_name;
  /// Registered through an activation daemon, not started by hand.
  CORBA::Boolean activable = false;
  /// The dotted quad of the agent that holds the registration.
  CORBA_String_var agent_addr;

  using _fields = idl::Fields<&Desc::obj, &Desc::profile, &Desc::repository_id,
                              &Desc::instance_name, &Desc::activable, &Desc::agent_addr>;
};

/// What a trigger watches. An empty instance name or host stands for any.
struct TriggerDesc {
  CORBA_String_var repository_id;
  CORBA_String_var instance_name;
  /// A dotted quad, as servers register it.
  CORBA_String_var host;

  using _fields =
      idl::Fields<&TriggerDesc::repository_id, &TriggerDesc::instance_name, &TriggerDesc::host>;
};

enum FailReason : CORBA::ULong {
  FAIL_NO_AGENT = 0,
  FAIL_BAD_REPOSITORY_ID = 1,
  /// Never raised here, but accepted from a peer.
  FAIL_RESERVED = 2,
  FAIL_NO_SUCH_TRIGGER = 3,
  FAIL_AGENT_ERROR = 4,
};
constexpr FailReason last_enumerator(FailReason) { return FAIL_AGENT_ERROR; }

class Fail : public idl::UserException<Fail> {
 public:
  static const Description _description;

  Fail() = default;
  explicit Fail(FailReason why) : reason(why) {}

  FailReason reason = FAIL_NO_AGENT;

  using _members = idl::Fields<&Fail::reason>;
  static constexpr const char* _member_names[] = {"reason"};
};

class ObjSeq : public idl::Sequence<ObjSeq, CORBA_Object*> {
 public:
  using Sequence::Sequence;
  using Sequence_ObjSeq = Sequence_element;
};

class ObjSeqSeq : public idl::Sequence<ObjSeqSeq, ObjSeq> {
 public:
  using Sequence::Sequence;
};

class DescSeq : public idl::Sequence<DescSeq, Desc> {
 public:
  using Sequence::Sequence;
};

class DescSeqSeq : public idl::Sequence<DescSeqSeq, DescSeq> {
 public:
  using Sequence::Sequence;
};

class RepositoryIdSeq : public idl::Sequence<RepositoryIdSeq, char*> {
 public:
  using Sequence::Sequence;
};

class HostnameSeq : public idl::Sequence<HostnameSeq, char*> {
 public:
  using Sequence::Sequence;
};

using Desc_var = idl::Holder<Desc>;
using TriggerDesc_var = idl::Holder<TriggerDesc>;
using ObjSeq_var = idl::Holder<ObjSeq>;
using ObjSeqSeq_var = idl::Holder<ObjSeqSeq>;
using DescSeq_var = idl::Holder<DescSeq>;
using DescSeqSeq_var = idl::Holder<DescSeqSeq>;
using RepositoryIdSeq_var = idl::Holder<RepositoryIdSeq>;
using HostnameSeq_var = idl::Holder<HostnameSeq>;

}  // namespace ObjLocation
