// Request and reply headers. Each has a reader for any stream and one of a message's buffer, and
// the same of writers: both readers must take the same bytes the same way, and both writers must
// give the same bytes. The input is the settings, a choice of header and of byte order, and then
// the bytes that follow the message header.
#include <optional>
#include <string>

#include "fuzz/support/target.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/base/src/process/assertion.h"
#include "orblib/tav/src/iop/giop.h"
#include "tests/support/octets.h"

namespace {

/// What a reader made of the bytes: the failure's name, or the header written again and how far
/// it read.
struct Outcome {
  std::string failure;
  test::Bytes header;
  long end = 0;

  bool operator==(const Outcome&) const = default;
};

/// The bytes of the header after a message header, as a message holds it: by the first writer
/// for any stream, by the second for a message's buffer.
template <class Header>
test::Bytes written(const Header& header, bool for_any_stream) {
  CORBA_MarshalOutBuffer out;
  GIOP::write_message_header(out, GIOP::Request);
  if (for_any_stream) {
    static_cast<TAVostream&>(out) << header;
  } else {
    out << header;
  }
  return test::bytes_of(out);
}

template <class Header>
test::Bytes written_alike(const Header& header) {
  const test::Bytes bytes = written(header, true);
  TAV_ASSERT(written(header, false) == bytes);
  return bytes;
}

/// Reads a header, over whatever an earlier one left in `header`.
template <class Header>
Outcome read(Header& header, std::string_view bytes, bool for_any_stream, bool byte_order) {
  CORBA_MarshalInBuffer in(bytes.data(), bytes.size());
  in.byte_order(byte_order);
  in.encap_offset(GIOP::kHeaderSize);
  Outcome outcome;
  try {
    if (for_any_stream) {
      static_cast<TAVistream&>(in) >> header;
    } else {
      in >> header;
    }
    outcome.header = written_alike(header);
    outcome.end = in.cur_in_offset();
  } catch (const CORBA_Exception& failure) {
    outcome.failure = failure._name();
  }
  return outcome;
}

/// A header as an earlier message left it, with more contexts and longer octets than most.
template <class Header>
Header earlier();

template <>
GIOP::RequestHeader earlier() {
  GIOP::RequestHeader header;
  header.service_context.length(2);
  header.service_context[0] = {1, test::octets(test::hex("'abc'"))};
  header.service_context[1] = {2, test::octets(test::hex("'defgh'"))};
  header.request_id = 9;
  header.response_expected = true;
  header.object_key = new CORBA_OctetSequence(test::octets(test::hex("'an old key'")));
  header.operation_name = "an_old_operation";
  header.requesting_principal = new CORBA_OctetSequence(test::octets(test::hex("'me'")));
  return header;
}

template <>
GIOP::ReplyHeader earlier() {
  GIOP::ReplyHeader header;
  header.service_context.length(3);
  for (CORBA::ULong n = 0; n < 3; ++n) {
    header.service_context[n] = {n, test::octets(test::hex("'context'"))};
  }
  header.request_id = 9;
  header.reply_status = GIOP::LOCATION_FORWARD;
  return header;
}

template <class Header>
void compare_readers(fuzz::Input& input) {
  const bool byte_order = input.choice(2) != 0;
  const std::string_view bytes = input.rest();

  // Each reader gets a fresh header and one that an earlier header filled.
  for (const bool reused : {false, true}) {
    std::optional<Outcome> first;
    for (const bool for_any_stream : {true, false}) {
      Header header = reused ? earlier<Header>() : Header();
      const Outcome outcome = read(header, bytes, for_any_stream, byte_order);
      TAV_ASSERT(!first || outcome == *first);
      first = outcome;
    }
    if (!first->failure.empty()) continue;

    // What was read comes back the same from what was written of it.
    Header again;
    const test::Bytes& header = first->header;
    const std::string_view body(reinterpret_cast<const char*>(header.data()) + GIOP::kHeaderSize,
                                header.size() - GIOP::kHeaderSize);
    for (const bool for_any_stream : {true, false}) {
      const Outcome copy = read(again, body, for_any_stream, CORBA::ByteOrder);
      TAV_ASSERT(copy.failure.empty() && copy.header == header);
    }
  }
}

}  // namespace

void fuzz::set_up() {}

void fuzz::run(Input input) {
  choose_settings(input);
  if (input.choice(2) == 0) {
    compare_readers<GIOP::RequestHeader>(input);
  } else {
    compare_readers<GIOP::ReplyHeader>(input);
  }
}
