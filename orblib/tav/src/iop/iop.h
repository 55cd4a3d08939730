// The IOP module: interoperable object references and the tagged data that they carry.
#pragma once

#include "orblib/CORBA/src/basic/fields.h"
#include "orblib/CORBA/src/basic/holder.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"

namespace IOP {

using ProfileId = CORBA::ULong;
inline constexpr ProfileId TAG_INTERNET_IOP = 0;
inline constexpr ProfileId TAG_MULTIPLE_COMPONENTS = 1;
inline constexpr ProfileId TAG_SSL_IOP = 10002;
inline constexpr ProfileId TAG_MRVN_LOCATOR = 0x54415600;
inline constexpr ProfileId TAG_LOCAL_IPC_IOP = 0x54415601;

using ComponentId = CORBA::ULong;
inline constexpr ComponentId TAG_CODE_SETS = 1;
inline constexpr ComponentId TAG_SSL_SEC_TRANS = 20;

using ServiceID = CORBA::ULong;
inline constexpr ServiceID TransactionService = 0;

/// One way to reach an object. The data is an encapsulation whose form the tag decides.
struct TaggedProfile {
  ProfileId tag = 0;
  CORBA_OctetSequence profile_data;
  using _fields = idl::Fields<&TaggedProfile::tag, &TaggedProfile::profile_data>;
};

class TaggedProfileSequence : public idl::Sequence<TaggedProfileSequence, TaggedProfile> {
 public:
  using Sequence::Sequence;
};

struct TaggedComponent {
  ComponentId tag = 0;
  CORBA_OctetSequence component_data;
  using _fields = idl::Fields<&TaggedComponent::tag, &TaggedComponent::component_data>;
};

class MultiComponentProfile : public idl::Sequence<MultiComponentProfile, TaggedComponent> {
 public:
  using Sequence::Sequence;
};

struct ServiceContext {
  ServiceID context_id = 0;
  CORBA_OctetSequence context_data;
  using _fields = idl::Fields<&ServiceContext::context_id, &ServiceContext::context_data>;
};

class ServiceContextList : public idl::Sequence<ServiceContextList, ServiceContext> {
 public:
  using Sequence::Sequence;
};

struct IOR {
  CORBA_String_var type_id;
  TaggedProfileSequence profiles;
  using _fields = idl::Fields<&IOR::type_id, &IOR::profiles>;
};

using IOR_var = idl::Holder<IOR>;
using TaggedProfile_var = idl::Holder<TaggedProfile>;
using TaggedProfileSequence_var = idl::Holder<TaggedProfileSequence>;
using MultiComponentProfile_var = idl::Holder<MultiComponentProfile>;
using ServiceContextList_var = idl::Holder<ServiceContextList>;

}  // namespace IOP
