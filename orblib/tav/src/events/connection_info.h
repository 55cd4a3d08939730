#pragma once

#include "orblib/tav/src/events/handlers.h"
#include "orblib/tav/src/iop/iop.h"

/// Describes a client's connection: the server as `ior` gives it or, when that has no IIOP profile,
/// this host.
void TAVEXT_conn_info(const IOP::IOR& ior, int fd, TAV_EXT::ConnectionInfo& info);

namespace tav {

/// Describes a connection by its transport's profile. An unknown transport has no host name.
TAV_EXT::ConnectionInfo describe_connection(const IOP::TaggedProfile& profile, int fd);

}  // namespace tav
