/*
 * Checks process-wide helpers against what the system itself reports or against worked values.
 * Exit handlers are tried in child processes, because each case ends its process, and judged by
 * exit code and standard error. The other tests run in the test process, where the socket buffer
 * sizes stay set afterwards.
 */
#include <gmock/gmock.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "orblib/base/src/process/base_util.h"
#include "orblib/tav/src/iop/util.h"
#include "orblib/tav/src/settings/global_table.h"

namespace {

TEST(SystemVersion, IsTheFirstTwoNumbersOfTheRelease) {
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  const std::unique_ptr<int[]> version(BaseUtil::get_sysversion());
  EXPECT_THAT(system.release,
              testing::StartsWith(std::to_string(version[0]) + "." + std::to_string(version[1])));
}

TEST(ExitHandlers, RunOnceAndLastFirstEvenWhenOneExits) {
  const auto live = [](bool by_hand) {
    TAVUtil::atexit([] { std::fputs("first ", stderr); });
    TAVUtil::atexit([] { std::fputs("second ", stderr); });
    // Running the handlers by hand must use them up: the exit that follows may not print the words
    // again, which the anchored patterns would catch.
    if (by_hand) TAVUtil::shutdown();
    std::exit(0);
  };
  EXPECT_EXIT(live(false), testing::ExitedWithCode(0), "^second first $");
  EXPECT_EXIT(live(true), testing::ExitedWithCode(0), "^second first $");

  const auto leave_from_a_handler = [] {
    TAVUtil::atexit([] {
      std::fputs("leaving ", stderr);
      std::exit(3);
    });
    TAVUtil::shutdown();
  };
  EXPECT_EXIT(leave_from_a_handler(), testing::ExitedWithCode(3), "^leaving $");
}

TEST(InterfaceNames, ConvertBothWaysAtAnyLength) {
  const auto name = [](const std::string& id) {
    return std::string(CORBA_String_var(TAVUtil::repid_to_ifname(id.c_str())));
  };
  const std::string lengthy(5000, 'x');
  EXPECT_EQ(name("IDL:Mod/Iface:1.0"), "Mod::Iface");
  // Whatever stands before `IDL:` is skipped and the version may be absent, but without `IDL:` the
  // result is empty.
  EXPECT_EQ(name("xIDL:A"), "A");
  EXPECT_EQ(name("Mod/Iface:1.0"), "");
  EXPECT_EQ(name("IDL:" + lengthy + "/y:1.0"), lengthy + "::y");
  EXPECT_STREQ(CORBA_String_var(TAVUtil::ifname_to_repid("Mod::Iface")), "IDL:Mod/Iface:1.0");
  // Only a double colon becomes a slash; single ones stay, and the version follows them.
  EXPECT_STREQ(CORBA_String_var(TAVUtil::ifname_to_repid("a:b:")), "IDL:a:b::1.0");
}

TEST(Time, BorrowsASecond) {
  // 100000 - 900000 is negative, so a second is borrowed: 12 - 10 - 1 = 1 second and 1100000 -
  // 900000 = 200000 microseconds.
  const timeval span = TAVUtil::elapsed({10, 900000}, {12, 100000});
  EXPECT_EQ(TAVUtil::compare_time(span, {1, 200000}), 0);
  EXPECT_LT(TAVUtil::compare_time(span, {2, 0}), 0);
  EXPECT_GT(TAVUtil::compare_time(span, {1, 199999}), 0);
}

TEST(ProcessFacts, AreTheSystems) {
  utsname system{};
  ASSERT_EQ(::uname(&system), 0);
  TAVSysVersion version;
  ASSERT_TRUE(TAVUtil::get_sysversion(version));
  const std::string numbers = std::to_string(version.major) + "." + std::to_string(version.minor);
  EXPECT_TRUE(std::string(system.release).starts_with(numbers)) << numbers;

  const int limit = ::getdtablesize();
  // Descriptors count from 0, so with a limit of 1024 the highest is 1023.
  EXPECT_TRUE(TAVUtil::max_fd_reached(limit - 1));
  EXPECT_FALSE(TAVUtil::max_fd_reached(limit));
}

TEST(Settings, AnOversizedSocketBufferMeansTheSystemsOwn) {
  TAVGlobalTable::so_sndbuf(65535);
  TAVGlobalTable::so_rcvbuf(65536);
  EXPECT_EQ(TAVGlobalTable::so_sndbuf(), 65535U);
  EXPECT_EQ(TAVGlobalTable::so_rcvbuf(), 0U);
}

}  // namespace
