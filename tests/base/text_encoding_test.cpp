#include <array>

#include "tests/base/fixtures.h"

namespace test {
namespace {

using namespace std::string_literals;

struct Text {
  explicit Text(const std::string& input) : source(input) {}

  std::istringstream source;
  std::ostringstream sink;
  KSistream in{source};
  KSostream out{sink};
};

template <class T>
void expect_item(T value, const std::string& item) {
  Text text(item + "|");
  text.out << value;
  EXPECT_EQ(text.sink.str(), item);
  T read{};
  text.in >> read;
  EXPECT_EQ(read, value);
  EXPECT_EQ(text.in.get(), '|');
}

TEST(Text, ScalarsAreFollowedByOneBlank) {
  expect_item('A', "A ");
  expect_item<unsigned char>(200, "200 ");
  expect_item<short>(-7, "-7 ");
  expect_item(-7L, "-7 ");
  expect_item(1ULL << 40, "1099511627776 ");
  expect_item(0.25F, "0.25 ");
  expect_item(-1.5L, "-1.5 ");
}

TEST(Text, ArraysAreValuesButBytesAreRaw) {
  const std::array<int, 2> numbers{1, -2};
  Text text("1 -2 a\0 "s);
  text.out.put(numbers.data(), 2).put("a\0 ", 3);
  EXPECT_EQ(text.sink.str(), text.source.str());
  std::array<int, 2> read{};
  EXPECT_EQ(text.in.get(read.data(), 2).read_bytes(3), "a\0 "s);
  EXPECT_EQ(read, numbers);
}

TEST(Text, AFailedNumberLeavesItsTargetAlone) {
  Text text("x");
  int value = 5;
  text.in >> value;
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(text.in.failed());
}

TEST(Text, StringsCarryTheirSizeAndEscapes) {
  const std::pair<const char*, std::string> cases[] = {
      {nullptr, "0 "},
      {"", "1 "},
      {"a b", "4\"a b\"\n"},
      {"\"\\{}\b\t\n\f\r\x01\xe9", R"(12"\"\\\[\]\b\t\n\f\r\x01\xe9")"
                                   "\n"},
  };
  for (const auto& [value, item] : cases) {
    Text text(item + "|");
    text.out << value;
    EXPECT_EQ(text.sink.str(), item);
    char* read = new char[1];
    text.in >> read;
    EXPECT_STREQ(std::unique_ptr<char[]>(read).get(), value);
    EXPECT_EQ(text.in.get(), '|');
  }
}

TEST(Text, QuotedStringsAreAlwaysTerminated) {
  const std::array<std::string, 3> cases[] = {
      {" \"a\nb\\65 \"\n", "abA", ""},
      {"\"abcd\"\n", "abc", "KSistream::getCString: String overflow\n"},
      {"\"abcde\"\n", "abc", "KSistream::getCString: String Overflow\n"},
      {"\"a", "a", "KSistream::getCString: String Overflow\n"},
      {" ", "", "KSistream::getCString: Unexpected EOF\n"},
      {"abc", "",
       "KSistream::getCString: Error reading Object from  stream. Make sure your 'write' function "
       "and constructor from stream are correct\n"},
  };
  for (const auto& [input, result, complaint] : cases) {
    Text text(input);
    std::array<char, 4> buffer{'x', 'x', 'x', 'x'};
    const auto read = [&] { text.in.getCString(buffer.data(), buffer.size()); };
    EXPECT_EQ(standard_error_of(read), complaint);
    EXPECT_EQ(buffer.data(), result);
    EXPECT_EQ(text.in.failed(), !complaint.empty());
  }
}

TEST(Text, CarriesAGraph) {
  DSOrderedCltn list(16);
  list.add(*list.add(*new TAVString("hi")));
  list.add(*new DSAddr(80, "65.66.67.68"));
  const KSString first("abc"), second("");
  Text text(
      ": \"DSOrderedCltn\"\n16 3 : \"TAVString\"\n3 hi\0@ 1 : \"DSAddr\"\nABCD80 "
      ": \"KSString\"\n3 \"abc\"\n# 3 0 \"\"\n: \"::\"\n"s);
  text.out << &list << &first << &second;
  text.out.writeTransObj(nullptr);
  EXPECT_EQ(text.sink.str(), text.source.str());

  EXPECT_TRUE(equal(Object(text.in.readTransObj()), list));
  EXPECT_TRUE(equal(Object(text.in.readTransObj()), first));
  EXPECT_TRUE(equal(Object(text.in.readTransObj()), second));
  EXPECT_EQ(text.in.readTransObj(), nullptr);
  EXPECT_FALSE(text.in.failed());
}

TEST(Text, HugeCountsFailWithTheInput) {
  for (const char* input : {": \"TAVString\"\n4294967295 a", ": \"KSString\"\n4294967295 \"a",
                            ": \"DSSet\"\n4294967295 4294967295 "}) {
    Text text(input);
    const Object partial(text.in.readTransObj());
    EXPECT_TRUE(text.in.failed()) << input;
  }
}

}  // namespace
}  // namespace test
