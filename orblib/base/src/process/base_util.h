#pragma once

/// What the agent client and its login record need to know of this process and its system.
class BaseUtil {
 public:
  /// The value of an environment variable, or null. The text belongs to the environment.
  static const char* GetProperty(const char* name);

  /// The login name, or "Unix User" when there is none. Every call gives the same pointer.
  static const char* user_name();

  static int getpid();

  /// The system's major and minor version, in an array that the caller frees with `delete[]`; a
  /// number that the version text lacks is 0. Null, with a message, when there is no such text.
  static int* get_sysversion();
};
