#pragma once

#include <gmock/gmock.h>

#include "tests/support/probe/serving.h"

namespace probe {

inline constexpr wire::Order kOrder = wire::Order::big;

class AdapterTest : public testing::Test {
 protected:
  /// The servant that has this id, or null. Its owner keeps it alive.
  CORBA_Object* at(const TAVObjectId& id) {
    return CORBA_Object_var(adapter.object_at(*CORBA_OctetSequence_var(id.convert())));
  }
  CORBA_Object* named(const char* name, const char* interface = kRepositoryId) {
    return at(TAVPersistentId(interface, name));
  }

  idl::Holder<Servant> ready(const char* name) {
    idl::Holder<Servant> servant = new Servant(name);
    adapter.obj_is_ready(servant);
    return servant;
  }

  /// A peer whose connection the adapter has taken up.
  wire::Peer connect() {
    wire::Peer peer(IIOP::body_of(*IOP::TaggedProfile_var(adapter.profile(&_any_key))).port);
    EXPECT_EQ(ask(peer, wire::locate_request(kOrder, 0, {})).kind, wire::kLocateReply);
    return peer;
  }

  static wire::Writer request(const char* name, const char* operation, std::uint32_t id = 1) {
    return wire::request(kOrder, id, wire::persistent_key(kOrder, kRepositoryId, name), operation);
  }

  TAVSimpleAdapter& adapter = start_adapter();

 private:
  CORBA_OctetSequence _any_key;
};

}  // namespace probe
