#include "orblib/CORBA/src/basic/portable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/files.h"

namespace {

TEST(Portable, FindsACommandAlongThePathWithinItsRoom) {
  const test::TempDir without;
  const test::TempDir with;
  const std::string command = with.write("some-command", "");
  char result[TAVPortable::kPathSize];
  for (const char* separator : {":", "::", " ", ";"}) {
    ::setenv("PATH", (without.path() + separator + with.path()).c_str(), 1);
    EXPECT_TRUE(TAVPortable::vwhence("some-command", result));
    EXPECT_EQ(result, command);
  }

  char too_small[8];
  EXPECT_FALSE(TAVPortable::vwhence("some-command", too_small));
  EXPECT_STREQ(too_small, "");

  ::unsetenv("PATH");
  EXPECT_FALSE(TAVPortable::vwhence("some-command", result));
  EXPECT_STREQ(result, "");
  EXPECT_TRUE(TAVPortable::vwhence(command.c_str(), &result[0]));
  EXPECT_EQ(result, command);
}

}  // namespace
