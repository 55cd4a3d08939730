#include "orblib/base/src/net/rtt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace {

constexpr double kMicroseconds = 1'000'000.0;
constexpr double kRoundTripGain = 0.125;
constexpr double kDeviationGain = 0.25;

void read_clock(timeval& time, const char* complaint) {
  if (::gettimeofday(&time, nullptr) == 0) return;
  std::perror("gettimeofday:");
  std::cerr << complaint;
}

double in_microseconds(timeval time) {
  return static_cast<double>(time.tv_sec) * kMicroseconds + static_cast<double>(time.tv_usec);
}

}  // namespace

void KSrtt::init() {
  const timeval started = _started;
  *this = KSrtt();
  _started = started;
}

int KSrtt::start() {
  if (retransmissions > 0) {
    const int factor = 1 << std::min(retransmissions, MAXNREXMT);
    return currto = std::min(currto * factor, RXTMAX);
  }
  read_clock(_started, "KSrtt::start: gettimeofday error\n");
  if (_kept_timeout > 0) return currto = std::exchange(_kept_timeout, 0);
  const double estimate = srtt + 2.0 * rttdev + 0.5;
  return currto = static_cast<int>(std::clamp<double>(estimate, RXTMIN, RXTMAX));
}

void KSrtt::stop() {
  if (retransmissions > 0) {
    _kept_timeout = currto;
    return;
  }
  _kept_timeout = 0;
  timeval stopped = _started;
  read_clock(stopped, "KSrtt::stop: gettimeofday error\n");
  rtt = static_cast<float>((in_microseconds(stopped) - in_microseconds(_started)) / kMicroseconds);
  const double error = rtt - srtt;
  srtt = static_cast<float>(srtt + kRoundTripGain * error);
  rttdev = static_cast<float>(rttdev + kDeviationGain * (std::abs(error) - rttdev));
}

std::ostream& KSrtt::printOn(std::ostream& stream) const {
  return stream << " rtt = " << rtt << ", srtt = " << srtt << ", rttdev = " << rttdev
                << ", currto = " << currto << "\n";
}
