#include <climits>

#include "orblib/CORBA/src/idl/skeleton.h"
#include "orblib/base/src/process/scope.h"
#include "tests/marshal/samples.h"

namespace sample {
namespace {

/// One of every primitive, in an order that needs every amount of padding.
struct Primitives {
  CORBA::Octet octet{};
  CORBA::Short a_short{};
  CORBA::Char letter{};
  CORBA::Long a_long{};
  CORBA::Double a_double{};
  CORBA::UShort a_ushort{};
  CORBA::ULong a_ulong{};
  CORBA::Float a_float{};
  CORBA::LongLong a_longlong{};
  CORBA::ULongLong a_ulonglong{};
  CORBA::Boolean flag{};
  CORBA::LongDouble a_longdouble{};
  CORBA::WChar wide{};
  long host_long{};
  unsigned long host_ulong{};

  using P = Primitives;
  using _fields =
      idl::Fields<&P::octet, &P::a_short, &P::letter, &P::a_long, &P::a_double, &P::a_ushort,
                  &P::a_ulong, &P::a_float, &P::a_longlong, &P::a_ulonglong, &P::flag,
                  &P::a_longdouble, &P::wide, &P::host_long, &P::host_ulong>;
  bool operator==(const Primitives&) const = default;
};

const Primitives kPrimitives{0xfe,   -2,         'x',    -3, 1.5,
                             0x0102, 0x01020304, -2.5F,  -4, 0x0102030405060708,
                             1,      -1.5L,      0xfffd, -5, 0xfffffffe};

const test::Bytes kPrimitivesBig =
    hex("fe 20 fffe 'x' 202020 fffffffd 20202020 3ff8000000000000 0102 2020 01020304"
        "c0200000 20202020 fffffffffffffffc 0102030405060708 01 20202020202020"
        "bfff8000000000000000000000000000 fffd 2020 fffffffb fffffffe");
const test::Bytes kPrimitivesLittle =
    hex("fe 20 feff 'x' 202020 fdffffff 20202020 000000000000f83f 0201 2020 04030201"
        "000020c0 20202020 fcffffffffffffff 0807060504030201 01 20202020202020"
        "0000000000000000000000000080ffbf fdff 2020 fbffffff feffffff");

TEST(Cdr, PrimitivesHaveTheirWireForm) {
  EXPECT_EQ(test::to_hex(cdr_of(kPrimitives)), test::to_hex(kPrimitivesLittle));
  for (const auto order : {kBigEndian, kLittleEndian}) {
    Input in(order == kBigEndian ? kPrimitivesBig : kPrimitivesLittle, order);
    Primitives read;
    in >> read;
    EXPECT_TRUE(read == kPrimitives) << text_of(read);
    EXPECT_TRUE(in.is_available(0));
    EXPECT_FALSE(in.is_available(1));
  }
  EXPECT_EQ(cdr_of(true, L'\U00012345'), hex("01 20 4523"));
}

/// The array 1, 2 after one octet. `one` and `two` are the big-endian forms of its elements.
template <class T>
void expect_array(const char* padding, const char* one, const char* two) {
  SCOPED_TRACE(one);
  const auto reversed = [](const test::Bytes& bytes) {
    return test::Bytes(bytes.rbegin(), bytes.rend());
  };
  const test::Bytes start = hex("07") + hex(padding);
  const test::Bytes big = start + hex(one) + hex(two);
  const test::Bytes little = start + reversed(hex(one)) + reversed(hex(two));
  const std::vector<T> values{1, 2};

  CORBA_MarshalOutBuffer out(0, true);
  out.put(7).put(values.data(), 2);
  EXPECT_EQ(bytes_of(out), little);

  for (const auto order : {kBigEndian, kLittleEndian}) {
    Input in(order == kBigEndian ? big : little, order);
    std::vector<T> read(2);
    EXPECT_EQ(in.get(), 7);
    if (sizeof(T) > 1) {
      // The size of so many elements wraps to that of one in 32 bits.
      EXPECT_THROW(in.get(read.data(), 0x80000001), CORBA_MARSHAL);
    }
    in.get(read.data(), 2);
    EXPECT_EQ(read, values);
    EXPECT_THROW(in.get(read.data(), 1), CORBA_MARSHAL);
  }
}

TEST(Cdr, ArraysAreAlignedOnceAndSwappedByElement) {
  expect_array<char>("", "01", "02");
  expect_array<unsigned char>("", "01", "02");
  expect_array<short>("20", "0001", "0002");
  expect_array<unsigned short>("20", "0001", "0002");
  expect_array<wchar_t>("20", "0001", "0002");
  expect_array<int>("202020", "00000001", "00000002");
  expect_array<unsigned int>("202020", "00000001", "00000002");
  expect_array<long>("202020", "00000001", "00000002");
  expect_array<unsigned long>("202020", "00000001", "00000002");
  expect_array<float>("202020", "3f800000", "40000000");
  expect_array<double>("20202020202020", "3ff0000000000000", "4000000000000000");
  expect_array<long long>("20202020202020", "0000000000000001", "0000000000000002");
  expect_array<unsigned long long>("20202020202020", "0000000000000001", "0000000000000002");
  expect_array<long double>("20202020202020", "3fff0000000000000000000000000000",
                            "40000000000000000000000000000000");
}

TEST(Cdr, NestedEncapsulationsHaveTheirOwnOrderAndAlignment) {
  EXPECT_EQ(cdr_of(cdr::encapsulate(CORBA::Short{5}, cdr::encapsulate(1.5))),
            hex("18000000 01 20 0500 10000000 01 20202020202020 000000000000f83f"));

  // Big-endian around little-endian, whose flag may be any number but 0.
  const auto bytes = octets("00 ff 0005 00000010 09 ffffffffffffff 000000000000f83f");
  cdr::EncapsulationReader outer(bytes);
  CORBA::Short number = 0;
  CORBA_OctetSequence nested;
  outer >> number >> nested;
  cdr::EncapsulationReader inner(nested);
  double fraction = 0;
  inner >> fraction;
  EXPECT_EQ(number, 5);
  EXPECT_EQ(fraction, 1.5);

  EXPECT_THROW(cdr::EncapsulationReader(nullptr, 0), CORBA_MARSHAL);
}

TEST(Cdr, AlignmentCountsFromItsOrigin) {
  CORBA_MarshalOutBuffer out(8, true);
  out.put("abcde", 5);
  out.new_encapsulation();
  out << 1 << 2LL;
  EXPECT_EQ(bytes_of(out), hex("'abcde' 01000000 20202020 0200000000000000"));

  Input body("ffffffff 0000000000000002");
  body.encap_offset(12);
  for (int pass = 0; pass < 2; ++pass) {
    long long number = 0;
    body >> number;
    EXPECT_EQ(number, 2);
    body.seek(0);
  }
  EXPECT_THROW(body.seek(13), CORBA_BAD_PARAM);
}

TEST(Cdr, GrowthDoublesOrFitsExactly) {
  CORBA_MarshalOutBuffer out(4, true);
  out.put("12345", 5);
  EXPECT_EQ(out.capacity(), 8U);
  out.put("678901234567890", 15);
  EXPECT_EQ(out.capacity(), 20U);
  EXPECT_EQ(bytes_of(out), hex("'12345678901234567890'"));

  const double small[1] = {};
  EXPECT_THROW(out.put(small, 0x20000000), CORBA_MARSHAL);
}

TEST(Cdr, AFailedReadStaysInPlaceAndClearsItsTarget) {
  Input in("01 0203");
  EXPECT_EQ(in.get(), 1);
  char target[] = "abc";
  EXPECT_THROW(in.get(target, 3), CORBA_MARSHAL);
  EXPECT_EQ(test::bytes_of(target, 3), hex("000000"));
  EXPECT_EQ(in.cur_in_offset(), 1);
  // Its padding fits, the number does not.
  CORBA::ULong number = 7;
  EXPECT_THROW(in >> number, CORBA_MARSHAL);
  EXPECT_EQ(number, 0U);
  EXPECT_EQ(in.cur_in_offset(), 1);
  EXPECT_FALSE(in.is_available(ULONG_MAX));
}

TEST(Cdr, BorrowedOctetsLieInTheBufferAndTheirCopiesOwnTheirOwn) {
  Input in("ff 202020 00000003 'abc' 20 00000000 00000009 'de'");
  EXPECT_EQ(in.get(), -1);
  CORBA_OctetSequence octets = CORBA_OctetSequence::copy_of("xyz", 3);
  idl::serving::borrow_octets(in, octets);
  EXPECT_EQ(octets.length(), 3U);
  EXPECT_FALSE(octets.release());
  EXPECT_EQ(static_cast<void*>(octets.data()), in.buffer() + 8);
  const CORBA_OctetSequence copy = octets;
  EXPECT_TRUE(copy.release());
  EXPECT_NE(copy.data(), octets.data());
  EXPECT_EQ(test::bytes_of(copy.data(), copy.length()), hex("'abc'"));

  // None, after the padding that a count takes.
  idl::serving::borrow_octets(in, octets);
  EXPECT_EQ(octets.length(), 0U);
  EXPECT_EQ(in.cur_in_offset(), 16);
  // More than is left raises, and leaves the sequence as it was.
  const CORBA::Octet* const before = octets.data();
  EXPECT_THROW(idl::serving::borrow_octets(in, octets), CORBA_MARSHAL);
  EXPECT_EQ(octets.length(), 0U);
  EXPECT_EQ(octets.data(), before);
}

TEST(Cdr, StringsAreAlwaysTerminated) {
  EXPECT_EQ(cdr_of("hi", "", endl), hex("03000000 'hi' 00 20 01000000 00 202020 02000000 0a00"));

  CORBA_String_var text;
  Input unterminated("00000002 'hi'");
  unterminated >> text;
  EXPECT_STREQ(text, "hi");
  unterminated.seek(0);
  EXPECT_THROW(unterminated.getString(), CORBA_MARSHAL);

  Input in("00000007 'abcdef' 00");
  char cut[4];
  in.getCString(cut, sizeof cut);
  EXPECT_STREQ(cut, "abc");
  EXPECT_EQ(in.remaining(), 0U);
  in.seek(0);
  EXPECT_EQ(in.getString(), in.buffer() + 4);
}

TEST(Cdr, AStringReadAgainKeepsItsStorageOnlyWhenItIsTheSame) {
  CORBA_String_var text("ping");
  const char* const kept = text.in();
  Input in("00000005 'ping' 00 000000 00000005 'pong' 00 000000 00000003 'pon'");
  in >> text;
  EXPECT_EQ(text.in(), kept);
  in >> text;
  EXPECT_STREQ(text, "pong");
  // Without its terminator the last byte belongs to the string, as with any other read.
  in >> text;
  EXPECT_STREQ(text, "pon");
  EXPECT_EQ(in.remaining(), 0U);
}

TEST(Cdr, NullStringsTravelOnlyUnderTheirSwitch) {
  const char* const null = nullptr;
  CORBA_String_var text("old");
  Input in("00000000 00000000 00000000");
  EXPECT_THROW(cdr_of(null), CORBA_BAD_PARAM);
  EXPECT_THROW(in >> text, CORBA_MARSHAL);
  EXPECT_STREQ(text, "old");
  EXPECT_EQ(in.getString(), nullptr);

  const base::ScopedValue allowed(cdr::null_strings, 1);
  EXPECT_EQ(cdr_of(null), hex("00000000"));
  in >> text;
  EXPECT_EQ(text.in(), nullptr);
}

TEST(Cdr, WideStringsTakeTwoBytesAUnitAndAreAlwaysTerminated) {
  EXPECT_EQ(cdr_of(L"a\u20ac"), hex("03000000 6100 ac20 0000"));
  for (const char* bytes : {"00000003 0061 20ac 0000 7f", "00000002 0061 20ac 7f"}) {
    Input in(bytes);
    wchar_t* text = nullptr;
    in >> text;
    EXPECT_STREQ(text, L"a\u20ac");
    CORBA::wstring_free(text);

    in.seek(0);
    CORBA::ULong count = 0;
    EXPECT_STREQ(in.getWString(count), L"a\u20ac");
    EXPECT_EQ(in.get(), 0x7f);
  }
}

struct Message {
  Primitives primitives;
  ItemSeq items;
  CORBA_StringSequence names;
  ReferenceSeq references;
  CORBA_OctetSequence_var key;
  Item_var last;
  using _fields = idl::Fields<&Message::primitives, &Message::items, &Message::names,
                              &Message::references, &Message::key, &Message::last>;
};

TEST(Cdr, AMessageCutAtAnyByteIsRefused) {
  const test::Bytes item = hex("00000002 'a' 00 2020 00000001 00000009 00000002 00000005 00000006");
  const test::Bytes whole = kPrimitivesBig + hex("00000002") + item + item +
                            hex("00000002 00000004 'abc' 00 00000001 00 202020"
                                "00000002 00000000 00000007 00000004 'keys'") +
                            item;
  // One target for all, so that each read meets what the failure before it left.
  Message message;
  for (std::size_t length = 0; length < whole.size(); ++length) {
    Input in(test::Bytes(whole.begin(), whole.begin() + length));
    EXPECT_THROW(in >> message, CORBA_MARSHAL) << length;
  }
  Input in(whole);
  in >> message;
  EXPECT_EQ(in.remaining(), 0U);
  EXPECT_EQ(message.items[1].sizes[1], 6);
  EXPECT_EQ(texts_of(message.names), (Texts{"abc", ""}));
  EXPECT_EQ(message.references[1]->number, 7);
  EXPECT_EQ(message.last->owner->number, 9);
}

/// `count` is one more than the 32 bytes behind it could hold.
template <class Sequence>
void expect_counts_refused(const char* count) {
  for (const char* claimed : {count, "40000001", "80000000", "ffffffff"}) {
    Input in(hex(claimed) + test::Bytes(32));
    Sequence sequence;
    sequence.length(1);
    EXPECT_THROW(in >> sequence, CORBA_MARSHAL) << claimed;
    EXPECT_EQ(sequence.length(), 1U);
    EXPECT_EQ(sequence.maximum(), 1U);
  }
}

TEST(Cdr, CountsAreCheckedAgainstTheSmallestElementBeforeAllocating) {
  expect_counts_refused<CORBA_OctetSequence>("00000021");
  expect_counts_refused<LongSeq>("00000009");
  expect_counts_refused<CORBA_StringSequence>("00000009");
  expect_counts_refused<ReferenceSeq>("00000009");
  expect_counts_refused<ItemSeq>("00000003");

  for (const char* claimed : {"00000021", "80000001", "fffffffc", "ffffffff"}) {
    const test::Bytes bytes = hex(claimed) + test::Bytes(32);
    char* text = nullptr;
    wchar_t* wide = nullptr;
    char room[4];
    CORBA::ULong count = 0;
    EXPECT_THROW(Input(bytes) >> text, CORBA_MARSHAL);
    EXPECT_THROW(Input(bytes) >> wide, CORBA_MARSHAL);
    EXPECT_THROW(Input(bytes).getString(), CORBA_MARSHAL);
    EXPECT_THROW(Input(bytes).getWString(count), CORBA_MARSHAL);
    EXPECT_THROW(Input(bytes).getCString(room, sizeof room), CORBA_MARSHAL);
  }
}

}  // namespace
}  // namespace sample
