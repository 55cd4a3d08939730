#include <gmock/gmock.h>

#include "tests/support/isolation.h"

int main(int argc, char** argv) {
  const test::Isolation isolation;
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
