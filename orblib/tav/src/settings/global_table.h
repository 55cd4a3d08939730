#pragma once

#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/base/src/process/settings.h"
#include "orblib/tav/src/settings/bind_options.h"
#include "orblib/tav/src/settings/property_list.h"

class CORBA_Context;
class CORBA_Object;
class TAVAdapter;
class TAVGIOPConn;
class TAVMarshalInBuffer;
class TAVMarshalOutBuffer;

/// The state that the ORB keeps once for a process. Its users read and write the fields directly.
class TAVGlobalTable : public TAVPropertyList, public base::Settings {
 public:
  /// Gives up its references to the cached buffers.
  ~TAVGlobalTable() override;

  /// Made on first use and never destroyed, so exit handlers and static objects may use it.
  static TAVGlobalTable* instance();

  /// A copy of the default principal, which the caller releases; null when there is none.
  static CORBA_OctetSequence* default_principal();

  /// The principal that a new proxy starts with; one reference is held.
  static inline CORBA_OctetSequence* _principal = nullptr;
  /// The bind options that a new proxy starts with.
  static inline CORBA_BindOptions _bindOptions;

  CORBA_Environment environment;
  /// A value of `CORBA_BOA::scope`: whether servants made now are announced to the agents.
  int registration_scope = 0;

  // The request being served. Whoever sets these keeps the objects alive and puts back what was
  // there before.
  CORBA_OctetSequence* current_principal = nullptr;
  CORBA_Object* current_implementation = nullptr;
  TAVAdapter* adapter = nullptr;
  TAVGIOPConn* client_info = nullptr;
  /// Whether the GIOP server fills in the request being served.
  bool request_context = true;

  /// Waiting for a reply serves no other descriptor or timer.
  bool no_callback = false;
  /// The most waits for replies that may be nested while they serve requests. A servant's wait for
  /// its own reply may serve the next request, whose servant may wait in turn; a wait that would
  /// nest deeper serves only the connections that it waits on, as with `no_callback`.
  int callback_depth = kCallbackDepth;
  static constexpr int kCallbackDepth = 32;

  // One reference to each is held.
  TAVMarshalInBuffer* cached_in_buffer = nullptr;
  TAVMarshalOutBuffer* cached_out_buffer = nullptr;
  CORBA_Context* default_context = nullptr;
};
