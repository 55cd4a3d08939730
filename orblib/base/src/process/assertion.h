#pragma once

namespace base {

/// Prints the failed condition with its place on standard error and aborts the process.
[[noreturn]] void assertion_failed(const char* condition, const char* file, int line);

}  // namespace base

/// Checks an internal invariant, in every kind of build. Never for what a peer sent.
#define TAV_ASSERT(condition) \
  ((condition) ? void() : ::base::assertion_failed(#condition, __FILE_NAME__, __LINE__))
