#pragma once

#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/CORBA/src/idl/attempts.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/iop/giop.h"
#include "orblib/tav/src/settings/bind_options.h"

class CORBA_ExceptionList;
class TAVClientInterceptor;
class TAVClosure;
class TAVGIOPConn;
class TAVGIOPMessage;
class TAVORB;
class TAVReplyWaiter;

/// A proxy's record: what it is bound to, the connection that it uses, and the road of its
/// requests. It connects at the first request, and again after a lost connection or a forward.
class TAVStubInfo {
 public:
  enum State : CORBA::ULong {
    _INITIAL = 0,  ///< Never connected.
    _BOUND = 1,    ///< On its first connection.
    _UNBOUND = 2,  ///< The connection was lost; the next comes from the bound IOR.
    _REBOUND = 3,  ///< On a later connection.
    _FORWARD = 4,  ///< A reply sent it on; the next connection comes from the current IOR.
  };

  /// The key kind of an object whose key is none of this ORB's.
  static constexpr CORBA::ULong kForeignKey = 5;

  /// Aborts the process when there is no ORB yet.
  explicit TAVStubInfo(CORBA_Object* proxy);
  TAVStubInfo(const TAVStubInfo&) = delete;
  TAVStubInfo& operator=(const TAVStubInfo&) = delete;
  ~TAVStubInfo();

  // What the record holds (stub_info.cpp).

  /// Not counted.
  CORBA_Object* proxy() const { return _proxy; }
  void proxy(CORBA_Object* proxy) { _proxy = proxy; }

  State state() const { return _state; }
  bool is_bound() const { return _state == _BOUND || _state == _REBOUND; }
  /// Whether it is bound to a servant of this process.
  bool is_collocated() const { return _servant.get() != nullptr; }
  /// A TAVObjectId::TypeId, or kForeignKey.
  CORBA::ULong key_kind() const { return _key_kind; }
  /// The reference that the proxy stands for, whatever forwards it has followed.
  const IOP::IOR& bound_ior() const { return _bound_ior; }
  const IOP::IOR& current_ior() const { return _current_ior; }
  /// The bound IOR's type id or, where that is empty, the id of the proxy's class.
  const char* repository_id() const;

  /// Null when there is none. The setter copies.
  const char* object_name() const { return _object_name; }
  void object_name(const char* name) { _object_name = name; }
  /// Lent; null when there is none. The setter copies.
  CORBA_OctetSequence* principal() const { return _principal.get(); }
  void principal(const CORBA_OctetSequence& principal);
  CORBA_BindOptions& bind_options() { return _options; }

  /// Binds to a servant of this process and holds a reference to it. Requests then do not travel.
  void bind(CORBA_Object* servant);
  /// With `connect`, both connect at once, and raise CORBA_NO_IMPLEMENT when they find nobody.
  void bind(const IOP::IOR& ior, unsigned char connect);
  void bind(const char* repository_id, const char* object_name, const char* host,
            const CORBA_BindOptions* options, unsigned char connect);

  /// Takes over another proxy's binding and shares its connection. The interceptor is its own.
  void copy(CORBA_Object* other);
  /// A record for `proxy`, the caller's, with this binding on a connection of its own; null when
  /// that connection cannot be had.
  TAVStubInfo* clone(CORBA_Object* proxy);

  // Connecting (binding.cpp). These may run the dispatcher.

  /// The connection for the next request, with one user for the caller; null when the object
  /// cannot be reached.
  TAVGIOPConn* _get_conn();
  /// Connects a record that is not bound. Raises CORBA_NO_IMPLEMENT when it finds nobody.
  void rebind();
  /// Tells the object that it has one more client.
  void sendBind();
  /// Tells it of the end, where such notices are on and the connection is still open. Does so
  /// once, and never raises.
  void send_unbind() noexcept;

  // Requests (requests.cpp). A buffer returned is the caller's to release; a buffer passed is one
  // that this record created.

  /// Raises CORBA_NO_IMPLEMENT when the object cannot be reached. `operation` is not copied.
  CORBA_MarshalOutBuffer* create_request(const char* operation, unsigned char response_expected);
  CORBA_MarshalOutBuffer* create_request_local(const char* operation,
                                               unsigned char response_expected);

