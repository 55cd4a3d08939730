/*
 * Checks the data that dynamic requests are built from: argument lists, contexts, name and value
 * pairs, exception ids and policies. Values are set and read back in the process, and encoded
 * forms are compared byte for byte with ones that wire::Writer builds by hand. The context tests
 * share a small tree of a parent and a child, and run their lookups through one search helper. The
 * policy test talks to a scripted peer instead.
 */
#include "tests/dii/fixture.h"

namespace dii {
namespace {

using namespace CORBA;
using Lists = WithOrb;

// The marshal buffers here write in the host's order, so the expected bytes must too, unlike the
// big-endian answers of the scripted peers.
constexpr auto kHostOrder = static_cast<wire::Order>(ByteOrder);

test::Bytes bytes_in(const CORBA_MarshalOutBuffer& out) {
  return {out.buffer(), out.buffer() + out.length()};
}

TEST_F(Lists, ItemsKeepTheirOrderAndOwnTheirValues) {
  NVList_var list;
  // A count of 1 creates one unnamed entry up front, so "in" lands at index 1 until that entry is
  // removed.
  orb.create_list(1, list.out());
  Any given = any_of("copied");
  // add_value copies the Any, so the change on the next line must not show in the list.
  list->add_value("in", given, ARG_IN);
  given <<= "changed";
  // The consume forms take over the name and the value; the caller must not free them.
  list->add_value_consume(string_dup("inout"), new Any(any_of("adopted")), ARG_INOUT);
  list->add_item_consume(string_dup("out"), ARG_OUT);

  EXPECT_STREQ(list->item(0)->name(), "");
  list->remove(0);
  ASSERT_EQ(list->count(), 3u);
  EXPECT_THROW(list->item(3), NVList::Bounds);
  EXPECT_THROW(list->remove(-1), NVList::Bounds);
  EXPECT_EQ(text_in(list->item(1)->value()), "adopted");

  // Drops the values of the inout and out items; the in value, the names and the items themselves
  // stay.
  list->free_out_memory();
  EXPECT_EQ(text_in(list->item(0)->value()), "copied");
  EXPECT_EQ(list->item(1)->value(), nullptr);
  EXPECT_EQ(list->item(2)->value(), nullptr);
  EXPECT_STREQ(list->item(2)->name(), "out");
  EXPECT_EQ(list->add(ARG_OUT)->flags(), ARG_OUT);
  EXPECT_STREQ(list->add_item("last", ARG_IN)->name(), "last");
  EXPECT_EQ(list->count(), 5u);
}

TEST_F(Lists, TheOlderConventionHandsOutReferences) {
  // With this option the list accessors hand out counted references, which the caller has to
  // release.
  probe::start_adapter({"-ORBbackdii", "1"});
  NVList_var list;
  orb.create_list(0, list.out());
  const NamedValue_var added = list->add_value("a", any_of("kept"), ARG_IN);
  // One reference belongs to the list, the other to the var.
  EXPECT_EQ(added->_ref_count(), 2u);
  release(added->value());
  EXPECT_EQ(text_in(Any_var(NamedValue_var(list->item(0))->value())), "kept");

  // A request only ever lends.
  const Request_var request = addition(probe::Probe_var(new probe::Servant), 4);
  request->_invoke(true);
  EXPECT_EQ(number_in(request->return_value()), 4);
  // Again the list and the var: neither filling in the argument nor the call has left a reference
  // behind.
  EXPECT_EQ(NamedValue_var(request->arguments()->item(0))->_ref_count(), 2u);
}

TEST_F(Lists, ANamedValueTravelsAsNameAnyAndFlags) {
  // The name, then the Any as its type and value, then the flags, where 3 stands for ARG_INOUT.
  const test::Bytes form = wire::Writer(kHostOrder).string("n").u32(tk_long).u32(7).u32(3).bytes();
  CORBA_MarshalInBuffer in(form.data(), form.size());
  NamedValue_var named;
  orb.create_named_value(named.out());
  in >> *named;
  EXPECT_EQ(number_in(named->value()), 7);
  EXPECT_EQ(named->flags(), ARG_INOUT);

  CORBA_MarshalOutBuffer out;
  out << *named;
  EXPECT_EQ(bytes_in(out), form);
}

TEST_F(Lists, PlainListsRefuseNullEntriesAndBadIndexes) {
  ContextList names;
  names.add("a");
  names.add_consume(string_dup("b"));
  names.remove(0);
  EXPECT_STREQ(names.item(0), "b");
  // After the removal "b" sits at index 0 and 1 is past the end. These lists raise CORBA_BAD_PARAM
  // where an NVList raises Bounds.
  EXPECT_THROW(names.item(1), CORBA_BAD_PARAM);
  EXPECT_THROW(names.remove(1), CORBA_BAD_PARAM);
  EXPECT_THROW(names.add(nullptr), CORBA_BAD_PARAM);
  EXPECT_THROW(ExceptionList().add(nullptr), CORBA_BAD_PARAM);
}

// A parent and a child that both define "user" with different values, so that a result tells which
// level it came from; "unit" is in the child alone.
class Contexts : public WithOrb {
 protected:
  Contexts() {
    top->create_child("leaf", leaf.out());
    top->set_one_value("user", any_of("joe"));
    leaf->set_one_value("user", any_of("ann"));
    leaf->set_one_value("unit", any_of("cm"));
  }

