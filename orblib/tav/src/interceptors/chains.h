// The ORB holds one interceptor or factory of each kind; these chains fan its calls out to any
// number of members. The call that begins an interaction gives each member a closure of its own
// and goes from the first member to the last; the later calls reach exactly those members, the
// last one first (but for send_request).
#pragma once

#include <vector>

#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/interceptors/interceptors.h"

/// Answers 1 when any member does. When a member raises, every member with business pending hears
/// exception_occurred, and the exception goes on to the caller. The first member is the locator.
class TAVChainBindInterceptor : public TAVBindInterceptor {
 public:
  ~TAVChainBindInterceptor() override;

  /// The one chain, built when need be. Lent.
  static TAVChainBindInterceptor* get_instance();
  /// Appends a member and takes a reference to it.
  static void add(TAVBindInterceptor* interceptor);
  /// A bind that is under way still reaches the member, and keeps it alive until then.
  static void remove(TAVBindInterceptor* interceptor);

  unsigned char bind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  unsigned char bind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  void bind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd, TAVClosure& closure) override;
  unsigned char rebind(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  unsigned char rebind_failed(IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure) override;
  void rebind_succeeded(const IOP::IOR& ior, CORBA_Object* obj, int fd,
                        TAVClosure& closure) override;
  /// Tells the members, then raises again the exception being handled.
  void exception_occurred(const IOP::IOR& ior, CORBA_Object* obj, CORBA_Environment& env,
                          TAVClosure& closure) override;

  static TAVChainBindInterceptor* _instance;

 private:
  using Question = unsigned char (TAVBindInterceptor::*)(IOP::IOR&, CORBA_Object*, TAVClosure&);
  using Notice = void (TAVBindInterceptor::*)(const IOP::IOR&, CORBA_Object*, int, TAVClosure&);

  TAVChainBindInterceptor();

  unsigned char begin(Question question, IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  unsigned char fail(Question question, IOP::IOR& ior, CORBA_Object* obj, TAVClosure& closure);
  void succeed(Notice notice, const IOP::IOR& ior, CORBA_Object* obj, int fd, TAVClosure& closure);

  std::vector<TAV_var<TAVBindInterceptor>> _list;
};

/// The interceptors of one proxy. Each member gets the buffer that the one before returned.
/// Exceptions are treated as in the bind chain.
class TAVChainClientInterceptor : public TAVClientInterceptor {
 public:
  TAVChainClientInterceptor(CORBA_Object* obj, std::vector<TAV_var<TAVClientInterceptor>> members);

  void prepare_request(GIOP::RequestHeader& header, TAVClosure& closure) override;
  CORBA_MarshalOutBuffer* send_request(const GIOP::RequestHeader& header,
                                       CORBA_MarshalOutBuffer* buffer,
                                       TAVClosure& closure) override;
  void send_request_failed(const GIOP::RequestHeader& header, const CORBA_Exception& exc,
                           TAVClosure& closure) override;
  void send_request_succeeded(const GIOP::RequestHeader& header, TAVClosure& closure) override;
  CORBA_MarshalInBuffer* receive_reply(const GIOP::ReplyHeader& reply,
                                       CORBA_MarshalInBuffer* buffer, const CORBA_Exception* exc,
                                       TAVClosure& closure) override;
  void receive_reply_failed(unsigned long request_id, const CORBA_Exception& exc,
                            TAVClosure& closure) override;
  /// Tells the members, then raises again the exception being handled.
  void exception_occurred(unsigned long request_id, CORBA_Environment& env,
                          TAVClosure& closure) override;

 private:
  const std::vector<TAV_var<TAVClientInterceptor>> _list;
};

/// The interceptors of one connection. Each member gets the buffer that the one before returned,
/// and the first reference returned ends a walk. A member's exception leaves the chain only from
/// receive_request, and as CORBA_TRANSIENT from a locate that nobody answered; elsewhere it goes
/// into `env` or is dropped, and the walk goes on.
class TAVChainServerInterceptor : public TAVServerInterceptor {
 public:
  explicit TAVChainServerInterceptor(std::vector<TAV_var<TAVServerInterceptor>> members);

  IOP::IOR* locate(unsigned long request_id, CORBA_OctetSequence* key,
                   TAVClosure& closure) override;
  void locate_succeeded(unsigned long request_id, TAVClosure& closure) override;
  void locate_forwarded(unsigned long request_id, IOP::IOR& ior, TAVClosure& closure) override;
  IOP::IOR* locate_failed(unsigned long request_id, CORBA_OctetSequence* key,
                          TAVClosure& closure) override;
  CORBA_MarshalInBuffer* receive_request(GIOP::RequestHeader& header, CORBA_Object*& target,
                                         CORBA_MarshalInBuffer* buffer,
                                         TAVClosure& closure) override;
  void prepare_reply(const GIOP::RequestHeader& header, GIOP::ReplyHeader& reply,
                     CORBA_Object* target, TAVClosure& closure) override;
  CORBA_MarshalOutBuffer* send_reply(const GIOP::RequestHeader& header,
                                     const GIOP::ReplyHeader& reply, CORBA_Object* target,
                                     CORBA_MarshalOutBuffer* buffer, CORBA_Environment& env,
                                     TAVClosure& closure) override;
  void send_reply_failed(const GIOP::RequestHeader& header, const GIOP::ReplyHeader& reply,
                         CORBA_Object* target, const CORBA_Exception& exc,
                         TAVClosure& closure) override;
  void request_completed(const GIOP::RequestHeader& header, CORBA_Object* target,
                         TAVClosure& closure) override;
  void exception_occurred(const GIOP::RequestHeader& header, CORBA_Environment& env,
                          TAVClosure& closure) override;
  void shutdown(ShutdownReason reason) override;

 private:
  const std::vector<TAV_var<TAVServerInterceptor>> _list;
};

/// Gives each proxy that binds a chain of what the member factories make for it. The members stay
/// their owners', who remove them before destroying them.
class TAVChainClientIntercepFactory : public TAVClientInterceptorFactory {
 public:
  ~TAVChainClientIntercepFactory() override;

  static void add(TAVClientInterceptorFactory* factory);
  static void remove(TAVClientInterceptorFactory* factory);

  /// Null while there is no member.
  TAVClientInterceptor* create(CORBA_Object* obj) override;

  static TAVChainClientIntercepFactory* _instance;

 private:
  TAVChainClientIntercepFactory();

  std::vector<TAVClientInterceptorFactory*> _list;
};

/// The same for each accepted connection.
class TAVChainServerIntercepFactory : public TAVServerInterceptorFactory {
 public:
  ~TAVChainServerIntercepFactory() override;

  static void add(TAVServerInterceptorFactory* factory);
  static void remove(TAVServerInterceptorFactory* factory);

  /// Null while there is no member.
  TAVServerInterceptor* create(int fd, const IOP::TaggedProfile& profile) override;

  static TAVChainServerIntercepFactory* _instance;

 private:
  TAVChainServerIntercepFactory();

  std::vector<TAVServerInterceptorFactory*> _list;
};
