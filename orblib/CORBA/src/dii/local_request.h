#pragma once

#include "orblib/CORBA/src/dii/proxy_request.h"

/// A request to a servant of this process. It runs the skeleton straight on the marshalled
/// arguments: there is no message, and no interceptor sees it.
class TAVLocalRequest : public TAVRequest {
 public:
  using TAVRequest::TAVRequest;

  CORBA::Status _invoke(CORBA::Boolean response_expected) override;

  /// Only marshals the arguments.
  CORBA::Status send_deferred() override;
  /// Runs the call, unless a poll has.
  CORBA::Status get_response() override;
  /// Runs the call and stores its outcome, so the answer is always true.
  CORBA::Boolean poll_response() override;

 private:
  bool is_ready() override { return true; }

  CORBA_MarshalOutBuffer_var marshal_arguments(bool response_expected);
  void run(const CORBA_MarshalOutBuffer_var& arguments);

  /// The arguments of a deferred call that has not run.
  CORBA_MarshalOutBuffer_var _deferred;
};
