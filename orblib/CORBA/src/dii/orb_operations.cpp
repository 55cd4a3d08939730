// The members of CORBA_ORB that serve dynamic invocation.
#include "orblib/CORBA/src/dii/proxy_request.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

/// How long replies and other input are awaited between the sends of a deferred batch.
constexpr long kPauseMicroseconds = 10;

/// A copy of the batch, since a handler that runs between two sends may change the caller's.
CORBA_RequestSeq checked_copy(const CORBA_RequestSeq& requests) {
  for (const CORBA_Request* request : requests) {
    if (!request) throw CORBA_BAD_PARAM();
  }
  return requests;
}

}  // namespace

long CORBA_ORB::create_list(long count, CORBA_NVList*& list) {
  const auto items = static_cast<CORBA::ULong>(count > 0 ? count : 0);
  CORBA_NVList_var created = new CORBA_NVList(items, TAVORBFactory::dii_compat);
  while (created->count() < items) created->_append("", new CORBA_Any, 0);
  list = created._retn();
  return idl::kDone;
}

long CORBA_ORB::create_named_value(CORBA_NamedValue*& named) {
  named = new CORBA_NamedValue(TAVORBFactory::dii_compat);
  return idl::kDone;
}

long CORBA_ORB::get_default_context(CORBA_Context*& context) {
  CORBA_Context*& shared = TAVGlobalTable::instance()->default_context;
  if (!shared) shared = new CORBA_Context;
  context = CORBA_Context::_duplicate(shared);
  return idl::kDone;
}

long CORBA_ORB::send_multiple_requests_deferred(const CORBA_RequestSeq& requests) {
  for (CORBA_Request* request : checked_copy(requests)) {
    request->send_deferred();
    TAVRequest::serve_replies({0, kPauseMicroseconds});
  }
  return idl::kDone;
}

long CORBA_ORB::send_multiple_requests_oneway(const CORBA_RequestSeq& requests) {
  for (CORBA_Request* request : checked_copy(requests)) request->_invoke(false);
  return idl::kDone;
}

CORBA::Boolean CORBA_ORB::poll_next_response() { return TAVRequest::poll_next_response(); }

CORBA::Boolean CORBA_ORB::get_next_response(CORBA_Request*& request) {
  return TAVRequest::get_next_response(request);
}
