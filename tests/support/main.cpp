#include <gmock/gmock.h>

#include "orblib/base/src/net/address.h"
#include "tests/support/isolation.h"

int main(int argc, char** argv) {
  const test::Isolation isolation;
  // Where this host's name has no address, the runtime says so once, when it first needs its own
  // address. Saying it now keeps it out of the output that the cases capture.
  static_cast<void>(DSAddr(0));
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
