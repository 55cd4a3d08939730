#pragma once

#include <cstddef>
#include <memory>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/message.h"

class TAVConnection;

namespace tav {

/// Gathers GIOP messages from whatever pieces a transport delivers. A small
/// message costs one read; the bulk of a large one is read straight into its own buffer.
class MessageReader {
 public:
  /// A message that announces a larger body ends the connection.
  static constexpr std::size_t kLargestBody = std::size_t{256} << 20;

  /// What the whole process may hold for the bodies of messages still arriving. A message whose
  /// room would take the total past it ends its connection too, and the others go on.
  static constexpr std::size_t kArrivalBudget = kLargestBody;

  MessageReader() = default;
  MessageReader(const MessageReader&) = delete;
  MessageReader& operator=(const MessageReader&) = delete;
  ~MessageReader() { reset(); }

  /// The room held at present, in the whole process, for bodies still arriving.
  static std::size_t held_for_arrivals() { return _held_for_arrivals; }

  /// The next message, which the caller releases, or null while it is incomplete.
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
  bool is_mid_message() const;

  /// Forgets everything that has arrived.
  void reset();

  /// Takes back a message that its reader has done with, so that the next message of its type may
  /// be read into it instead of into a new one. Keeps it only when it is recyclable.
  void recycle(TAV_var<TAVGIOPMessage>&& message);

 private:
  TAVGIOPMessage* take_staged();
  void begin_body();
  void skip_staged();
  TAVGIOPMessage* finish_message();
  bool fill_stage(TAVConnection& transport, bool may_wait);
  bool fill_body(TAVConnection& transport);
  void grow_body();
  void charge(std::size_t room);
  GIOP::MessageHeader staged_header() const;
  std::size_t staged() const { return _end - _begin; }

  // Bytes read ahead, of which [_begin, _end) are still to be looked at.
  std::unique_ptr<char[]> _stage;
  std::size_t _begin = 0;
  std::size_t _end = 0;

  // The message under way, if `_body` is set.
  GIOP::MessageHeader _header;
  TAV_var<CORBA_MarshalInBuffer> _body;
  std::size_t _received = 0;
  // The part of the budget that the body's room holds.
  std::size_t _charged = 0;
  static inline std::size_t _held_for_arrivals = 0;

  // What is left of the body of a message that is not understood.
  std::size_t _to_skip = 0;

  // Messages to read the next of their type into, with no body of their own.
  TAV_var<TAVGIOPRequest> _spare_request;
  TAV_var<TAVGIOPReply> _spare_reply;
};

}  // namespace tav
