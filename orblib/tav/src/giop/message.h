#pragma once

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/giop/body_budget.h"
#include "orblib/tav/src/iop/giop.h"

/// A received GIOP message. CloseConnection, MessageError and unknown types are of this class
/// itself and have no buffer; the others are of the class that their type names.
class TAVGIOPMessage : public TAVResource {
 public:
  explicit TAVGIOPMessage(const GIOP::MessageHeader& header) : _message_header(header) {}

  /// Decodes the start of the body `in`, of which the message keeps a reference. Raises
  /// CORBA_MARSHAL, or CORBA_BAD_PARAM for an unknown status. The caller releases the result.
  static TAVGIOPMessage* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);

  GIOP::MsgType type() const { return static_cast<GIOP::MsgType>(_message_header.message_type); }

  /// As received, but with the size in host order.
  const GIOP::MessageHeader& message_header() const { return _message_header; }

  /// The rest of the body: arguments, results, exception or forward reference. Borrowed.
  CORBA_MarshalInBuffer* buffer() const { return _buffer.get(); }

  /// Whether the next message of its type may be read into this one: a small request or reply that
  /// nobody else holds, down to a request's key and principal.
  bool is_recyclable() const;

  /// Counts `share` against the process's budget of bodies for as long as the message holds its
  /// body, so that the body of a request counts until its servant has returned.
  void keep_share(tav::BodyBudget::Share&& share) { _share = std::move(share); }

  /// Lets go of the body, which a message kept for reuse must not keep from the next message.
  void drop_body() {
    _buffer = nullptr;
    _share.give_back();
  }

 protected:
  /// Makes a `Message` whose `header()` is read from `in`: `spare`, when given, read anew.
  template <class Message>
  static Message* decode(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                         TAV_var<Message> spare = nullptr);

 private:
  GIOP::MessageHeader _message_header;
  CORBA_MarshalInBuffer_var _buffer;
  tav::BodyBudget::Share _share;
};

namespace tav {

/// A message whose body begins with a header of its own.
template <class Header>
class MessageWith : public TAVGIOPMessage {
 public:
  using TAVGIOPMessage::TAVGIOPMessage;

  Header& header() { return _header; }
  const Header& header() const { return _header; }

 private:
  Header _header{};
};

}  // namespace tav

class TAVGIOPRequest : public tav::MessageWith<GIOP::RequestHeader> {
 public:
  using MessageWith::MessageWith;
  static TAVGIOPRequest* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);

  /// The same, read into `spare`, a recyclable request without its body, whose key and principal
  /// keep their storage.
  static TAVGIOPRequest* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                                TAV_var<TAVGIOPRequest> spare);
};

class TAVGIOPReply : public tav::MessageWith<GIOP::ReplyHeader> {
 public:
  using MessageWith::MessageWith;
  static TAVGIOPReply* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);

  /// The same, read into `spare`, a recyclable reply without its body.
  static TAVGIOPReply* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                              TAV_var<TAVGIOPReply> spare);
};

class TAVGIOPCancelRequest : public tav::MessageWith<CORBA::ULong> {
 public:
  using MessageWith::MessageWith;
  static TAVGIOPCancelRequest* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);

  CORBA::ULong request_id() const { return header(); }
};

class TAVGIOPLocateRequest : public tav::MessageWith<GIOP::LocateRequestHeader> {
 public:
  using MessageWith::MessageWith;
  static TAVGIOPLocateRequest* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);
};

class TAVGIOPLocateReply : public tav::MessageWith<GIOP::LocateReplyHeader> {
 public:
  using MessageWith::MessageWith;
  static TAVGIOPLocateReply* create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header);
};