  static Texts search(Context* context, const char* scope, Flags flags, const char* pattern) {
    NVList_var found;
    // The list is read even when nothing matched, so get_values must supply one then too. Its
    // result has to agree with whether the list holds anything.
    const bool any = context->get_values(scope, flags, pattern, found.inout());
    Texts values;
    for (ULong i = 0; i < found->count(); ++i) values.push_back(text_in(found->item(i)->value()));
    EXPECT_EQ(any, !values.empty());
    return values;
  }

  Context_var top = new Context("top");
  Context_var leaf;
};

TEST_F(Contexts, SearchesGoUpTheTree) {
  // The child must keep its parent alive by itself, since later rows still find "joe".
  top.reset(nullptr);
  const struct {
    const char* scope;
    Flags flags;
    const char* pattern;
    Texts values;
  } cases[] = {
      {nullptr, 0, "user", {"ann"}},
      {nullptr, 0, "us*", {"ann", "joe"}},
      {nullptr, 0, "un*", {"cm"}},
      {nullptr, 0, "us", {}},
      {nullptr, 0, "", {}},
      {"top", 0, "user", {"joe"}},
      {"top", CTX_RESTRICT_SCOPE, "user", {}},
      {nullptr, CTX_RESTRICT_SCOPE, "*", {"ann", "cm"}},
      {nullptr, CTX_RESTRICT_SCOPE | 16, "*", {"ann", "cm", "joe"}},
  };
  // An exact name stops at the nearest match, so "user" gives "ann", while "us*" collects on up
  // the tree and adds "joe". The scope "top" starts at the parent, but CTX_RESTRICT_SCOPE keeps
  // the search from getting there. With 16 added to the flags, the parent's values come back.
  for (const auto& row : cases) {
    EXPECT_EQ(search(leaf, row.scope, row.flags, row.pattern), row.values) << row.pattern;
  }
  EXPECT_THROW(search(leaf, nullptr, 0, nullptr), CORBA_BAD_PARAM);
}

TEST_F(Contexts, SettingAppendsAndDeletingSparesTheParent) {
  NVList more;
  more.add_value("user", any_of("bob"), 0);
  // A second "user" joins the first instead of replacing it. Naming the scope "leaf" keeps the
  // parent's "joe" out of the search below.
  leaf->set_values(&more);
  EXPECT_EQ(search(leaf, "leaf", 0, "user*"), (Texts{"ann", "bob"}));
  // One call deletes both entries of the child. The second finds none there and must not go on to
  // the parent's.
  EXPECT_TRUE(leaf->delete_values("user"));
  EXPECT_FALSE(leaf->delete_values("user"));
  EXPECT_EQ(search(leaf, nullptr, 0, "*"), (Texts{"cm", "joe"}));

  leaf = nullptr;
  // The child gave back its reference to the parent when it went.
  EXPECT_EQ(top->_ref_count(), 1u);
}

TEST_F(Contexts, PropertiesTravelAsCountedPairsOfStrings) {
  CORBA_MarshalOutBuffer out;
  // A null pointer ends the patterns. Each one is matched separately, so "user" is written twice;
  // the count of 2 is of pairs, not of strings.
  top->_write(out, "user", "us*", nullptr);
  wire::Writer pairs(kHostOrder);
  pairs.u32(2).string("user").string("joe").string("user").string("joe");
  EXPECT_EQ(bytes_in(out), pairs.bytes());

  CORBA_MarshalInBuffer in(out.buffer(), out.length());
  Context_var read;
  in >> read.out();
  EXPECT_EQ(search(read, "", 0, "*"), (Texts{"joe", "joe"}));
  // One byte short, the last string is incomplete and must be refused.
  CORBA_MarshalInBuffer cut_short(out.buffer(), out.length() - 1);
  EXPECT_THROW(cut_short >> read.out(), CORBA_MARSHAL);

  // Properties travel as strings, so a context that holds a long cannot be written.
  top->set_one_value("size", Any(_tc_long, nullptr));
  EXPECT_THROW(out << top.get(), CORBA_BAD_PARAM);
}

TEST_F(Contexts, ThereIsOneDefault) {
  orb.get_default_context(top.out());
  orb.get_default_context(leaf.out());
  EXPECT_EQ(top.get(), leaf.get());
  // One reference beyond those of the two vars, so the default outlives both of them.
  EXPECT_EQ(top->_ref_count(), 3u);
  EXPECT_STREQ(top->context_name(), "");
}

using Definitions = WithOrb;

TEST_F(Definitions, PairsAgreeWithTheirTypeCodeAndTheWire) {
  NameValuePairSeq pairs;
  pairs.length(1);
  pairs[0].id = "n";
  pairs[0].value <<= Long{7};
  Any any;
  idl::insert(any, _tc_NameValuePairSeq, pairs);
  CORBA_MarshalOutBuffer out;
  any.write_value(out);
  EXPECT_EQ(bytes_in(out), wire::Writer(kHostOrder).u32(1).string("n").u32(tk_long).u32(7).bytes());

  // The sequence keeps its own copy of the Any, which the next line then reuses to hold the
  // sequence itself.
  AnySeq values;
  values.append(any);
  idl::insert(any, _tc_AnySeq, values);
  AnySeq extracted;
  ASSERT_TRUE(idl::extract(any, _tc_AnySeq, extracted));
  EXPECT_EQ(compare(extracted[0], values[0]), 0);
}

TEST_F(Definitions, ExceptionsAndTheirTypeCodesShareTheirIds) {
  EXPECT_STREQ(ORB::_tc_InvalidName->id(), CORBA_ORB_InvalidName()._repository_id());
  EXPECT_STREQ(_tc_WrongTransaction->id(), WrongTransaction()._repository_id());
}

TEST_F(Definitions, APolicyProxySpeaksItsThreeOperations) {
  constexpr char kId[] = "IDL:omg.org/CORBA/Policy:1.0";
  // Answers by operation name; "destroy" gets an empty reply. The copied reference names port 1,
  // which is enough because the test checks the new proxy for nil and never calls it.
  const Scripted far(
      [&](wire::Peer& peer, wire::Message& request) {
        wire::Writer reply = wire::reply(kOrder, request.id);
        if (request.operation == "copy") reply.reference({kId, "127.0.0.1", 1, {'k'}});
        if (request.operation == "_get_policy_type") reply.u32(9);
        peer.send(reply);
      },
      kId);
  const Policy_var policy = Policy::_narrow(far.proxy);
  EXPECT_EQ(policy->policy_type(), 9u);
  EXPECT_FALSE(is_nil(Policy_var(policy->copy()).get()));
  policy->destroy();
  EXPECT_EQ(far.received(wire::kRequest).back().operation, "destroy");
}

}  // namespace
}  // namespace dii
