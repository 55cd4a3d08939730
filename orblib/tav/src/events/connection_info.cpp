#include "orblib/tav/src/events/connection_info.h"

#include "orblib/tav/src/iop/util.h"

namespace {

TAV_EXT::ConnectionInfo within_this_host(int fd) { return {TAVUtil::ip_addr(nullptr), 0, fd}; }

}  // namespace

void TAVEXT_conn_info(const IOP::IOR& ior, int fd, TAV_EXT::ConnectionInfo& info) {
  for (const IOP::TaggedProfile& profile : ior.profiles) {
    if (profile.tag == IOP::TAG_INTERNET_IOP) {
      info = tav::describe_connection(profile, fd);
      return;
    }
  }
  info = within_this_host(fd);
}

TAV_EXT::ConnectionInfo tav::describe_connection(const IOP::TaggedProfile& profile, int fd) {
  if (profile.tag == IOP::TAG_LOCAL_IPC_IOP) return within_this_host(fd);
  if (profile.tag != IOP::TAG_INTERNET_IOP) return {nullptr, 0, fd};
  const IIOP::ProfileBody body = IIOP::body_of(profile);
  return {body.host, body.port, fd};
}
