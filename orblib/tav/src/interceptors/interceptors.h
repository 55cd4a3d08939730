// The points at which code outside the request path can watch and steer it. Every operation does
// nothing by default. A buffer or reference that an operation returns belongs to its caller; null
// keeps the one in use.
#pragma once

#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/giop/closure.h"
#include "orblib/tav/src/iop/giop.h"
#include "orblib/tav/src/iop/iop.h"

class CORBA_Environment;
class CORBA_Exception;
class CORBA_MarshalInBuffer;
class CORBA_MarshalOutBuffer;
class CORBA_Object;

/// Hears when a proxy binds to its object, or binds again.
class TAVBindInterceptor : public TAVResource {
 public:
  /// Before a proxy's first connection. May change `ior`, and then answers 1.
  virtual unsigned char bind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  /// Answers 1 to have the attempt repeated with `ior` as it now stands.
  virtual unsigned char bind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  /// `fd` is the connection's descriptor, or -1 for a servant of this process.
  virtual void bind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd, TAVClosure& closure);

  /// The same three, for a proxy that has been bound before.
  virtual unsigned char rebind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  virtual unsigned char rebind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  virtual void rebind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                                TAVClosure& closure);

  /// The exception in `env` has stopped a walk of the chain.
  virtual void exception_occurred(const IOP::IOR& ior, CORBA_Object* obj, CORBA_Environment& env,
                                  TAVClosure& closure);

  /// What proxies call: the bind chain, from the first ORB_init on.
  static TAVBindInterceptor* _instance;
};

/// Hears of every request that one proxy sends and of every reply that it receives.
class TAVClientInterceptor : public TAVResource {
 public:
  explicit TAVClientInterceptor(CORBA_Object* obj = nullptr) : _object(obj) {}

  /// Before the header is written; it may be changed.
  virtual void prepare_request(GIOP::RequestHeader& header, TAVClosure& closure);
  /// May return a buffer to send instead.
  virtual CORBA_MarshalOutBuffer* send_request(const GIOP::RequestHeader& header,
                                               CORBA_MarshalOutBuffer* buffer, TAVClosure& closure);
  virtual void send_request_failed(const GIOP::RequestHeader& header, const CORBA_Exception& exc,
                                   TAVClosure& closure);
  virtual void send_request_succeeded(const GIOP::RequestHeader& header, TAVClosure& closure);
  /// May return a buffer to read the reply from instead. Proxies pass a null `exc`.
  virtual CORBA_MarshalInBuffer* receive_reply(const GIOP::ReplyHeader& reply,
                                               CORBA_MarshalInBuffer* buffer,
                                               const CORBA_Exception* exc, TAVClosure& closure);
  virtual void receive_reply_failed(unsigned long request_id, const CORBA_Exception& exc,
                                    TAVClosure& closure);
  /// The exception in `env` has stopped a walk of the chain, or came in the reply.
  virtual void exception_occurred(unsigned long request_id, CORBA_Environment& env,
                                  TAVClosure& closure);

 protected:
  /// The proxy served; not counted.
  CORBA_Object* _object;
};

/// Hears of every message that arrives on one accepted connection and of every reply.
class TAVServerInterceptor : public TAVResource {
 public:
  enum ShutdownReason { CONNECTION_FAILED = 0, SERVER_SHUT_DOWN = 1 };

  /// May return a reference to which the client is forwarded without a look for the object.
  virtual IOP::IOR* locate(unsigned long request_id, CORBA_OctetSequence* key, TAVClosure& closure);
  virtual void locate_succeeded(unsigned long request_id, TAVClosure& closure);
  virtual void locate_forwarded(unsigned long request_id, IOP::IOR& ior, TAVClosure& closure);
  /// May return a reference to which the client is forwarded instead of being turned away.
  virtual IOP::IOR* locate_failed(unsigned long request_id, CORBA_OctetSequence* key,
                                  TAVClosure& closure);

  /// May change the header and return a buffer to read the arguments from instead. `target` is
  /// lent, and nil for an unknown key. Another object stored there is handed over with one
  /// reference: a servant then gets the request, and to a proxy the client is forwarded.
  virtual CORBA_MarshalInBuffer* receive_request(GIOP::RequestHeader& header, CORBA_Object*& target,
                                                 CORBA_MarshalInBuffer* buffer,
                                                 TAVClosure& closure);
  /// Before the reply header is written; it may be changed.
  virtual void prepare_reply(const GIOP::RequestHeader& header, GIOP::ReplyHeader& reply,
                             CORBA_Object* target, TAVClosure& closure);
  /// `env` holds the exception that the reply reports, if any; another one stored there is
  /// reported instead. May return a buffer to send instead.
  virtual CORBA_MarshalOutBuffer* send_reply(const GIOP::RequestHeader& header,
                                             const GIOP::ReplyHeader& reply, CORBA_Object* target,
                                             CORBA_MarshalOutBuffer* buffer, CORBA_Environment& env,
                                             TAVClosure& closure);
  virtual void send_reply_failed(const GIOP::RequestHeader& header, const GIOP::ReplyHeader& reply,
                                 CORBA_Object* target, const CORBA_Exception& exc,
                                 TAVClosure& closure);
  virtual void request_completed(const GIOP::RequestHeader& header, CORBA_Object* target,
                                 TAVClosure& closure);
  /// The request raised the exception in `env`; another one stored there is reported instead.
  virtual void exception_occurred(const GIOP::RequestHeader& header, CORBA_Environment& env,
                                  TAVClosure& closure);
  /// The connection is going away.
  virtual void shutdown(ShutdownReason reason);
};

/// Makes the interceptor of each proxy that binds.
class TAVClientInterceptorFactory {
 public:
  virtual ~TAVClientInterceptorFactory() = default;
  /// An interceptor with one reference for the caller, or null.
  virtual TAVClientInterceptor* create(CORBA_Object* obj) = 0;

  /// What proxies ask; null until a factory is added to the chain.
  static TAVClientInterceptorFactory* _instance;
};

/// Makes the interceptor of each accepted connection.
class TAVServerInterceptorFactory {
 public:
  virtual ~TAVServerInterceptorFactory() = default;
  /// An interceptor with one reference for the caller, or null. `profile` names the peer; `fd` is
  /// -1 for the calls that this process makes to its own servants.
  virtual TAVServerInterceptor* create(int fd, const IOP::TaggedProfile& profile) = 0;

  /// What servers ask; null until a factory is added to the chain.
  static TAVServerInterceptorFactory* _instance;
};
