// The messages that the server's side of a connection sends.
#include "orblib/tav/src/giop/connection.h"

CORBA_MarshalOutBuffer* TAVGIOPConn::create_reply(const GIOP::RequestHeader&,
                                                  const GIOP::ReplyHeader& reply) {
  TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::Reply);
  *buffer << reply;
  return buffer.release();
}

CORBA_MarshalOutBuffer* TAVGIOPConn::create_locate_reply(const GIOP::LocateRequestHeader&,
                                                         const GIOP::LocateReplyHeader& reply) {
  TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::LocateReply);
  *buffer << reply;
  return buffer.release();
}

void TAVGIOPConn::send_reply(const GIOP::RequestHeader&, const GIOP::ReplyHeader&,
                             CORBA_MarshalOutBuffer* buffer, unsigned long timeout) {
  send(buffer, timeout);
}

void TAVGIOPConn::send_locate_reply(const GIOP::LocateRequestHeader&,
                                    const GIOP::LocateReplyHeader&, CORBA_MarshalOutBuffer* buffer,
                                    unsigned long timeout) {
  send(buffer, timeout);
}

void TAVGIOPConn::send_error(unsigned long timeout) {
  const TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::MessageError);
  send(buffer.get(), timeout);
}

void TAVGIOPConn::send_close(unsigned long timeout) {
  const TAV_var<CORBA_MarshalOutBuffer> buffer = begin_message(GIOP::CloseConnection);
  try {
    send(buffer.get(), timeout);
  } catch (const CORBA_Exception&) {
    // A peer that cannot be told is gone already.
  }
}
