#include "orblib/tav/src/giop/message.h"

#include "orblib/tav/src/containers/var.h"

template <class Message>
Message* TAVGIOPMessage::decode(CORBA_MarshalInBuffer* in, const GIOP::MessageHeader& header) {
  TAV_var<Message> message = new Message(header);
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
