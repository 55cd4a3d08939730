#include <array>

#include "tests/base/fixtures.h"

namespace test {
namespace {

template <class T>
void expect_item(T value, const char* notation) {
  SCOPED_TRACE(notation);
  Memory stream(hex(notation));
  stream << value;
  EXPECT_EQ(to_hex(stream.written()), to_hex(hex(notation)));
  T read{};
  stream >> read;
  EXPECT_EQ(read, value);
  EXPECT_EQ(stream.left(), 0U);
}

TEST(Binary, ScalarsAreBigEndianAtTheStartOfWholeUnits) {
  expect_item('A', "41000000");
  expect_item<unsigned char>(200, "c8000000");
  expect_item<short>(-2, "fffe0000");
  expect_item<unsigned short>(258, "01020000");
  expect_item(1, "00000001");
  expect_item(-2L, "fffffffe");
  expect_item(0xFFFFFFFEUL, "fffffffe");
  expect_item(-0x0102030405060708LL, "fefdfcfb faf9f8f8");
  expect_item(1.5F, "3fc00000");
  expect_item(1.0, "3ff00000 00000000");
  expect_item(-1.5L, "bfff8000 00000000 00000000 00000000");
}

TEST(Binary, StringsAndArrays) {
  const Bytes wire =
      hex("00000004 'abc' 00  00000008 'abcd' 00000000  00000004 00000000"
          "'12345' 000000  0001 0000 fffe 0000  ff000000");
  const std::array<short, 2> shorts{1, -2};
  Memory stream(wire);
  (stream << "abc"
          << "abcd"
          << "")
      .put("12345", 5)
      .put(shorts.data(), 2)
      .put('\xff');
  EXPECT_EQ(to_hex(stream.written()), to_hex(wire));

  char* allocated = nullptr;
  stream >> allocated;
  EXPECT_STREQ(std::unique_ptr<char[]>(allocated).get(), "abc");
  std::array<char, 6> text{};
  stream.getCString(text.data(), 5).getCString(nullptr, 0);
  EXPECT_STREQ(text.data(), "abcd");
  std::array<short, 2> read{};
  stream.get(text.data(), 5).get(read.data(), 2);
  EXPECT_STREQ(text.data(), "12345");
  EXPECT_EQ(read, shorts);
  EXPECT_EQ(stream.get(), -1);
  EXPECT_FALSE(stream.failed());
}

TEST(Binary, ATextThatDoesNotFitIsCutTerminatedAndSkipped) {
  Memory stream(hex("00000008 'abcdefgh' 00000007"));
  std::array<char, 4> text{'x', 'x', 'x', 'x'};
  int next = 0;
  stream.getCString(text.data(), 4) >> next;
  EXPECT_STREQ(text.data(), "abc");
  EXPECT_EQ(next, 7);
  EXPECT_TRUE(stream.failed());
}

TEST(Binary, AShortReadLeavesItsTargetAlone) {
  Memory stream(hex("000000"));
  int value = 5;
  EXPECT_EQ(standard_output_of([&] { stream >> value; }),
            "KSipcbuf::underflow: Underflow occured\n");
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(stream.failed());
}

TEST(Binary, TheWriteAreaDoublesOrGrowsByTwiceTheNeed) {
  KSipcbuf full(1024, 0), small(1024, 0);
  KSipcstream(&full).put(std::string(1024, 'x').data(), 1024) << 1;
  KSipcstream(&small).putCString(std::string(1999, 'x').c_str());
  EXPECT_EQ(full.write_size(), 2048U);
  EXPECT_EQ(small.write_size(), 5032U);
}

TEST(Binary, BorrowedStorageIsPaddedWithZerosAndNeverFreed) {
  std::string storage(8, 'x');
  KSipcbuf buffer(storage.data(), 8, nullptr, 0, 0);
  KSipcstream stream(&buffer);
  stream << 'a' << short{1} << 2;
  EXPECT_EQ(bytes_of(storage), hex("'a' 000000 0001 0000"));
  EXPECT_EQ(buffer.written().size(), 12U);
}

}  // namespace
}  // namespace test
