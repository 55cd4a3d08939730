/*
 * Checks the rules for entering and removing event handlers: the registry is made on demand,
 * objects of the wrong kind are refused, and a place holds at most one handler. Nothing is called
 * over a connection here. Ownership is followed through the reference counts of two plain
 * handlers, where a count of 1 means that the fixture alone still holds them.
 */
#include <gtest/gtest.h>

#include "tests/events/tracers.h"
#include "tests/support/probe/serving.h"

namespace probe {
namespace {

using namespace TAV_EXT;

class Registry : public testing::Test {
 protected:
  Registry() { start_adapter(); }

  const ClientEventHandler_var client = new ClientEventHandler;
  const ImplEventHandler_var server = new ImplEventHandler;
};

TEST_F(Registry, ComesIntoBeingOnlyWhenAskedFor) {
  // An argument of 0 asks for the registry without making one. The call without an argument makes
  // it, and later lookups give the same object.
  EXPECT_EQ(HandlerRegistry::instance(0), nullptr);
  EXPECT_EQ(TAVServerInterceptorFactory::_instance, nullptr);
  HandlerRegistry* const made = HandlerRegistry::instance();
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(HandlerRegistry::instance(0), made);
}

TEST_F(Registry, RefusesTheWrongKindOfObjectAndNoHandler) {
  Probe proxy;
  Servant servant;
  // Client handlers belong to proxies, so a servant is as wrong as nil. The checks for servants
  // below use a proxy as the wrong kind.
  for (CORBA_Object* wrong : {static_cast<CORBA_Object*>(&servant), CORBA_Object::_nil()}) {
    EXPECT_THROW(registry().reg_obj_client_handler(wrong, client), InvalidObject);
    EXPECT_THROW(registry().unreg_obj_client_handler(wrong), InvalidObject);
  }
  EXPECT_THROW(registry().reg_obj_impl_handler(&proxy, server), InvalidObject);
  EXPECT_THROW(registry().unreg_obj_impl_handler(&proxy), InvalidObject);
  // The object is right here and the handler missing, which is a different error from a wrong
  // object.
  EXPECT_THROW(registry().reg_obj_impl_handler(&servant, nullptr), CORBA_BAD_PARAM);
  EXPECT_STREQ(InvalidObject()._repository_id(),
               "IDL:" TAV_REPOSITORY_PREFIX "/TAV_EXT/InvalidObject:1.0");
}

TEST_F(Registry, EachPlaceHoldsOneReferenceToOneHandler) {
  // Runs one place through its life: the second entry is refused and takes no reference, so the
  // count stays at 2. After the removal it is 1, and a second removal finds nothing to release.
  const auto check = [](TAVResource* handler, auto enter, auto remove) {
    enter();
    EXPECT_THROW(enter(), HandlerExists);
    EXPECT_EQ(handler->_ref_count(), 2u);
    remove();
    EXPECT_THROW(remove(), NoHandler);
    EXPECT_EQ(handler->_ref_count(), 1u);
  };
  HandlerRegistry& r = registry();
  Probe proxy;
  Servant servant;
  check(
      client, [&] { r.reg_glob_client_handler(client); }, [&] { r.unreg_glob_client_handler(); });
  check(
      server, [&] { r.reg_glob_impl_handler(server); }, [&] { r.unreg_glob_impl_handler(); });
  check(
      client, [&] { r.reg_obj_client_handler(&proxy, client); },
      [&] { r.unreg_obj_client_handler(&proxy); });
  check(
      server, [&] { r.reg_obj_impl_handler(&servant, server); },
      [&] { r.unreg_obj_impl_handler(&servant); });
}

TEST_F(Registry, AnObjectsHandlerGoesWithIt) {
  {
    Probe proxy;
    // This servant is never announced to the adapter, so its destruction alone has to release the
    // handler.
    Servant never_ready;
    registry().reg_obj_client_handler(&proxy, client);
    registry().reg_obj_impl_handler(&never_ready, server);
  }
  EXPECT_EQ(client->_ref_count(), 1u);
  EXPECT_EQ(server->_ref_count(), 1u);
}

}  // namespace
}  // namespace probe
