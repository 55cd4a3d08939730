#pragma once

#include <sys/time.h>

#include <concepts>
#include <cstddef>

#include "orblib/CORBA/src/basic/types.h"

/// The few services of the operating system that the ORB reaches through one class.
class TAVPortable {
 public:
  /// The room that `vwhence` expects behind a bare pointer: the longest path that can exist.
  static constexpr std::size_t kPathSize = 4096;

  /// Returns the seconds left when a signal cut the sleep short.
  static unsigned int vsleep(unsigned long seconds);

  /// Compares as `strcmp` does, ignoring letter case.
  static int vstricmp(const char* a, const char* b);

  static int vgettimeofday(timeval* time);

  /// Sends SIGKILL, and reports a failure on standard error.
  static void vkill(long pid);

  static int vGetErrorNo();

  /// The text of `errno`, for the caller to free with `CORBA::string_free`.
  static char* _get_error_str();

  /// Whether a file or directory can be reached under `path`.
  static CORBA::Boolean vFileExists(const char* path);

  /// Looks for `name` as it stands, then along PATH, and stores the path found in the `size` bytes
  /// of `result`. When there is none, or it does not fit, answers false and stores an empty string.
  static CORBA::Boolean vwhence(const char* name, char* result, std::size_t size);

  template <std::size_t Size>
  static CORBA::Boolean vwhence(const char* name, char (&result)[Size]) {
    return vwhence(name, result, Size);
  }

  template <std::same_as<char*> Pointer>
  static CORBA::Boolean vwhence(const char* name, const Pointer& result) {
    return vwhence(name, result, kPathSize);
  }

  /// The value of an environment variable, or null.
  static const char* get_property(const char* name);
};
