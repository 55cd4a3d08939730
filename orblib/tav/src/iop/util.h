#pragma once

#include <sys/time.h>

#include <cstdint>

struct TAVSysVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
};

/// The ORB's free-standing functions. Strings that they return are the caller's, to be freed with
/// `CORBA::string_free`.
class TAVUtil {
 public:
  // Exit handlers

  /// Has `handler` run when the process exits, before every handler registered earlier.
  static void atexit(void (*handler)());
  /// Runs the exit handlers now. They run only once in a process.
  static void shutdown();

  // Time

  static void gettimeofday(timeval& now);
  /// `to` minus `from`.
  static timeval elapsed(const timeval& from, const timeval& to);
  /// Negative, 0 or positive as `a` is before, at or after `b`.
  static int compare_time(const timeval& a, const timeval& b);
  /// Waits without running the dispatcher. A signal ends the wait early.
  static void sleep(unsigned long milliseconds);

  // The process

  static int process_id();
  static long max_fds();
  /// Whether `fd` is the highest descriptor that the process may have.
  static bool max_fd_reached(int fd);
  /// False, with `version` untouched, when the system won't tell.
  static bool get_sysversion(TAVSysVersion& version);

  // Interface names

  /// "IDL:Mod/Iface:1.0" gives "Mod::Iface"; an id without "IDL:" gives the empty string.
  static char* repid_to_ifname(const char* repid);
  /// "Mod::Iface" gives "IDL:Mod/Iface:1.0".
  static char* ifname_to_repid(const char* name);
};
