#include "tests/agent/client.h"

namespace test {
namespace {

class Listings : public Client {
 protected:
  /// The number of names; the status when there is no set.
  static int names(bool all) {
    int status = 1;
    const base::Ref listing(user().allNames(status, all));
    if (!listing) return status;
    EXPECT_EQ(status, 0);
    return static_cast<int>(listing->size());
  }

  Agent near{"127.0.0.1", {"127.0.0.2", "127.0.0.3"}};
  Agent second{"127.0.0.2"};
  Agent third{"127.0.0.3"};
};

TEST_F(Listings, MergeWhatEveryAgentHolds) {
  constexpr int kEach = 700;
  int port = 0;
  for (Agent* agent : {&near, &second, &third}) {
    agent->add("shared", 4, "127.0.0.1", ++port);
    for (int i = 0; i < kEach; ++i) agent->add(std::to_string(port) + "-" + std::to_string(i));
  }
  EXPECT_EQ(names(false), kEach + 1);
  EXPECT_EQ(names(true), 3 * kEach + 1);
  int status = 1;
  EXPECT_EQ(base::Ref(user().allProviders(name("shared"), status, true))->size(), 3U);
}

TEST_F(Listings, AreSpoiltOnlyByTheConnectedAgent) {
  near.add("a");
  second.ask("stop-listings");
  third.kill();
  EXPECT_EQ(names(true), 1);
  near.ask("stop-listings");
  EXPECT_EQ(names(true), -999);
}

}  // namespace
}  // namespace test
