#pragma once

#include "orblib/CORBA/src/basic/string_sequence.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/tav/src/core/invalid_name.h"
#include "orblib/tav/src/settings/bind_options.h"

class CORBA_BOA;
class CORBA_Context;
class CORBA_Environment;
class CORBA_NamedValue;
class CORBA_NVList;
class CORBA_Object;
class CORBA_OperationDef;
class CORBA_Request;
class CORBA_RequestSeq;
class CORBA_TypeCode;

/// The ORB as applications see it. It belongs to the runtime: nobody releases it.
class CORBA_ORB {
 public:
  virtual ~CORBA_ORB() = default;

  /// The adapter of the kind `boa_id` (null: the value of "-OAid", else "TSingle"), made on first
  /// use; null for an unknown kind. Takes the "-OA" words out of the arguments.
  virtual CORBA_BOA* BOA_init(int& argc, char* const* argv, const char* boa_id = nullptr) = 0;

  /// The names that `resolve_initial_references` knows, in a sequence that the caller owns.
  virtual CORBA_StringSequence* list_initial_services();
  /// Raises CORBA_ORB_InvalidName for an unknown name.
  virtual CORBA_Object* resolve_initial_references(const char* name);

  /// The "IOR:" string of a reference, nil included, for the caller to free.
  virtual char* object_to_string(CORBA_Object* object) = 0;
  /// Nil, the servant that the string names, or a proxy that connects at its first request.
  /// Raises CORBA_INV_OBJREF for a malformed string.
  virtual CORBA_Object* string_to_object(const char* text) = 0;

  /// A new reference to an object found by interface (name or repository id) and, where given,
  /// object name and host. Unless the options defer it, connects at once and raises
  /// CORBA_NO_IMPLEMENT when there is no such object.
  virtual CORBA_Object* bind(const char* interface_name, const char* object_name = nullptr,
                             const char* host = nullptr,
                             const CORBA_BindOptions* options = nullptr) = 0;

  /// Stores a new, empty environment, the caller's, in `environment`.
  virtual void create_environment(CORBA_Environment*& environment) = 0;

  /// The limit on outgoing connections; 0 means none.
  virtual void connection_max(CORBA::ULong limit) = 0;
  virtual CORBA::ULong connection_max() = 0;
  /// The outgoing connections, in use or idle.
  virtual CORBA::ULong connection_count() = 0;
  /// For how many seconds an idle connection is kept.
  virtual void connection_max_idle(CORBA::ULong seconds) = 0;

  /// Shuts every adapter down and closes the agent client, which ends `impl_is_ready`.
  static void shutdown();

  // Dynamic invocation (CORBA/src/dii). What is stored in an argument is the caller's to release;
  // what the argument held before is not released. A `long` result is always 1.

  /// A list of `count` nameless items without type or flags.
  static long create_list(long count, CORBA_NVList*& list);
  /// A list with the name, type and mode of each parameter of `operation`, which is asked for them.
  /// A nil `operation` or an unknown mode raises CORBA_BAD_PARAM.
  static long create_operation_list(CORBA_OperationDef* operation, CORBA_NVList*& list);
  static long create_named_value(CORBA_NamedValue*& named);
  /// The one default context of the process.
  static long get_default_context(CORBA_Context*& context);

  /// Both send in order and stop at the first failure. An empty slot raises CORBA_BAD_PARAM before
  /// anything is sent. The deferred form runs the dispatcher briefly after each request.
  static long send_multiple_requests_deferred(const CORBA_RequestSeq& requests);
  static long send_multiple_requests_oneway(const CORBA_RequestSeq& requests);

  /// Whether any deferred request has its answer. Does not wait.
  static CORBA::Boolean poll_next_response();
  /// Runs the dispatcher until a deferred request has its answer, and collects that. False, and a
  /// null `request`, when none is outstanding.
  static CORBA::Boolean get_next_response(CORBA_Request*& request);

  /// The type of CORBA_ORB_InvalidName.
  static CORBA_TypeCode* const _tc_InvalidName;
  static CORBA_TypeCode* _tc_InvalidName_get();
};

using CORBA_ORB_ptr = CORBA_ORB*;

namespace CORBA {

using ORB = CORBA_ORB;
using ORB_ptr = CORBA_ORB_ptr;

/// The ORB of the kind `orb_id` (null: the value of "-ORBid", else "ORB"), made on first use; null
/// for an unknown kind. Takes the "-ORB" words out of the arguments and runs the start-up hooks.
/// The first call also lets SIGINT and SIGTERM end the process with status 0, unless the
/// application has set their disposition.
CORBA_ORB* ORB_init(int& argc, char* const* argv, const char* orb_id = nullptr);

}  // namespace CORBA
