#include <fstream>
#include <memory>

#include "orblib/base/src/process/scope.h"
#include "tests/marshal/samples.h"
#include "tests/support/files.h"

namespace sample {
namespace {

using WideString = std::unique_ptr<wchar_t[]>;

TEST(TextForm, NumbersAreFollowedByABlank) {
  const std::string text = "A 65 -2 -1 4294967295 1.5 1099511627776 \u20ac ";
  EXPECT_EQ(text_of('A', CORBA::Octet{65}, short{-2}, -1L, ~0UL, 1.5F, 1LL << 40, L'\u20ac'), text);

  std::istringstream source(text + "raw");
  TAVistream in(source);
  char letter{};
  CORBA::Octet octet{};
  short a_short{};
  long a_long{};
  unsigned long a_ulong{};
  float a_float{};
  long long a_longlong{};
  wchar_t wide{};
  in >> letter >> octet >> a_short >> a_long >> a_ulong >> a_float >> a_longlong >> wide;
  EXPECT_EQ(text_of(letter, octet, a_short, a_long, a_ulong, a_float, a_longlong, wide), text);
  EXPECT_EQ(in.get(), 'r');
}

TEST(TextForm, StringsAreCountedQuotedAndEscaped) {
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "0 "},
      {"", "1 "},
      {"a\"b", "4\"a\\\"b\"\n"},
      {"{ }", "4\"\\[ \\]\"\n"},
      {"\n\t\b\r\f\\", "7\"\\n\\t\\b\\r\\f\\\\\"\n"},
      {"\xc8"
       "1\x7f",
       "4\"\\xc81\\x7f\"\n"},
  };
  for (const auto& [string, text] : cases) {
    EXPECT_EQ(text_of(string), text);
    EXPECT_STREQ(from_text<CORBA_String_var>(text), string);
  }
  EXPECT_STREQ(from_text<CORBA_String_var>("3 \"\\65 \nb\""), "Ab");
  EXPECT_STREQ(from_text<CORBA_String_var>("1\"a\"\n"), "a");
  EXPECT_EQ(standard_error_of([] { TAVostream(std::cerr) << "a\"b" << L"w"; }), "a\"bw ");
}

TEST(TextForm, MalformedStringsAreReportedAndTerminated) {
  const struct {
    const char *text, *kept, *message;
  } cases[] = {
      {"3", "", "Unexpected EOF"},
      {"4294967295\"ab", "ab", "Unexpected EOF"},
      {"2\"abcd\"", "ab", "String Overflow"},
      {"4abc", "",
       "Error reading Object from  stream. Make sure your 'write' function and constructor from "
       "stream are correct"},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(
        standard_error_of([&] { EXPECT_STREQ(from_text<CORBA_String_var>(row.text), row.kept); }),
        std::string("TAVistream::getCString: ") + row.message + "\n");
  }

  std::istringstream source("\"abcd\"\n");
  char buffer[3];
  EXPECT_EQ(standard_error_of([&] { TAVistream(source).getCString(buffer, sizeof buffer); }),
            "TAVistream::getCString: String Overflow\n");
  EXPECT_STREQ(buffer, "ab");
}

TEST(TextForm, WideStringsReadBack) {
  EXPECT_EQ(text_of(L"ab"), "3 a b  ");
  for (const wchar_t* string :
       {L"", L" a\n\u00e9\u20ac\U0001f600 ", static_cast<const wchar_t*>(nullptr)}) {
    EXPECT_STREQ(WideString(from_text<wchar_t*>(text_of(string))).get(), string);
  }
  EXPECT_STREQ(WideString(from_text<wchar_t*>("4294967295 a \xff ")).get(), L"a\ufffd");
}

TEST(TextForm, AWideArrayKeepsWrittenBlanksAndSkipsStrayOnes) {
  std::istringstream text("\na   b  c 7 ");
  std::wstring characters(4, L'?');
  CORBA::Long after = 0;
  TAVistream(text).get(characters.data(), 4) >> after;
  EXPECT_EQ(characters, L"a bc");
  EXPECT_EQ(after, 7);
}

