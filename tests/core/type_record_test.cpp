/*
 * Checks the records behind CORBA_TypeInfo handles: their bases, ids and skeleton methods, and the
 * factories that wrap their objects. Handles with the same name share one record, so one handle
 * can bring the id and bases and another the method table. Records are also found through static
 * lookups by name or repository id, so a handle left alive would be seen by a later test. The
 * tests therefore hold their handles as locals or fixture members, and served() turns a method
 * lookup into text that can be compared.
 */
#include <gtest/gtest.h>

#include <optional>

#include "orblib/corba.h"

namespace {

constexpr CORBA_ObjectFactory kNoFactory = nullptr;

// Leaves its number where the servant pointer points, so that calling a method that was found
// tells which one it is.
template <int kNumber>
void method(void* servant, CORBA_MarshalInBuffer&, CORBA_OctetSequence*, const char*, void*) {
  *static_cast<int*>(servant) = kNumber;
}

/// The number of the method that serves `operation`, and its interface, as "Top 1".
std::string served(const CORBA_TypeInfo& type, const char* operation) {
  const CORBA_TypeInfo* owner = nullptr;
  // The lookup sets owner to the interface whose table held the method, which may be a base of the
  // type asked.
  const CORBA_SkeletonMethod found = type.impl()->skeleton(operation, owner);
  if (!found) return "none";
  int number = 0;
  // A buffer of length zero; it needs some address, and the methods here do not read it.
  CORBA_MarshalInBuffer nothing(&number, 0);
  found(&number, nothing, nullptr, operation, nullptr);
  return std::string(owner->interface_name()) + " " + std::to_string(number);
}

const CORBA_MethodDescription kOneMethod[] = {{"a", method<1>}};

// The members are built in this order, so each base exists before a handle takes its address. A
// null pointer ends each list of bases. Left stands before Right in Bottom, which decides the
// order of the method search.
class Diamond : public testing::Test {
 protected:
  CORBA_TypeInfo top{"Top", "IDL:Top:1.0", kNoFactory, nullptr};
  CORBA_TypeInfo left{"Left", "IDL:Left:1.0", kNoFactory, &top, nullptr};
  CORBA_TypeInfo right{"Right", "IDL:Right:1.0", kNoFactory, &top, nullptr};
  CORBA_TypeInfo bottom{"Bottom", "IDL:Bottom:1.0", kNoFactory, &left, &right, nullptr};
};

TEST_F(Diamond, KnowsItsAncestors) {
  EXPECT_TRUE(bottom.has_base(top));
  EXPECT_TRUE(bottom.has_base(right));
  EXPECT_FALSE(bottom.has_base(bottom));
  EXPECT_FALSE(left.has_base(right));
  // With true, the first listed base still counts but Right, the second, does not.
  EXPECT_TRUE(bottom.has_base(left, true));
  EXPECT_FALSE(bottom.has_base(right, true));
  EXPECT_TRUE(bottom.impl()->is_a("IDL:Top:1.0"));
  EXPECT_FALSE(top.impl()->is_a("IDL:Left:1.0"));
}

TEST_F(Diamond, FindsMethodsOwnFirstThenDepthFirst) {
  const CORBA_MethodDescription of_top[] = {{"a", method<1>}, {"b", method<2>}};
  const CORBA_MethodDescription of_right[] = {
      {"b", method<3>}, {"c", method<4>}, {"__dynamic", method<5>}};
  const CORBA_MethodDescription of_bottom[] = {{"__dynamic", method<6>}, {"a", method<7>}};
  // These handles bring just a name and methods. They reach the fixture's handles through the
  // shared names; Left gets no table.
  const CORBA_TypeInfo tables[] = {
      {"Top", 2, of_top}, {"Right", 3, of_right}, {"Bottom", 2, of_bottom}};

  EXPECT_EQ(served(bottom, "a"), "Bottom 7");
  // The search goes Bottom, Left, Top and then Right, so Top's "b" hides the one in Right although
  // Right is nearer.
  EXPECT_EQ(served(bottom, "b"), "Top 2");
  EXPECT_EQ(served(bottom, "c"), "Right 4");
  // No table has "other", so Bottom's "__dynamic" entry, the first in its table, serves it. In
  // Right that entry stands last, and the same lookup finds nothing.
  EXPECT_EQ(served(bottom, "other"), "Bottom 6");
  EXPECT_EQ(served(right, "other"), "none");
}

TEST_F(Diamond, ForgetsTheMethodsOfADestroyedHandle) {
  {
    // The inner scope ends this handle while bottom lives on, so its methods must leave the shared
    // record with it.
    const CORBA_TypeInfo table("Top", 1, kOneMethod);
    EXPECT_EQ(served(bottom, "a"), "Top 1");
  }
  EXPECT_EQ(served(bottom, "a"), "none");
}

TEST_F(Diamond, IsUnharmedByDuplicates) {
  // An id belongs to one name: neither a new name nor the existing "Left" may take Top's. The
  // refused handles leave no trace, so "Other" stays unknown and both old ids still lead to their
  // handles.
  EXPECT_THROW(CORBA_TypeInfo("Other", "IDL:Top:1.0", kNoFactory, nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(CORBA_TypeInfo("Left", "IDL:Top:1.0", kNoFactory, nullptr), CORBA_BAD_PARAM);
  EXPECT_EQ(TAVTypeInfo::instance("Other"), nullptr);
  EXPECT_EQ(CORBA_TypeInfo::type_info("IDL:Top:1.0"), &top);
  EXPECT_EQ(CORBA_TypeInfo::type_info("IDL:Left:1.0"), &left);

  // Setting a new id moves the record: the old id must stop finding it.
  left.impl()->set("IDL:Left:2.0", kNoFactory, &left);
  EXPECT_EQ(CORBA_TypeInfo::type_info("IDL:Left:1.0"), nullptr);
  EXPECT_EQ(CORBA_TypeInfo::type_info("IDL:Left:2.0"), &left);
}

TEST(TypeRecord, LivesAsLongAsEitherSide) {
  // Held in an optional so that it can be destroyed at a chosen point below. Until a stub handle
  // joins it, the record has no repository id.
  std::optional<CORBA_TypeInfo> skeleton(std::in_place, "Thing", 1ul, kOneMethod);
  EXPECT_EQ(skeleton->repository_id(), nullptr);

  // The second round shows that the end of the first stub took its id along, although the skeleton
  // kept the record alive.
  for (int load = 0; load < 2; ++load) {
    EXPECT_EQ(CORBA_TypeInfo::type_info("Thing"), nullptr);
    const CORBA_TypeInfo stub("Thing", "IDL:Thing:1.0", kNoFactory, nullptr);
    EXPECT_TRUE(stub == *skeleton);
    EXPECT_EQ(CORBA_TypeInfo::type_info("IDL:Thing:1.0"), &stub);
    EXPECT_EQ(served(stub, "a"), "Thing 1");
  }

  // The last handle is gone, so the record must vanish under both its name and its id.
  skeleton.reset();
  EXPECT_EQ(TAVTypeInfo::instance("Thing"), nullptr);
  EXPECT_EQ(TAVTypeInfo::instance("IDL:Thing:1.0"), nullptr);
}

/// Wraps nothing, or makes an object named for the number of factories.
CORBA_Object* count_wrappers(TAVList<CORBA_ObjectFactory>& factories, CORBA_Object* object) {
  if (factories.count() == 0) return object;
  CORBA_Object* const wrapper = factories[0]();
  wrapper->_object_name(std::to_string(factories.count()).c_str());
  return wrapper;
}

TEST(TypeRecord, WrapsLocalAndRemoteObjectsApart) {
  int argc = 0;
  CORBA::ORB_init(argc, nullptr);
  CORBA_ObjectFactory factories[] = {CORBA_Object::_factory, CORBA_Object::_factory};
  // The first list of factories, two long, serves stubs; the second, one long, serves local
  // servants. The wrapper's name tells which list was used.
  const CORBA_TypeInfo type("Thing", "IDL:Thing:1.0", count_wrappers, CORBA_Object::_factory,
                            factories, 2, factories, 1, nullptr);
  CORBA_Object servant;

  EXPECT_STREQ(CORBA_Object_var(type.createWrappedStub())->_object_name(), "2");
  EXPECT_STREQ(CORBA_Object_var(type.createWrappedObject(&servant))->_object_name(), "1");

  // True selects the list for stubs. The same factory is in it twice, and each call takes out one
  // entry: 2, then 1, then 0.
  TAVORB::_last_instance->unregister_objwrap_factory("Thing", CORBA_Object::_factory, true);
  EXPECT_STREQ(CORBA_Object_var(type.createWrappedStub())->_object_name(), "1");
  TAVORB::_last_instance->unregister_objwrap_factory("Thing", CORBA_Object::_factory, true);
  // With no factory left, count_wrappers returns the plain stub, and the var must hold the sole
  // reference to it.
  EXPECT_EQ(CORBA_Object_var(type.createWrappedStub())->_ref_count(), 1u);

  TAVORB::_last_instance->register_objwrap_factory("Thing", CORBA_Object::_factory, false);
  EXPECT_STREQ(CORBA_Object_var(type.createWrappedObject(&servant))->_object_name(), "2");
}

}  // namespace