  /// Sends without waiting. Here and below a lost connection raises CORBA_TRANSIENT where the
  /// options allow rebinding, and else CORBA_COMM_FAILURE or CORBA_NO_RESOURCES.
  void send(CORBA_MarshalOutBuffer* buffer, unsigned long response_expected,
            TAVReplyWaiter* waiter);
  /// Runs the dispatcher until the results of a sent request are there.
  CORBA_MarshalInBuffer* receive_reply(CORBA_MarshalOutBuffer* buffer,
                                       CORBA_ExceptionList* exceptions);
  /// `send`, then `receive_reply`.
  CORBA_MarshalInBuffer* invoke(CORBA_MarshalOutBuffer* buffer, CORBA_ExceptionList* exceptions);
  /// Runs the request on the servant of the local binding; null when no response is expected.
  CORBA_MarshalInBuffer* send_local(CORBA_MarshalOutBuffer* buffer, unsigned long response_expected,
                                    CORBA_ExceptionList* exceptions);

  void cancel_request(CORBA_MarshalOutBuffer* buffer);
  /// Runs one cycle of the dispatcher, but never waits.
  unsigned char is_reply_received(CORBA_MarshalOutBuffer* buffer);
  /// The same without that cycle. After false, the reply's arrival will end a later one.
  bool has_reply(CORBA_MarshalOutBuffer* buffer);

  // Replies (replies.cpp).

  /// Raises the exception that a reply carries, or follows its forward and raises CORBA_TRANSIENT.
  [[noreturn]] void _error_reply(const GIOP::ReplyHeader& header, CORBA_MarshalInBuffer& in,
                                 CORBA_ExceptionList* exceptions, TAVClosure& closure);

 private:
  void take_binding_of(const TAVStubInfo& other);
  void learn_from_key();
  void ensure_interceptor();
  void connect_now();

  void rebind(idl::Attempts& attempts);
  void find_connection(IOP::IOR& target, TAVClosure& closure, idl::Attempts& attempts);
  void adopt_key_of_current_profile();

  /// The request keeps the use of `connection` that it is given.
  CORBA_MarshalOutBuffer* begin_request(TAV_var<TAVGIOPConn> connection, const char* operation,
                                        bool response_expected);
  [[noreturn]] void raise_connection_failure(const CORBA_SystemException& failure) const;

  CORBA_MarshalInBuffer* results_of(TAVGIOPMessage& reply, CORBA_ExceptionList* exceptions,
                                    TAVClosure& closure);
  CORBA_MarshalInBuffer* results_of(const GIOP::ReplyHeader& header, CORBA_MarshalInBuffer* body,
                                    CORBA_ExceptionList* exceptions, TAVClosure& closure);
  /// The results, after which the reply goes back to the connection for reuse.
  CORBA_MarshalInBuffer* results_and_recycle(TAVGIOPConn& connection,
                                             TAV_var<TAVGIOPMessage>&& reply,
                                             CORBA_ExceptionList* exceptions, TAVClosure& closure);
  [[noreturn]] void follow_forward(CORBA_MarshalInBuffer& in);

  CORBA_Object* _proxy;
  TAVORB* _orb;
  State _state = _INITIAL;
  TAV_var<TAVGIOPConn> _connection;
  /// The servant of a local binding.
  CORBA_Object_var _servant;
  TAV_var<TAVClientInterceptor> _interceptor;
  /// Whether that is younger than the handler registry, and so reports to the event handlers.
  bool _interceptor_has_events = false;

  IOP::IOR _bound_ior;
  IOP::IOR _current_ior;
  /// The bound IOR only names the object, until the bind interceptors have seen it.
  bool _placeholder = false;
  CORBA::ULong _key_kind = kForeignKey;
  CORBA_String_var _object_name{nullptr};
  CORBA_OctetSequence_var _object_key;
  CORBA_OctetSequence_var _principal;
  CORBA_BindOptions _options;
  /// Whether the object hears "__bind" and "__unbind".
  bool _sends_notices;
};
