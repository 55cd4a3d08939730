// Interceptors that note every call in one trace, and do what a test has planned for it.
#pragma once

#include <gmock/gmock.h>

#include <map>

#include "tests/support/probe/serving.h"

namespace probe {

/// What to do at a call, such as "a.bind". Each plan is carried out once.
inline std::map<std::string, std::function<void()>> plans;
inline std::string trace;

/// The calls noted since the last look, with blanks between them.
inline std::string take_trace() { return std::exchange(trace, ""); }

template <class Exception>
void raise() {
  throw Exception();
}

class Recorder {
 public:
  explicit Recorder(std::string name) : _name(std::move(name)) {}

 protected:
  void note(const char* call, const CORBA_Environment* env = nullptr) const {
    const std::string event = _name + "." + call;
    trace += (trace.empty() ? "" : " ") + event;
    if (env && env->exception()) {
      const std::string name = env->exception()->_name();
      trace += "(" + name.substr(name.rfind(':') + 1) + ")";
    }
    if (auto plan = plans.extract(event)) plan.mapped()();
  }

 private:
  std::string _name;
};

struct BindRecorder : TAVBindInterceptor, Recorder {
  using Recorder::Recorder;

  unsigned char bind(IOP::IOR&, CORBA_Object*, TAVClosure& closure) override {
    closure._data = _left = new TAVClosureData;
    note("bind");
    return answer;
  }
  unsigned char bind_failed(IOP::IOR&, CORBA_Object*, TAVClosure& closure) override {
    EXPECT_EQ(closure._data, _left);
    note("bind_failed");
    return answer;
  }
  void bind_succeeded(const IOP::IOR&, CORBA_Object*, int, TAVClosure&) override {
    note("bind_succeeded");
  }
  void exception_occurred(const IOP::IOR&, CORBA_Object*, CORBA_Environment& env,
                          TAVClosure&) override {
    note("exception", &env);
  }

  unsigned char answer = 0;

 private:
  TAVClosureData* _left = nullptr;
};

struct ClientRecorder : TAVClientInterceptor, Recorder {
  using Recorder::Recorder;
  using Request = GIOP::RequestHeader;

  void prepare_request(Request&, TAVClosure&) override { note("prepare_request"); }
  CORBA_MarshalOutBuffer* send_request(const Request&, CORBA_MarshalOutBuffer*,
                                       TAVClosure&) override {
    note("send_request");
    return nullptr;
  }
  void send_request_succeeded(const Request&, TAVClosure&) override { note("sent"); }
  CORBA_MarshalInBuffer* receive_reply(const GIOP::ReplyHeader&, CORBA_MarshalInBuffer*,
                                       const CORBA_Exception*, TAVClosure&) override {
    note("receive_reply");
    return nullptr;
  }
  void exception_occurred(unsigned long, CORBA_Environment& env, TAVClosure&) override {
    note("exception", &env);
  }
};

struct ServerRecorder : TAVServerInterceptor, Recorder {
  using Recorder::Recorder;
  using Request = GIOP::RequestHeader;
  using Reply = GIOP::ReplyHeader;

  // What a plan has the call return, or put in the target's place.
  static inline IOP::IOR* forward = nullptr;
  static inline CORBA_Object* new_target = nullptr;
  static inline CORBA_MarshalInBuffer* new_arguments = nullptr;
  /// Added to the number that ends the reply, in a copy.
  static inline CORBA::Long surcharge = 0;

  IOP::IOR* locate(unsigned long, CORBA_OctetSequence*, TAVClosure&) override {
    note("locate");
    return std::exchange(forward, nullptr);
  }
  void locate_succeeded(unsigned long, TAVClosure&) override { note("here"); }
  void locate_forwarded(unsigned long, IOP::IOR&, TAVClosure&) override { note("forwarded"); }
  IOP::IOR* locate_failed(unsigned long, CORBA_OctetSequence*, TAVClosure&) override {
    note("locate_failed");
    return std::exchange(forward, nullptr);
  }
  CORBA_MarshalInBuffer* receive_request(Request&, CORBA_Object*& target, CORBA_MarshalInBuffer*,
                                         TAVClosure&) override {
    note("receive_request");
    if (new_target) target = std::exchange(new_target, nullptr);
    return std::exchange(new_arguments, nullptr);
  }
  void prepare_reply(const Request&, Reply&, CORBA_Object*, TAVClosure&) override {
    note("prepare_reply");
  }
  CORBA_MarshalOutBuffer* send_reply(const Request&, const Reply&, CORBA_Object*,
                                     CORBA_MarshalOutBuffer* buffer, CORBA_Environment& env,
                                     TAVClosure&) override {
    note("send_reply", &env);
    if (surcharge == 0) return nullptr;
    CORBA::Long number = 0;
    const auto head = static_cast<unsigned>(buffer->length() - sizeof number);
    std::memcpy(&number, buffer->buffer() + head, sizeof number);
    auto* copy = new CORBA_MarshalOutBuffer;
    copy->put(buffer->buffer(), head) << number + std::exchange(surcharge, 0);
    return copy;
  }
  void send_reply_failed(const Request&, const Reply&, CORBA_Object*, const CORBA_Exception&,
                         TAVClosure&) override {
    note("send_reply_failed");
  }
  void request_completed(const Request&, CORBA_Object*, TAVClosure&) override { note("completed"); }
  void exception_occurred(const Request&, CORBA_Environment& env, TAVClosure&) override {
    note("exception", &env);
  }
  void shutdown(ShutdownReason reason) override { note(reason == 0 ? "lost" : "evicted"); }
};

/// A member of a factory chain for as long as it lives.
struct ClientRecorders : TAVClientInterceptorFactory {
  explicit ClientRecorders(const char* called) : name(called) {
    TAVChainClientIntercepFactory::add(this);
  }
  ~ClientRecorders() override { TAVChainClientIntercepFactory::remove(this); }
  TAVClientInterceptor* create(CORBA_Object*) override { return new ClientRecorder(name); }
  const char* name;
};

struct ServerRecorders : TAVServerInterceptorFactory {
  explicit ServerRecorders(const char* called) : name(called) {
    TAVChainServerIntercepFactory::add(this);
  }
  ~ServerRecorders() override { TAVChainServerIntercepFactory::remove(this); }
  TAVServerInterceptor* create(int, const IOP::TaggedProfile& profile) override {
    peer = profile;
    return new ServerRecorder(name);
  }
  const char* name;
  IOP::TaggedProfile peer;
};

}  // namespace probe
