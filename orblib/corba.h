// The one header that an application includes.
#pragma once

// Without this, an older standard would meet each of the headers below with its own errors.
#if __cplusplus < 202002L
#error "orblib needs C++20: compile with -std=c++20 or later"
#else

// Data: the basic types, strings, sequences and exceptions.
#include "orblib/CORBA/src/basic/code_sets.h"
#include "orblib/CORBA/src/basic/implementation_def.h"
#include "orblib/CORBA/src/basic/octet_sequence.h"
#include "orblib/CORBA/src/basic/portable.h"
#include "orblib/CORBA/src/basic/repository_id.h"
#include "orblib/CORBA/src/basic/single_values.h"
#include "orblib/CORBA/src/basic/string_sequence.h"
#include "orblib/CORBA/src/basic/string_var.h"
#include "orblib/CORBA/src/basic/types.h"
#include "orblib/CORBA/src/exceptions/environment.h"
#include "orblib/CORBA/src/exceptions/system_exceptions.h"
#include "orblib/CORBA/src/exceptions/user_exception.h"

// Objects, and the templates that interfaces, stubs and skeletons are made of.
#include "orblib/CORBA/src/idl/interface.h"
#include "orblib/CORBA/src/idl/invoke.h"
#include "orblib/CORBA/src/idl/skeleton.h"
#include "orblib/CORBA/src/object/current.h"
#include "orblib/CORBA/src/object/object.h"
#include "orblib/CORBA/src/object/object_impl.h"
#include "orblib/tav/src/stub/stub_info.h"

// The ORB: start-up, settings, initial references and loaded libraries.
#include "orblib/tav/src/core/corba_orb.h"
#include "orblib/tav/src/core/init_hook.h"
#include "orblib/tav/src/core/orb.h"
#include "orblib/tav/src/core/orb_factory.h"
#include "orblib/tav/src/core/resolver.h"
#include "orblib/tav/src/core/type_record.h"
#include "orblib/tav/src/loader/load_library.h"
#include "orblib/tav/src/settings/global_table.h"

// Serving objects: adapters and activators.
#include "orblib/tav/src/adapter/activator.h"
#include "orblib/tav/src/adapter/activator_helper.h"
#include "orblib/tav/src/adapter/iiop_adapter_factory.h"
#include "orblib/tav/src/adapter/simple_adapter.h"
#include "orblib/tav/src/adapter/skel_info.h"

// Finding objects: the locator, the location service and the activation daemon.
#include "orblib/locservice/src/agent_impl.h"
#include "orblib/locservice/src/options.h"
#include "orblib/locservice/src/resolver.h"
#include "orblib/locservice/src/trigger_handler.h"
#include "orblib/oad/src/oad.h"
#include "orblib/tav/src/locator/location.h"

// Watching calls: interceptors and event handlers.
#include "orblib/tav/src/events/client_events.h"
#include "orblib/tav/src/events/connection_info.h"
#include "orblib/tav/src/events/registry.h"
#include "orblib/tav/src/events/server_events.h"
#include "orblib/tav/src/interceptors/chains.h"
#include "orblib/tav/src/interceptors/closure_list.h"

// Types known only at run time: TypeCodes and Anys.
#include "orblib/CORBA/src/any/any.h"
#include "orblib/CORBA/src/any/operators.h"
#include "orblib/CORBA/src/any/sequences.h"
#include "orblib/CORBA/src/any/unknown_user_exception.h"
#include "orblib/CORBA/src/typecode/ir_object.h"
#include "orblib/CORBA/src/typecode/members.h"
#include "orblib/CORBA/src/typecode/predefined.h"
#include "orblib/CORBA/src/typecode/typecode.h"

// Dynamic invocation.
#include "orblib/CORBA/src/dii/context.h"
#include "orblib/CORBA/src/dii/local_request.h"
#include "orblib/CORBA/src/dii/nv_list.h"
#include "orblib/CORBA/src/dii/orb_exceptions.h"
#include "orblib/CORBA/src/dii/proxy_request.h"
#include "orblib/CORBA/src/dii/request.h"
#include "orblib/CORBA/src/dii/request_lists.h"

// The client of the Interface Repository.
#include "orblib/CORBA/src/repository/interface_def.h"
#include "orblib/CORBA/src/repository/module_def.h"
#include "orblib/CORBA/src/repository/named_types.h"
#include "orblib/CORBA/src/repository/policy.h"
#include "orblib/CORBA/src/repository/repository.h"

// The wire: CDR, references and keys, GIOP and TCP.
#include "orblib/CORBA/src/cdr/encapsulation.h"
#include "orblib/CORBA/src/cdr/in_buffer.h"
#include "orblib/CORBA/src/cdr/out_buffer.h"
#include "orblib/tav/src/giop/connection_factory.h"
#include "orblib/tav/src/giop/message_buffers.h"
#include "orblib/tav/src/iop/giop.h"
#include "orblib/tav/src/iop/iiop.h"
#include "orblib/tav/src/iop/iop.h"
#include "orblib/tav/src/iop/liop.h"
#include "orblib/tav/src/iop/object_id.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/transport/tcp_connection.h"

// The ORB's containers and reference counts.
#include "orblib/tav/src/containers/dictionary.h"
#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/containers/unique_id.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/containers/vlist.h"

// The agent client, and the object streams, collections and sockets under it.
#include "orblib/base/src/agent/agent_message.h"
#include "orblib/base/src/agent/user.h"
#include "orblib/base/src/collections/dictionary.h"
#include "orblib/base/src/collections/ordered_collection.h"
#include "orblib/base/src/collections/wrapper.h"
#include "orblib/base/src/net/address.h"
#include "orblib/base/src/net/rtt.h"
#include "orblib/base/src/net/tcp_stream.h"
#include "orblib/base/src/net/udp_stream.h"
#include "orblib/base/src/object/strings.h"
#include "orblib/base/src/object/type_dict.h"
#include "orblib/base/src/process/base_util.h"
#include "orblib/base/src/streams/ipc_stream.h"

// The event loop.
#include "orblib/dispatch/src/dispatcher.h"

#endif
