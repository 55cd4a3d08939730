#include "orblib/tav/src/giop/message_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/base/src/process/scope.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/settings/global_table.h"
#include "orblib/tav/src/transport/connection.h"

namespace tav {
namespace {

constexpr std::size_t kStageSize = std::size_t{16} << 10;

// A peer's word alone allocates no more than the first capacity. Beyond that, the buffer grows only
// when it is full, so that what a stalled body takes stays within a small factor of what has come:
// four times while a growth's copy is short, twice after.
constexpr std::size_t kFirstCapacity = std::size_t{2} << 20;
constexpr std::size_t kGrowthFactor = 4;
constexpr std::size_t kLargestQuickCopy = std::size_t{32} << 20;
constexpr std::size_t kLateGrowthFactor = 2;
// What the stage holds of a body always fits in its first buffer.
static_assert(kFirstCapacity >= BodyBudget::kSmallBody && kFirstCapacity >= kStageSize);

// A peer that never stops sending must not keep the other connections from their turn.
constexpr int kMostReadsAtOnce = 8;

[[noreturn]] void raise_ended(int error) {
  throw CORBA_COMM_FAILURE(static_cast<CORBA::ULong>(error), CORBA::COMPLETED_NO);
}
[[noreturn]] void raise_too_large() { raise_ended(EMSGSIZE); }

// Serving a message takes a few blocks of its size at once: the body, the arguments, the results.
constexpr std::size_t kBlocksPerMessage = 3;
constexpr std::size_t kLargestHint = std::size_t{16} << 20;

/// The C library returns free memory to the system once there is twice as much as the largest block
/// ever freed. After a large message there always is, and fetching those pages again for the next
/// costs far more than its transfer. Freeing one larger block, never touched, lifts that limit.
void keep_heap_for(std::size_t message_size) {
  static std::size_t largest = kStageSize * kBlocksPerMessage;
  const std::size_t hint = std::min(message_size * kBlocksPerMessage, kLargestHint);
  if (hint <= largest) return;
  largest = hint;
  // Through a volatile, or the compiler would drop the pair.
  void* volatile block = std::malloc(hint);
  std::free(block);
}

}  // namespace

TAVGIOPMessage* MessageReader::next(TAVConnection& transport, bool may_wait) {
  // A read that leaves space has emptied the socket, so another would be a wasted system call.
  // What the budget does not allow waits in the socket, and the peer's flow control holds back the
  // rest.
  bool more_may_be_there = !waits_for_budget();
  for (int reads = 0;; ++reads) {
    if (TAVGIOPMessage* message = take_staged()) return message;
    if (!more_may_be_there || reads == kMostReadsAtOnce) return nullptr;
    more_may_be_there =
        _under_way ? fill_body(transport) : fill_stage(transport, may_wait && reads == 0);
  }
}

bool MessageReader::has_pending() const {
  if (_ending != 0) return true;
  if (_under_way || _reply_header_awaited || staged() < GIOP::kHeaderSize) return false;
  const GIOP::MessageHeader header = staged_header();
  return !header.is_supported() || header.message_size > kLargestBody ||
         header.message_size <= staged() - GIOP::kHeaderSize;
}

void MessageReader::reset() {
  _begin = _end = _to_skip = 0;
  _under_way = false;
  _reply_header_awaited = false;
  _body = nullptr;
  _share.give_back();
}

void MessageReader::give_up(int error) {
  reset();
  _ending = error;
}

void MessageReader::recycle(TAV_var<TAVGIOPMessage>&& message) {
  if (!message || !message->is_recyclable()) return;
  message->drop_body();
  if (message->type() == GIOP::Request) {
    _spare_request = static_cast<TAVGIOPRequest*>(message.release());
  } else {
    _spare_reply = static_cast<TAVGIOPReply*>(message.release());
  }
}

TAVGIOPMessage* MessageReader::take_staged() {
  if (_ending != 0) raise_ended(_ending);
  skip_staged();
  if (_reply_header_awaited) {
    begin_body();
  } else if (!_under_way && staged() >= GIOP::kHeaderSize) {
    _header = staged_header();
    _begin += GIOP::kHeaderSize;
    ++_begun;
    if (!_header.is_supported()) {
      // Even when it is too large to skip, it is reported first, so that a server can answer it.
      if (_header.message_size > kLargestBody) {
        _ending = EMSGSIZE;
      } else {
        _to_skip = _header.message_size;
        skip_staged();
      }
      return new TAVGIOPMessage(_header);
    }
    begin_body();
  }
  if (!_under_way) return nullptr;
  if (_received != _header.message_size) take_staged_body();
  return _received == _header.message_size ? finish_message() : nullptr;
}

GIOP::MessageHeader MessageReader::staged_header() const {
  GIOP::MessageHeader header;
  std::memcpy(&header, &_stage[_begin], GIOP::kHeaderSize);
  if ((header.byte_order != 0) != (CORBA::ByteOrder != 0)) {
    header.message_size = __builtin_bswap32(header.message_size);
  }
  return header;
}

void MessageReader::skip_staged() {
  const std::size_t count = std::min(_to_skip, staged());
  _begin += count;
  _to_skip -= count;
}

void MessageReader::begin_body() {
  const std::size_t size = _header.message_size;
  if (size > kLargestBody) {
    if (_counting || _header.message_type != GIOP::Reply) raise_too_large();
    skip_oversized_reply();
    return;
  }
  _under_way = true;
  _received = 0;
  // A body that is in memory already takes what is free at once, with one copy, or waits in the
  // stage like any other.
  const bool whole = size <= staged();
  if (_counting) {
    BodyBudget& budget = BodyBudget::instance();
    if (whole && budget.take_whole(_share, size)) {
      take_whole_body();
      return;
    }
    budget.begin(_share, size, whole);
  } else if (whole) {
    take_whole_body();
  }
}

inline void MessageReader::take_whole_body() {
  const std::size_t size = _header.message_size;
  make_body(size);
  std::copy_n(_stage.get() + _begin, size, _body->buffer());
  _begin += size;
  _received = size;
}

/// Moves into the body what the stage holds of it, within what the budget allows.
void MessageReader::take_staged_body() {
  std::size_t allowed = this->allowed();
  for (;;) {
    const std::size_t part = std::min(staged(), allowed);
    if (!_body && (part != 0 || _header.message_size == 0)) make_body(part);
    if (part == 0) break;
    std::copy_n(_stage.get() + _begin, part, _body->buffer() + _received);
    _begin += part;
    count(part);
    if (_received == _header.message_size) break;
    allowed = this->allowed();
  }
}

/// Makes the buffer of the body, whose `first_part` is about to be copied in.
inline void MessageReader::make_body(std::size_t first_part) {
  const std::size_t size = _header.message_size;
  // The process's cached buffer is not for a stalled message. A reply that its caller keeps holds
  // it no longer than a request being served does: the next message finds it held, and gets its
  // own.
  if (first_part == size) {
    _body = TAVMarshalInBuffer::create(size, GIOP::kHeaderSize, TAVGlobalTable::instance());
  } else {
    _body = TAVMarshalInBuffer::create_new(std::min(size, kFirstCapacity), GIOP::kHeaderSize);
  }
}

/// What the body under way may read now.
std::size_t MessageReader::allowed() const {
  if (!_share.is_begun() || _share.is_whole()) return _header.message_size - _received;
  return BodyBudget::instance().allowance(_share);
}

void MessageReader::count(std::size_t bytes) {
  _received += bytes;
  if (_share.is_begun() && !_share.is_whole()) BodyBudget::instance().take(_share, bytes);
}

/// Reads the header of a reply too large to take, so that its call alone can fail, and skips the
/// rest. Until the whole header has come, the reader waits for more of it; a header that does not
/// fit in the stage ends the stream.
void MessageReader::skip_oversized_reply() {
  const std::size_t available = staged();
  const TAV_var<CORBA_MarshalInBuffer> start =
      TAVMarshalInBuffer::create_new(available, GIOP::kHeaderSize);
  std::copy_n(_stage.get() + _begin, available, start->buffer());
  start->byte_order(_header.byte_order != 0);
  GIOP::ReplyHeader header;
  try {
    *start >> header;
  } catch (const CORBA_Exception&) {
    _reply_header_awaited = available < kStageSize;
    if (!_reply_header_awaited) raise_too_large();
    return;
  }
  _reply_header_awaited = false;
  _refused_reply = header.request_id;
  _to_skip = _header.message_size;
  skip_staged();
}

TAVGIOPMessage* MessageReader::finish_message() {
  const TAV_var<CORBA_MarshalInBuffer> body = std::move(_body);
  _under_way = false;
  // A body that does not decode gives back at once.
  const base::ScopeExit give_back([this] { _share.give_back(); });
  keep_heap_for(_header.message_size);
  body->byte_order(_header.byte_order != 0);
  TAVGIOPMessage* message = nullptr;
  if (_header.message_type == GIOP::Request && _spare_request) {
    message = TAVGIOPRequest::create(body.get(), _header, std::move(_spare_request));
  } else if (_header.message_type == GIOP::Reply && _spare_reply) {
    message = TAVGIOPReply::create(body.get(), _header, std::move(_spare_reply));
  } else {
    message = TAVGIOPMessage::create(body.get(), _header);
  }
  if (_share.is_begun()) message->keep_share(std::move(_share));
  return message;
}

/// Reads behind the part of a header that is staged, and tells whether the stage is full.
bool MessageReader::fill_stage(TAVConnection& transport, bool may_wait) {
  if (!_stage) _stage = std::make_unique_for_overwrite<char[]>(kStageSize);
  std::memmove(_stage.get(), _stage.get() + _begin, staged());
  _end -= std::exchange(_begin, 0);
  char* const place = _stage.get() + _end;
  const std::size_t space = kStageSize - _end;
  const std::size_t count =
      may_wait ? transport.await_some(place, space) : transport.read_some(place, space);
  _end += count;
  _arrived += count;
  return _end == kStageSize;
}

/// Reads into the body, never past its end nor its allowance, and tells whether it got all it asked
/// for.
bool MessageReader::fill_body(TAVConnection& transport) {
  const std::size_t allowed = this->allowed();
  if (allowed == 0) return false;
  if (!_body) make_body(0);
  if (_received == _body->length()) grow_body();
  const std::size_t wanted = std::min(_body->length() - _received, allowed);
  const std::size_t read = transport.read_some(_body->buffer() + _received, wanted);
  count(read);
  _arrived += read;
  return read == wanted;
}

void MessageReader::grow_body() {
  const std::size_t factor = _received < kLargestQuickCopy ? kGrowthFactor : kLateGrowthFactor;
  const std::size_t capacity = std::min<std::size_t>(_header.message_size, _received * factor);
  CORBA_MarshalInBuffer* larger = TAVMarshalInBuffer::create_new(capacity, GIOP::kHeaderSize);
  std::copy_n(_body->buffer(), _received, larger->buffer());
  _body = larger;
}

}  // namespace tav
