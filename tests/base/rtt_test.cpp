#include "orblib/base/src/net/rtt.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

TEST(RoundTrip, BacksOffAndKeepsTheTimeOutThatWorkedForOneExchange) {
  KSrtt estimator;
  for (const int expected : {3, 6, 20, 20, 20}) {
    EXPECT_EQ(estimator.start(), expected);
    ++estimator.retransmissions;
  }
  estimator.stop();
  estimator.retransmissions = 0;
  EXPECT_EQ(estimator.start(), 20);
  EXPECT_EQ(estimator.start(), 3);

  std::ostringstream text;
  estimator.printOn(text);
  EXPECT_EQ(text.str(), " rtt = 0, srtt = 0, rttdev = 1.5, currto = 3\n");
}

TEST(RoundTrip, SmoothsWhatItMeasuresWithinBounds) {
  KSrtt estimator;
  estimator.srtt = 1000;
  EXPECT_EQ(estimator.start(), KSrtt::RXTMAX);
  estimator.stop();
  const float error = 1000 - estimator.rtt;
  EXPECT_FLOAT_EQ(estimator.srtt, 1000 - error / 8);
  EXPECT_FLOAT_EQ(estimator.rttdev, 1.5F + (error - 1.5F) / 4);

  estimator.init();
  estimator.stop();
  EXPECT_LT(estimator.rtt, 3600) << "timed from the start of the exchange, not of the epoch";

  estimator.init();
  estimator.rttdev = 0;
  EXPECT_EQ(estimator.start(), KSrtt::RXTMIN);
}

}  // namespace
