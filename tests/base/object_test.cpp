#include <iostream>

#include "orblib/base/src/collections/wrapper.h"
#include "orblib/base/src/object/type_dict.h"
#include "orblib/base/src/process/printable.h"
#include "tests/base/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace test {
namespace {

TEST(StringHash, RunsOverSignedCharactersIn31Bits) {
  EXPECT_EQ(strHash(""), 0U);
  EXPECT_EQ(strHash("ab"), 160U);
  EXPECT_EQ(strHash("DSAddr"), 3730U);
  EXPECT_EQ(strHash("\xff"), 0x7FFFFFFFU);
}

TEST(TextPrint, IsTheKeyedHashOfTheTextUnderASecretOfTheProcess) {
  // The published answers for the key 00 01 ... 0f.
  constexpr std::uint64_t k0 = 0x0706'0504'0302'0100;
  constexpr std::uint64_t k1 = 0x0f0e'0d0c'0b0a'0908;
  std::string fifteen;
  for (char byte = 0; byte < 15; ++byte) fifteen += byte;
  EXPECT_EQ(base::sip_hash("", k0, k1), 0x726f'db47'dd0e'0e31U);
  EXPECT_EQ(base::sip_hash(fifteen, k0, k1), 0xa129'ca61'49be'45e5U);

  EXPECT_EQ(base::text_print("Bank"), base::text_print(std::string("Bank")));
  EXPECT_NE(base::text_print("Bank"), base::sip_hash("Bank", 0, 0)) << "the secret is drawn";
}

TEST(Registry, KeepsTheFirstOfANameAndGrowsWhenFull) {
  static KSTypeInfo first("Twice", nullptr, nullptr), second("Twice", nullptr, nullptr);
  EXPECT_EQ(KSTypeInfo::typeInfo("Twice"), &first);
  Memory fields(word(0) + word(0));
  EXPECT_TRUE(equal(Object(KSTypeInfo::readFunc("DSSet")(fields)), DSSet()));
  EXPECT_EQ(KSTypeInfo::readFunc("DSCollection"), nullptr);

  KSTypeDict registry(16);
  EXPECT_EQ(registry.findIndexOf("a"), 30U);
  EXPECT_EQ(registry.findIndexOf("DSAddr"), 8U);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(registry.capacity(), 32U);
    registry.add(std::to_string(i).c_str(), &first);
  }
  EXPECT_EQ(registry.capacity(), 128U);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(registry.add(std::to_string(i).c_str(), &second), nullptr);
}

TEST(Registry, TracesRegistrationsOnRequest) {
  Process program({built("tests/bin/set_echo")}, {"DEBUG_STATIC=1"});
  program.read_until("Static initializating class: KSObject");
  EXPECT_EQ(program.read_line(), "The class is directly derived from KSTransObject");
  program.read_until("Static initializating class: DSSet");
  EXPECT_EQ(program.read_line(), "The class has the following base:");
  EXPECT_EQ(program.read_line(), "'DSCollection'");
}

TEST(SafeCast, FollowsIndirectBases) {
  DSDictionary dictionary;
  EXPECT_EQ(base::object_cast<DSResource>(&dictionary), &dictionary);
  EXPECT_EQ(base::object_cast<DSAddr>(&dictionary), nullptr);
  EXPECT_FALSE(DSSet::desc()->hasBase(DSSet::class_info));
}

TEST(Resource, DiesWithItsLastReferenceOrAtTheFirstUnref) {
  struct Witness : KSResource {
    explicit Witness(int& count) : deaths(count) {}
    ~Witness() override { ++deaths; }
    int& deaths;
  };
  int deaths = 0;
  KSResource::unref(new Witness(deaths));
  EXPECT_EQ(deaths, 1);

  auto shared = base::make_ref<Witness>(deaths);
  KSResource::ref(shared.get());
  shared->unref();
  EXPECT_EQ(deaths, 1);
  shared.reset();
  EXPECT_EQ(deaths, 2);
}

TEST(Resource, AssignmentLeavesTheCountAlone) {
  const auto address = base::make_ref<DSAddr>(1, "10.0.0.1");
  *address = DSAddr(2, "10.0.0.2");
  EXPECT_EQ(address->references(), 1U);
  EXPECT_EQ(DSAddr(*address).references(), 0U);
}

TEST(Resource, WarnsWhenDestroyedWhileShared) {
  const auto destroy_with = [](int references) {
    return standard_output_of([references] {
      DSResource resource;
      for (int i = 0; i < references; ++i) KSResource::ref(&resource);
    });
  };
  EXPECT_EQ(destroy_with(1), "");
  EXPECT_EQ(destroy_with(2),
            "DSResource::~DSResource: Deleting instance which has outstanding references\n"
            "Class name: 'DSResource'. Num of references: 2\n");
}

TEST(Strings, AssignAndConcatenateEvenWithThemselves) {
  KSString text("abc");
  EXPECT_STREQ((text & "de").c_str(), "abcde");
  text += text;
  text += nullptr;
  text = text.c_str() + 1;
  EXPECT_TRUE(text == KSString("bcabc"));
  text = nullptr;
  EXPECT_EQ(text.length(), 0U);
}

TEST(Compare, NeverMatchesAnObjectOfAnotherClass) {
  const KSString a;
  const TAVString b;
  const DSAddr c(0, 0U);
  const DSWrapper d(nullptr);
  const DSOrderedCltn e;
  const DSDictionary f;
  const std::vector<const KSObject*> objects{&a, &b, &c, &d, &e, &f};
  for (const KSObject* left : objects) {
    for (const KSObject* right : objects) {
      EXPECT_EQ(left->compare(*right) == 0, left == right)
          << left->classInfo()->name() << " with " << right->classInfo()->name();
    }
  }
}

TEST(Printing, IsReadableOnlyOnStandardOutput) {
  DSDictionary dictionary;
  dictionary.addAssoc(*new TAVString("hi"), *new DSAddr(7, 0U));
  EXPECT_EQ(standard_output_of([&] { std::cout << dictionary << KSString("ab"); }),
            "Collection size:  1 \n \nClassName: DSAssoc\n Key:  \" hi \" Value:  "
            "\nClassName: DSAddr\n Internet Addr:  0.0.0.0 \n Port Number:  7 \n \n "
            "\nClassName: KSString\n len:  2 str:  ab \n ");
  EXPECT_EQ(standard_error_of([] { KSString("ab").printOn(std::cerr); }), "2 \"ab\"\n");
}

TEST(Printing, ShowsEachByteThatIsNotPrintableAsItsCode) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain words, ~ and \\", "plain words, ~ and \\"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"tab\tline\r\n", "tab\\x09line\\x0d\\x0a"},
      {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
      {"\xc3\xa9\xff", "\\xc3\\xa9\\xff"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(base::printable(text), shown);

  EXPECT_EQ(standard_output_of([] {
              std::cout << KSString(
                               "a\x1b"
                               "b")
                        << TAVString("\x07");
            }),
            "\nClassName: KSString\n len:  3 str:  a\\x1bb \n \" \\x07 \" ");
}

}  // namespace
}  // namespace test
