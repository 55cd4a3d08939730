#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/giop/message.h"

class TAVConnection;

namespace tav {

/// Gathers GIOP messages from whatever pieces a transport delivers. A small
/// message costs one read; the bulk of a large one is read straight into its own buffer.
class MessageReader {
 public:
  /// A message that announces a larger body ends the connection: no body may take more than the
  /// whole budget of bodies.
  static constexpr std::size_t kLargestBody = BodyBudget::kLargeBudget;

  MessageReader() = default;
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;
  ~MessageReader() { reset(); }

  /// The next message, which the caller releases, or null while it is incomplete.
  ///
  /// Where bodies count (`count_bodies`), a body has a share of the process's BodyBudget from the
  /// time its header is read until its message lets go of it. A body reads no more than its
  /// allowance: once that is nothing, `next` returns null and `is_kept_by_budget` tells why. While
  /// the budget has the share wait (BodyBudget::wait), `next` reads nothing, and what the peer
  /// sends meanwhile stays in the socket. A reply counts nowhere, since a call of this process
  /// waits for it. The reader's stage, a few KiB, counts nowhere either.
  ///
  /// A header that is not GIOP 1.0 comes back at once as a plain TAVGIOPMessage, whatever its
  /// type, and its body is dropped as it arrives. A body that does not decode raises what
  /// TAVGIOPMessage::create raises, and the next message can still be read. CORBA_COMM_FAILURE
  /// means that the stream is of no further use.
  ///
  /// With `may_wait`, the first read may block until the beginning of a message comes.
  TAVGIOPMessage* next(TAVConnection& transport, bool may_wait);

  /// Whether `next` has an answer that needs no more bytes. The descriptor will not tell of it.
  bool has_pending() const;

  /// Whether a message has begun to arrive and its end has not.
  bool is_mid_message() const { return has_body_under_way() || (staged() != 0 && !has_pending()); }

  /// Whether the header of a message has been read and the rest of it has yet to come.
  bool has_body_under_way() const { return _under_way || _reply_header_awaited || _to_skip != 0; }

  /// Whether `next` has bytes in hand to look at, or an end to report, which the descriptor will
  /// not tell of.
  bool has_staged() const { return staged() != 0 || _ending != 0; }

  /// Forgets everything that has arrived.
  void reset();

  /// Forgets everything that has arrived, and has the next call of `next` raise
  /// CORBA_COMM_FAILURE with `error` as its minor code: ETIMEDOUT for a message that took too
  /// long, ENOBUFS for one that waited too long for the budget.
  void give_up(int error);

  /// Whether the bodies that come count against the budget: not on an outgoing connection, whose
  /// replies a call of this process waits for. They do unless told otherwise.
  void count_bodies(bool counting) { _counting = counting; }

  /// The request id of a reply that was larger than any body may be, once its own header has come;
  /// its body is skipped, and only its call need fail. Asking forgets it.
  bool has_refused_reply() const { return _refused_reply.has_value(); }
  CORBA::ULong take_refused_reply() { return *std::exchange(_refused_reply, {}); }

  /// Whether the budget lets the body under way read nothing more now.
  bool is_kept_by_budget() const { return _under_way && allowed() == 0; }
  /// Whether the budget has the body under way wait: `next` reads nothing until it may go on.
  bool waits_for_budget() const {
    return _share.is_begun() && BodyBudget::instance().is_waiting(_share);
  }

  /// Whether the stage holds all that is left of the body under way: its peer has nothing more of
  /// it to send.
  bool has_rest_staged() const {
    return _under_way && staged() >= _header.message_size - _received;
  }

  /// The share of the budget that the body under way holds.
  BodyBudget::Share& share() { return _share; }

  // For a clock that watches how messages arrive.

  /// The bytes read so far, of every message.
  std::uint64_t arrived() const { return _arrived; }
  /// The number of messages whose header has been read.
  std::uint64_t begun() const { return _begun; }

  /// Takes back a message that its reader has done with, so that the next message of its type may
  /// be read into it instead of into a new one. Keeps it only when it is recyclable.
  void recycle(TAV_var<TAVGIOPMessage>&& message);

 private:
  TAVGIOPMessage* take_staged();
  void begin_body();
  void take_whole_body();
  void take_staged_body();
  void make_body(std::size_t first_part);
  std::size_t allowed() const;
  void count(std::size_t bytes);
  void skip_oversized_reply();
  void skip_staged();
  TAVGIOPMessage* finish_message();
  bool fill_stage(TAVConnection& transport, bool may_wait);
  bool fill_body(TAVConnection& transport);
  void grow_body();
  GIOP::MessageHeader staged_header() const;
  std::size_t staged() const { return _end - _begin; }

  // Bytes read ahead, of which [_begin, _end) are still to be looked at.
  std::unique_ptr<char[]> _stage;
  std::size_t _begin = 0;
  std::size_t _end = 0;

  // The message under way, if `_under_way` is set. Its buffer is made with its first bytes.
  GIOP::MessageHeader _header;
  bool _under_way = false;
  TAV_var<CORBA_MarshalInBuffer> _body;
  std::size_t _received = 0;
  BodyBudget::Share _share;

  bool _counting = true;
  // A reply too large to take, whose call has yet to hear of it, and whether the reader waits
  // for the rest of its reply header, to learn which call that is.
  std::optional<CORBA::ULong> _refused_reply;
  bool _reply_header_awaited = false;

  // What is left of the body of a message that is not understood or not taken.
  std::size_t _to_skip = 0;
  // What the next call of `next` raises, as the minor code of CORBA_COMM_FAILURE, once the stream
  // is of no further use; 0 while it is.
  int _ending = 0;

  std::uint64_t _arrived = 0;
  std::uint64_t _begun = 0;

  // Messages to read the next of their type into, with no body of their own.
  TAV_var<TAVGIOPRequest> _spare_request;
  TAV_var<TAVGIOPReply> _spare_reply;
};

}  // namespace tav
