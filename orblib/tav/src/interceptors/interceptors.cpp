#include "orblib/tav/src/interceptors/interceptors.h"

using GIOP::ReplyHeader;
using GIOP::RequestHeader;
using IOP::IOR;

TAVBindInterceptor* TAVBindInterceptor::_instance = nullptr;
TAVClientInterceptorFactory* TAVClientInterceptorFactory::_instance = nullptr;
TAVServerInterceptorFactory* TAVServerInterceptorFactory::_instance = nullptr;

unsigned char TAVBindInterceptor::bind(IOR&, CORBA_Object*, TAVClosure&) { return 0; }
unsigned char TAVBindInterceptor::bind_failed(IOR&, CORBA_Object*, TAVClosure&) { return 0; }
void TAVBindInterceptor::bind_succeeded(const IOR&, CORBA_Object*, int, TAVClosure&) {}
unsigned char TAVBindInterceptor::rebind(IOR&, CORBA_Object*, TAVClosure&) { return 0; }
unsigned char TAVBindInterceptor::rebind_failed(IOR&, CORBA_Object*, TAVClosure&) { return 0; }
void TAVBindInterceptor::rebind_succeeded(const IOR&, CORBA_Object*, int, TAVClosure&) {}
void TAVBindInterceptor::exception_occurred(const IOR&, CORBA_Object*, CORBA_Environment&,
                                            TAVClosure&) {}

void TAVClientInterceptor::prepare_request(RequestHeader&, TAVClosure&) {}
CORBA_MarshalOutBuffer* TAVClientInterceptor::send_request(const RequestHeader&,
                                                           CORBA_MarshalOutBuffer*, TAVClosure&) {
  return nullptr;
}
void TAVClientInterceptor::send_request_failed(const RequestHeader&, const CORBA_Exception&,
                                               TAVClosure&) {}
void TAVClientInterceptor::send_request_succeeded(const RequestHeader&, TAVClosure&) {}
CORBA_MarshalInBuffer* TAVClientInterceptor::receive_reply(const ReplyHeader&,
                                                           CORBA_MarshalInBuffer*,
                                                           const CORBA_Exception*, TAVClosure&) {
  return nullptr;
}
void TAVClientInterceptor::receive_reply_failed(unsigned long, const CORBA_Exception&,
                                                TAVClosure&) {}
void TAVClientInterceptor::exception_occurred(unsigned long, CORBA_Environment&, TAVClosure&) {}

IOR* TAVServerInterceptor::locate(unsigned long, CORBA_OctetSequence*, TAVClosure&) {
  return nullptr;
}
void TAVServerInterceptor::locate_succeeded(unsigned long, TAVClosure&) {}
void TAVServerInterceptor::locate_forwarded(unsigned long, IOR&, TAVClosure&) {}
IOR* TAVServerInterceptor::locate_failed(unsigned long, CORBA_OctetSequence*, TAVClosure&) {
  return nullptr;
}
CORBA_MarshalInBuffer* TAVServerInterceptor::receive_request(RequestHeader&, CORBA_Object*&,
                                                             CORBA_MarshalInBuffer*, TAVClosure&) {
  return nullptr;
}
void TAVServerInterceptor::prepare_reply(const RequestHeader&, ReplyHeader&, CORBA_Object*,
                                         TAVClosure&) {}
CORBA_MarshalOutBuffer* TAVServerInterceptor::send_reply(const RequestHeader&, const ReplyHeader&,
                                                         CORBA_Object*, CORBA_MarshalOutBuffer*,
                                                         CORBA_Environment&, TAVClosure&) {
  return nullptr;
}
void TAVServerInterceptor::send_reply_failed(const RequestHeader&, const ReplyHeader&,
                                             CORBA_Object*, const CORBA_Exception&, TAVClosure&) {}
void TAVServerInterceptor::request_completed(const RequestHeader&, CORBA_Object*, TAVClosure&) {}
void TAVServerInterceptor::exception_occurred(const RequestHeader&, CORBA_Environment&,
                                              TAVClosure&) {}
void TAVServerInterceptor::shutdown(ShutdownReason) {}
