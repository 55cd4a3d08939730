/*
 * Checks that a counted object dies with its last holder, and that a list removes one match at a
 * time and stops on a bad index.
 */
#include <gmock/gmock.h>

#include "orblib/tav/src/containers/resource.h"
#include "orblib/tav/src/containers/var.h"
#include "orblib/tav/src/containers/vlist.h"

namespace {

struct Tracked : TAVResource {
  explicit Tracked(bool& gone) : gone(gone) {}
  ~Tracked() override { gone = true; }
  // Refers to a flag of the test, which must outlive the object.
  bool& gone;
};

TEST(Resource, LivesUntilItsLastHolderLetsGo) {
  bool gone = false;
  TAV_var<Tracked> first = new Tracked(gone);
  {
    const auto second = TAV_var<Tracked>::share(first.get());
    first = nullptr;
    EXPECT_FALSE(gone);
  }
  EXPECT_TRUE(gone);
}

TEST(List, RemovesOnlyTheFirstMatchAndChecksItsIndex) {
  TAVList<int> list;
  for (const int value : {1, 2, 1, 3}) list.add(value);
  list.remove(1);
  list.remove(9);
  EXPECT_THAT(std::vector(list.begin(), list.end()), testing::ElementsAre(2, 1, 3));
  // Three entries are left, so 3 is the first index out of range.
  EXPECT_DEATH(list[3], "i < _count");
}

}  // namespace
