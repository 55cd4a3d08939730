#include "orblib/tav/src/giop/message.h"

#include "orblib/tav/src/containers/var.h"

namespace {

/// The largest message, in bytes, that is kept for reuse. A spare keeps the storage of what it
/// held, so a peer's one large message must not stay for good.
constexpr CORBA::ULong kLargestSpare = 4096;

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

bool TAVGIOPMessage::is_recyclable() const {
  if (_ref_count() != 1 || !_message_header.is_supported() ||
      _message_header.message_size > kLargestSpare) {
    return false;
  }
  if (type() == GIOP::Reply) return true;
  if (type() != GIOP::Request) return false;
  // Read in place, a sequence that someone else holds would change under them.
  const GIOP::RequestHeader& header = static_cast<const TAVGIOPRequest*>(this)->header();
  const CORBA_OctetSequence* const key = header.object_key.get();
  const CORBA_OctetSequence* const principal = header.requesting_principal.get();
  return key && !key->_is_shared() && principal && !principal->_is_shared();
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

TAVGIOPReply* TAVGIOPReply::create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header) {
  return decode<TAVGIOPReply>(in, header);
}

TAVGIOPReply* TAVGIOPReply::create(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header,
                                   TAV_var<TAVGIOPReply> spare) {
  return decode<TAVGIOPReply>(in, header, std::move(spare));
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
