#include "orblib/tav/src/giop/message.h"

#include "orblib/tav/src/containers/var.h"

namespace {

/// The largest message, in bytes, that is kept for reuse. A spare keeps the storage of what it
/// held, so a peer's one large message must not stay for good.
constexpr CORBA::ULong kLargestSpare = 4096;

/// Whether `message` is of that type, small, and held by nobody else.
bool is_spare(const TAV_var<TAVGIOPMessage>& message, GIOP::MsgType type) {
  return message && message->_ref_count() == 1 && message->type() == type &&
         message->message_header().is_supported() &&
         message->message_header().message_size <= kLargestSpare;
}

}  // namespace

template <class Message>
Message* TAVGIOPMessage::decode(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                                TAV_var<Message> spare) {
  TAV_var<Message> message = spare ? std::move(spare) : new Message(header);
  message->_message_header = header;
  *in >> message->header();
  message->_buffer = CORBA_MarshalInBuffer::_duplicate(in);
  return message.release();
}

TAVGIOPMessage* TAVGIOPMessage::create(CORBA_MarshalInBuffer* in,
                                       const GIOP::MessageHeader& header) {
  switch (header.message_type) {
    case GIOP::Request:
      return TAVGIOPRequest::create(in, header);
    case GIOP::Reply:
      return TAVGIOPReply::create(in, header);
    case GIOP::CancelRequest:
      return TAVGIOPCancelRequest::create(in, header);
    case GIOP::LocateRequest:
      return TAVGIOPLocateRequest::create(in, header);
    case GIOP::LocateReply:
      return TAVGIOPLocateReply::create(in, header);
    default:
      return new TAVGIOPMessage(header);
  }
}

TAVGIOPRequest* TAVGIOPRequest::create(CORBA_MarshalInBuffer* in,
                                       const GIOP::MessageHeader& header) {
  return decode<TAVGIOPRequest>(in, header);
}

TAVGIOPRequest* TAVGIOPRequest::create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                                       TAV_var<TAVGIOPRequest> spare) {
  return decode<TAVGIOPRequest>(in, header, std::move(spare));
}

TAV_var<TAVGIOPRequest> TAVGIOPRequest::recyclable(TAV_var<TAVGIOPMessage> message) {
  if (!is_spare(message, GIOP::Request)) return nullptr;
  // Read in place, a sequence that someone else holds would change under them.
  auto* const request = static_cast<TAVGIOPRequest*>(message.get());
  const GIOP::RequestHeader& header = request->header();
  for (const CORBA_OctetSequence* octets :
       {header.object_key.get(), header.requesting_principal.get()}) {
    if (!octets || octets->_is_shared()) return nullptr;
  }
  request->drop_body();
  message.release();
  return request;
}

TAVGIOPReply* TAVGIOPReply::create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                                   TAV_var<TAVGIOPReply> spare) {
  return decode<TAVGIOPReply>(in, header, std::move(spare));
}

TAV_var<TAVGIOPReply> TAVGIOPReply::recyclable(TAV_var<TAVGIOPMessage> message) {
  if (!is_spare(message, GIOP::Reply)) return nullptr;
  auto* const reply = static_cast<TAVGIOPReply*>(message.release());
  reply->drop_body();
  return reply;
}

TAVGIOPReply* TAVGIOPReply::create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header) {
  return decode<TAVGIOPReply>(in, header);
}

TAVGIOPCancelRequest* TAVGIOPCancelRequest::create(CORBA_MarshalInBuffer* in,
                                                   const GIOP::MessageHeader& header) {
  return decode<TAVGIOPCancelRequest>(in, header);
}

TAVGIOPLocateRequest* TAVGIOPLocateRequest::create(CORBA_MarshalInBuffer* in,
                                                   const GIOP::MessageHeader& header) {
  return decode<TAVGIOPLocateRequest>(in, header);
}

TAVGIOPLocateReply* TAVGIOPLocateReply::create(CORBA_MarshalInBuffer* in,
                                               const GIOP::MessageHeader& header) {
  return decode<TAVGIOPLocateReply>(in, header);
}
