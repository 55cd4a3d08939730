#pragma once

#include <cstdint>

namespace base {

/// The process-wide switches and sizes that `CORBA::ORB_init` copies from the "-ORB" words. The
/// upper layers know them as the static members of `TAVGlobalTable`.
class Settings {
 public:
  /// Whether the locator remembers the agents' answers.
  static unsigned char cache_dsquery() { return _cache_dsquery; }
  static void cache_dsquery(unsigned char on) { _cache_dsquery = on; }

  static unsigned char tcp_no_delay() { return _tcp_no_delay; }
  static void tcp_no_delay(unsigned char on) { _tcp_no_delay = on; }

  /// The agents' UDP port; 0 when none was chosen.
  static unsigned short agent_port() { return _agent_port; }
  static void agent_port(unsigned short port) { _agent_port = port; }

  /// Socket buffer sizes. 0 leaves the system's size, and any size above 65535 is stored as 0.
  static unsigned long so_sndbuf() { return _so_sndbuf; }
  static void so_sndbuf(unsigned long bytes) { _so_sndbuf = buffer_size(bytes); }
  static unsigned long so_rcvbuf() { return _so_rcvbuf; }
  static void so_rcvbuf(unsigned long bytes) { _so_rcvbuf = buffer_size(bytes); }

  static constexpr std::uint32_t default_conn_max() { return 1024; }
  static constexpr std::uint32_t default_conn_maxidle() { return 0; }
  static constexpr std::uint32_t default_threadmax() { return 0; }
  static constexpr std::uint32_t default_threadmaxidle() { return 300; }
  static constexpr std::uint32_t default_threadstacksize() { return 0; }
  static constexpr std::uint32_t default_sendbufsize() { return 0; }
  static constexpr std::uint32_t default_rcvbufsize() { return 0; }
  static constexpr std::uint32_t default_shmsize() { return 4096; }

 private:
  static constexpr unsigned long kLargestBuffer = 65535;
  static unsigned long buffer_size(unsigned long bytes) {
    return bytes <= kLargestBuffer ? bytes : 0;
  }

  static inline unsigned char _cache_dsquery = 1;
  static inline unsigned char _tcp_no_delay = 0;
  static inline unsigned short _agent_port = 0;
  static inline unsigned long _so_sndbuf = 0;
  static inline unsigned long _so_rcvbuf = 0;
};

}  // namespace base