TEST(TextForm, StandardInputGivesWordsOfAnyLength) {
  const std::string word(1000, 'w');
  std::istringstream typed(word + " \u20acuro\n");
  const base::ScopeExit restore([saved = std::cin.rdbuf(typed.rdbuf())] { std::cin.rdbuf(saved); });
  TAVistream in(std::cin);
  CORBA_String_var text;
  wchar_t* wide = nullptr;
  in >> text >> wide;
  EXPECT_EQ(text.in(), word);
  EXPECT_STREQ(WideString(wide).get(), L"\u20acuro");
}

TEST(TextForm, SequencesGrowWithWhatIsReallyThere) {
  const std::string text = "2 2\"a\"\n1 9 5 1 2 3 4 5 1 0 0 0 ";
  const auto items = from_text<ItemSeq>(text);
  EXPECT_EQ(elements_of(items[0].sizes), (std::vector{1, 2, 3, 4, 5}));
  EXPECT_EQ((std::ostringstream() << items).str(), text);
  EXPECT_EQ(text_of(from_text<CORBA_OctetSequence>("5 a b\nc")), "5 a b\nc");

  std::istringstream boast("4294967295 1 2 3 ");
  LongSeq numbers;
  EXPECT_THROW(tav::read_text(boast, numbers), CORBA_MARSHAL);
  EXPECT_LT(numbers.maximum(), 16U);
  EXPECT_THROW(from_text<CORBA_OctetSequence>("4294967295 abc"), CORBA_MARSHAL);
  EXPECT_THROW(from_text<CORBA_StringSequence>("4294967295 1 "), CORBA_MARSHAL);
}

TEST(TextForm, AStringOrAFileTellsWhatIsLeftAndAPipeCannot) {
  std::istringstream string("abc");
  const test::TempDir folder;
  std::ifstream file(folder.write("text", "abc"));
  for (std::istream* source : std::initializer_list<std::istream*>{&string, &file}) {
    TAVistream in(*source);
    EXPECT_TRUE(in.is_available(3));
    EXPECT_FALSE(in.is_available(4));
    EXPECT_EQ(in.get(), 'a');
    EXPECT_TRUE(in.is_available(2));
    EXPECT_FALSE(in.is_available(3));
    EXPECT_EQ(in.get(), 'b');
  }
  EXPECT_THROW(from_text<CORBA_OctetSequence>("3 ab"), CORBA_MARSHAL);

  test::Pipe pipe("2 ab");
  TAVistream in(pipe.stream());
  EXPECT_TRUE(in.is_available(1000));
  CORBA_OctetSequence octets;
  in >> octets;
  EXPECT_EQ(text_of(octets), "2 ab");
}

void count_cleanup(void* counter) { ++*static_cast<int*>(counter); }

TEST(OffsetTable, NumbersObjectsAndCleansEachUpOnce) {
  int first = 0;
  int second = 0;
  {
    std::ostringstream text;
    TAVostream out(text);
    out.set_out_cleanup(count_cleanup);
    EXPECT_THROW(out.offset_of(&first), CORBA_OBJECT_NOT_EXIST);
    EXPECT_EQ(out.add_object(&first), 0);
    EXPECT_EQ(out.add_object(&second), 1);
    EXPECT_EQ(out.offset_of(&second), 1);
    EXPECT_THROW(TAVostream(out).offset_of(&second), CORBA_OBJECT_NOT_EXIST);

    out.out_nest_level(2);
    out.clear_out_table();
    EXPECT_EQ(out.out_nest_level(), 0);
    EXPECT_EQ(out.add_object(&second), 0);
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST(OffsetTable, BuffersRecordBytePositionsAndRefuseRepeats) {
  int first = 0;
  int second = 0;
  CORBA_MarshalOutBuffer out;
  out << 1;
  EXPECT_EQ(out.add_object(&first), 4);
  out << 2;
  EXPECT_THROW(out.add_object(&first), CORBA_BAD_PARAM);

  Input in("");
  in.add_offset(8, &first);
  EXPECT_THROW(in.add_offset(8, &second), CORBA_BAD_PARAM);
  EXPECT_EQ(in.object_at(8), &first);
  EXPECT_THROW(in.object_at(4), CORBA_OBJECT_NOT_EXIST);
}

}  // namespace
}  // namespace sample
