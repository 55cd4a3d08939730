#include "orblib/base/src/process/host.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <string_view>

namespace {

constexpr const char* kUndecided = "undecided.invalid";
int undecided_lookups = 0;

}  // namespace

/// Stands before the system's, and answers for one name as a host without a resolver does.
hostent* gethostbyname(const char* name) {
  if (name != std::string_view(kUndecided)) {
    return reinterpret_cast<decltype(&gethostbyname)>(::dlsym(RTLD_NEXT, "gethostbyname"))(name);
  }
  ++undecided_lookups;
  h_errno = TRY_AGAIN;
  return nullptr;
}

TEST(Host, ALookUpThatIsToldToTryAgainEndsAfterThreeTries) {
  EXPECT_FALSE(base::resolve_host(kUndecided));
  EXPECT_EQ(undecided_lookups, 3);
}
