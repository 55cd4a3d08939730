/*
 * Checks the octets of GIOP headers in both directions. The write tests fill a header, send it
 * through CORBA_MarshalOutBuffer and again through its base TAVostream, and compare both results
 * with the same octets spelled out by hand. The read tests pass big-endian octets to
 * read_big_endian(), and the typed suites repeat them for both types in Streams. kRequest and
 * kReply serve the plain reads as well as the tests that cut them short. The written octets are
 * expected in little-endian order, so those tests count on such a host.
 */
#include <gtest/gtest.h>

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/iop/giop.h"
#include "tests/support/octets.h"

namespace {

using namespace test;

/// Reads through the operator of `Stream`: a request header has one for any stream and one for a
/// message's buffer, which must agree.
template <class Stream = CORBA_MarshalInBuffer, class T>
void read_big_endian(const Bytes& bytes, T& value) {
  CORBA_MarshalInBuffer in(bytes.data(), bytes.size());
  // Order 0 is big-endian and has to be set before the first read: 00000005 then gives 5, where
  // the other order would give 0x05000000.
  in.byte_order(0);
  // The overload is chosen at compile time from the static type, so this cast is what sends the
  // same buffer through the operator for TAVistream.
  static_cast<Stream&>(in) >> value;
}

TEST(Headers, AReplyHeaderIsWrittenAlikeToAnyStream) {
  GIOP::ReplyHeader reply;
  reply.service_context.append(IOP::ServiceContext{9, octets(hex("abcd"))});
  reply.request_id = 5;
  reply.reply_status = GIOP::SYSTEM_EXCEPTION;
  // One context, id 9, two octets of data, then two fill octets of 0x20 that bring the offset from
  // 14 to 16, so that request id 5 starts on a multiple of four. Status 2 ends the header.
  const Bytes expected = hex("01000000 09000000 02000000 abcd 2020 05000000 02000000");

  CORBA_MarshalOutBuffer buffer;
  buffer << reply;
  EXPECT_EQ(bytes_of(buffer), expected);
  CORBA_MarshalOutBuffer stream;
  static_cast<TAVostream&>(stream) << reply;
  EXPECT_EQ(bytes_of(stream), expected);
}

// Holds no state; it exists to carry the stream type, which the tests hand on to read_big_endian()
// as TypeParam.
template <class Stream>
class RequestHeaders : public testing::Test {};
using Streams = testing::Types<CORBA_MarshalInBuffer, TAVistream>;
TYPED_TEST_SUITE(RequestHeaders, Streams);

// Fifty octets that fill every field. String lengths count the closing zero, so the five letters
// of _is_a travel as 6, while the octet sequences 'key' and 'me' count 3 and 2. The last octet
// belongs to the principal and no fill follows it, so any shorter prefix lacks something that the
// reader needs.
const Bytes kRequest =
    hex("00000001 00000009 00000002 abcd 2020"
        "00000005 01 202020 00000003 'key' 20 00000006 '_is_a' 00 2020 00000002 'me'");

// The size field is written as the caller set it. Here 0x24 is the true length of the 36 octets
// after the twelve of the message header. The principal is left unset and comes out as a sequence
// of length 0.
TEST(Headers, AreWrittenInHostOrder) {
  GIOP::MessageHeader message;
  message.message_size = 0x24;
  GIOP::RequestHeader request;
  request.request_id = 5;
  request.response_expected = true;
  request.object_key = new CORBA_OctetSequence(octets(hex("'key'")));
  request.operation_name = "_is_a";

  CORBA_MarshalOutBuffer out;
  out << message << request;
  EXPECT_EQ(bytes_of(out), hex("'GIOP' 0100 01 00 24000000 00000000 05000000 01 202020"
                               "03000000 'key' 20 06000000 '_is_a' 00 2020 00000000"));
}

// Covers what the previous test leaves out: a context and a principal. Both ways of writing the
// message header put 0 in the size field, and response_expected is left at its default, which is
// written as 00.
TEST(Headers, TheEncodersOwnWritersAgreeWithThoseOfAnyStream) {
  GIOP::RequestHeader request;
  request.service_context.length(1);
  request.service_context[0] = {0x11, octets(hex("'ab'"))};
  request.request_id = 7;
  request.object_key = new CORBA_OctetSequence(octets(hex("'key0'")));
  request.operation_name = "ping";
  request.requesting_principal = new CORBA_OctetSequence(octets(hex("'me'")));
  const Bytes expected =
      hex("'GIOP' 0100 01 00 00000000 01000000 11000000 02000000 'ab' 2020 07000000 00 202020"
          "04000000 'key0' 05000000 'ping' 00 202020 02000000 'me'");

  CORBA_MarshalOutBuffer encoder;
  GIOP::write_message_header(encoder, GIOP::Request);
  encoder << request;
  CORBA_MarshalOutBuffer stream;
  // A reference of the base type makes both calls below resolve to the TAVostream versions, though
  // the object behind it is the same kind of buffer as encoder.
  TAVostream& any_stream = stream;
  GIOP::write_message_header(any_stream, GIOP::Request);
  any_stream << request;

  EXPECT_EQ(bytes_of(encoder), expected);
  EXPECT_EQ(bytes_of(stream), expected);
}

TYPED_TEST(RequestHeaders, AreReadInBigEndian) {
  GIOP::RequestHeader request;
  read_big_endian<TypeParam>(kRequest, request);
  // A fatal check, since the lines after it index element 0 and must not run on an empty list.
  ASSERT_EQ(request.service_context.length(), 1u);
  EXPECT_EQ(request.service_context[0].context_id, 9u);
  EXPECT_EQ(bytes_of(request.service_context[0].context_data), hex("abcd"));
  EXPECT_EQ(request.request_id, 5u);
  EXPECT_TRUE(request.response_expected);
  EXPECT_EQ(bytes_of(*request.object_key), hex("'key'"));
  EXPECT_STREQ(request.operation_name, "_is_a");
  EXPECT_EQ(bytes_of(*request.requesting_principal), hex("'me'"));
}

// Reads three messages into one object. The second is smaller in all parts: contexts go from 2 to
// 0, the key from six octets to one, the principal from four to 0. Leftovers of the first would
// show there, and the third read shows that the emptied fields can be filled again.
TYPED_TEST(RequestHeaders, KeepNothingOfAnEarlierRequest) {
  GIOP::RequestHeader request;
  read_big_endian<TypeParam>(
      hex("00000002 00000001 00000001 aa 202020 00000002 00000000 00000006 01 202020"
          "00000006 'a key' 00 2020 00000006 '_is_a' 00 2020 00000004 'them'"),
      request);
  read_big_endian<TypeParam>(hex("00000000 00000007 00 202020 00000001 'k' 202020"
                                 "00000005 'ping' 00 202020 00000000"),
                             request);
  EXPECT_EQ(request.service_context.length(), 0u);
  EXPECT_EQ(request.request_id, 7u);
  EXPECT_FALSE(request.response_expected);
  EXPECT_EQ(bytes_of(*request.object_key), hex("'k'"));
  EXPECT_STREQ(request.operation_name, "ping");
  EXPECT_EQ(request.requesting_principal->length(), 0u);

  read_big_endian<TypeParam>(kRequest, request);
  ASSERT_EQ(request.service_context.length(), 1u);
  EXPECT_EQ(bytes_of(request.service_context[0].context_data), hex("abcd"));
  EXPECT_EQ(bytes_of(*request.object_key), hex("'key'"));
  EXPECT_EQ(bytes_of(*request.requesting_principal), hex("'me'"));
}

// Tries each length from 0 to one less than the whole. A new header for each round keeps the
// fields of a longer earlier read out of the next one.
TYPED_TEST(RequestHeaders, CutAnywhereAreMalformed) {
  for (std::size_t size = 0; size < kRequest.size(); ++size) {
    GIOP::RequestHeader request;
    EXPECT_THROW(read_big_endian<TypeParam>(bytes_of(kRequest.data(), size), request),
                 CORBA_MARSHAL)
        << size;
  }
}

// Sizes that the message announces are checked against what is left in it. A context takes at
// least eight octets, four for its id and four for its length, so a count of 2 needs 16 where only
// 12 follow. The second message announces a key of five octets and carries three.
TYPED_TEST(RequestHeaders, ChargeEachOctetAndEachContext) {
  GIOP::RequestHeader request;
  EXPECT_THROW(read_big_endian<TypeParam>(hex("00000002 00000000 00000000 00000000"), request),
               CORBA_MARSHAL);
  // Still 0, so the count was refused before room for two elements was reserved.
  EXPECT_EQ(request.service_context.maximum(), 0u);
  EXPECT_THROW(
      read_big_endian<TypeParam>(hex("00000000 00000005 01202020 00000005 'key'"), request),
      CORBA_MARSHAL);
}

TYPED_TEST(RequestHeaders, GiveAnEmptyNameForANullOperation) {
  // With this flag set, a string of length 0 is read as null. The operation name must be an empty
  // string even then, because EXPECT_STREQ tells null from empty.
  const base::ScopedValue null_strings(cdr::null_strings, true);
  GIOP::RequestHeader request;
  read_big_endian<TypeParam>(hex("00000000 00000005 01202020 00000000 00000000 00000000"), request);
  EXPECT_STREQ(request.operation_name, "");
}

// The same count of 2 with 12 octets behind it, read as a bare list, which shows that the check
// belongs to the list and not to the request header.
TEST(Headers, ACountIsChargedEightBytesAnElement) {
  IOP::ServiceContextList contexts;
  EXPECT_THROW(read_big_endian(hex("00000002 00000000 00000000 00000000"), contexts),
               CORBA_MARSHAL);
  EXPECT_EQ(contexts.maximum(), 0u);
}

template <class Stream>
class ReplyHeaders : public testing::Test {};
TYPED_TEST_SUITE(ReplyHeaders, Streams);

// Twenty-four octets ending in the status, again without fill at the end, so that each cut removes
// a needed octet.
const Bytes kReply = hex("00000001 00000009 00000002 abcd 2020 00000005 00000002");

// The two contexts put in beforehand must be gone afterwards: a reader that appended would leave
// three instead of one.
TYPED_TEST(ReplyHeaders, AreReadInBigEndian) {
  GIOP::ReplyHeader reply;
  reply.service_context.append(IOP::ServiceContext{1, octets(hex("ff"))});
  reply.service_context.append(IOP::ServiceContext{2, octets(hex("ee"))});
  read_big_endian<TypeParam>(kReply, reply);
  ASSERT_EQ(reply.service_context.length(), 1u);
  EXPECT_EQ(reply.service_context[0].context_id, 9u);
  EXPECT_EQ(bytes_of(reply.service_context[0].context_data), hex("abcd"));
  EXPECT_EQ(reply.request_id, 5u);
  EXPECT_EQ(reply.reply_status, GIOP::SYSTEM_EXCEPTION);
}

TYPED_TEST(ReplyHeaders, CutAnywhereAreMalformed) {
  for (std::size_t size = 0; size < kReply.size(); ++size) {
    GIOP::ReplyHeader reply;
    EXPECT_THROW(read_big_endian<TypeParam>(bytes_of(kReply.data(), size), reply), CORBA_MARSHAL)
        << size;
  }
}

// Status 3 is the highest one accepted. Status 4 is well formed but has no meaning, hence
// BAD_PARAM and not MARSHAL, and the field keeps the 3 of the earlier read.
TYPED_TEST(ReplyHeaders, RefuseAnUnknownStatus) {
  GIOP::ReplyHeader reply;
  read_big_endian<TypeParam>(hex("00000000 00000001 00000003"), reply);
  EXPECT_THROW(read_big_endian<TypeParam>(hex("00000000 00000001 00000004"), reply),
               CORBA_BAD_PARAM);
  EXPECT_EQ(reply.reply_status, GIOP::LOCATION_FORWARD);
}

// The same rule with a lower limit: 2 is the last known locate status, and a refused 3 leaves it
// in place.
TEST(Headers, AnUnknownLocateStatusIsRefused) {
  GIOP::LocateReplyHeader located;
  read_big_endian(hex("00000001 00000002"), located);
  EXPECT_THROW(read_big_endian(hex("00000001 00000003"), located), CORBA_BAD_PARAM);
  EXPECT_EQ(located.locate_status, GIOP::OBJECT_FORWARD);
}

}  // namespace
