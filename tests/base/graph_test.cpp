#include "tests/base/fixtures.h"

namespace test {
namespace {

TEST(Graph, NamesAClassOnceAndSendsAnObjectOncePerCall) {
  DSOrderedCltn list(16);
  DSResource& shared = *list.add(*new TAVString("abc"));
  list.add(*new DSAssoc(shared, *new TAVString("")));
  const KSString text("abcd");
  const Bytes wire = kOrdered + hex("00000010 00000002") + kTAVString + hex("00000004 'abc' 00") +
                     kAssoc + back_reference(1) + class_number(1) + hex("00000001 00000000") +
                     class_number(1) + hex("00000004 'abc' 00") + kKSString +
                     hex("00000004 00000008 'abcd' 00000000") + kNull;
  Memory stream(wire);
  (stream << &list << &shared << &text).writeTransObj(nullptr);
  EXPECT_EQ(to_hex(stream.written()), to_hex(wire));

  const auto read = stream.read_counted<DSOrderedCltn>();
  ASSERT_TRUE(read && *read == list);
  EXPECT_EQ(dynamic_cast<DSAssoc&>(*read->last()).key(), read->first());
  EXPECT_EQ(read->first()->references(), 2U);
  EXPECT_TRUE(equal(Object(stream.readTransObj()), shared));
  EXPECT_TRUE(equal(Object(stream.readTransObj()), text));
  EXPECT_EQ(stream.readTransObj(), nullptr);
  EXPECT_FALSE(stream.failed());
}

TEST(Graph, BackReferencesResolveAfterTheTablesHaveGrown) {
  constexpr int kCount = 3000;
  DSOrderedCltn list;
  for (int i = 0; i < kCount; ++i) list.add(*new DSAddr(i, 0U));
  for (int i = 0; i < kCount; ++i) list.add(*list.at(i));
  const auto read = Memory(encoded(list)).read_counted<DSOrderedCltn>();
  ASSERT_TRUE(read && *read == list);
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(read->at(i), read->at(kCount + i));
}

TEST(Graph, MembersByValueTakeNumbersToo) {
  Memory stream(kOrdered + word(2) + word(2) + tagged("v1") + kAddr + hex("0a000001 00000007") +
                back_reference(4));
  const auto list = stream.read_counted<DSOrderedCltn>();
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(dynamic_cast<Tagged&>(*list->first()).payload.get(), list->last());

  const KSString member("a");
  stream << member << &member;
  EXPECT_EQ(stream.written(), hex("00000001 00000004 'a' 000000") + back_reference(0));
}

TEST(Graph, AnUncountedPointerMayCloseACycle) {
  struct Node : KSTransObject {
    explicit Node(KSistream& in) {
      in.addToTbl(*this);
      next = in.readTransObj();
    }
    void write(KSostream& out) const override { out << next; }
    const KSTypeInfo* classInfo() const override { return KSTypeInfo::typeInfo("Node"); }
    KSTransObject* next;
  };
  static const KSTypeInfo type(
      "Node", [](KSistream& in) -> KSTransObject* { return new Node(in); }, nullptr);
  const Bytes wire = hex("':' 000000 00000008 'Node' 00000000") + back_reference(0);
  const Object node(Memory(wire).readTransObj());
  EXPECT_EQ(dynamic_cast<Node&>(*node).next, node.get());
  EXPECT_EQ(encoded(*node), wire);
}

TEST(Graph, ADuplicateThatASetDroppedCanStillBeReferredTo) {
  const Bytes fields = hex("0a000001 00000007");
  Memory stream(kAssoc + kSet + word(4) + word(2) + kAddr + fields + class_number(2) + fields +
                back_reference(3));
  const auto pair = stream.read_counted<DSAssoc>();
  EXPECT_FALSE(stream.failed());
  EXPECT_EQ(dynamic_cast<DSSet&>(*pair->key()).size(), 1U);
  EXPECT_TRUE(*pair->value() == DSAddr(7, "10.0.0.1"));
  EXPECT_EQ(pair->value()->references(), 1U);
}

TEST(Graph, SaysWhyAReferenceCannotBeRead) {
  const std::pair<Bytes, std::string> cases[] = {
      {class_number(7), "KSistream::readObject. Internal Error reading class '7'\n"},
      {hex("':' 000000 00000004 'Odd' 00"),
       "KSistream::readObject: Received Object of class 'Odd', but this class is not linked in\n"},
      {hex("':' 000000 00000008 1b '[2JOdd' 00"),
       "KSistream::readObject: Received Object of class '\\x1b[2JOdd', but this class is not "
       "linked in\n"},
      {hex("'?' 000000"),
       "KSistream::readObject: Error reading Object from  stream. Make sure your 'write' function "
       "and constructor from stream are correct\n"},
      {back_reference(0), ""},
  };
  for (const auto& [wire, complaint] : cases) {
    Memory stream(wire);
    EXPECT_EQ(standard_error_of([&] { EXPECT_EQ(stream.readTransObj(), nullptr); }), complaint);
    EXPECT_TRUE(stream.failed());
  }
}

}  // namespace
}  // namespace test
