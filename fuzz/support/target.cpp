/*
 * Hands the bytes of each run to the target's run as a view that copies nothing, so they must
 * outlive the call.
 */
#include "fuzz/support/target.h"

#include <algorithm>

#include "orblib/tav/src/core/orb_factory.h"
#include "tests/support/isolation.h"

namespace fuzz {

// Empty input gives 0. Bytes below '0' wrap: a newline is 10 - 48, or 218 as an unsigned char, and
// 218 % 8 is 2. `count` must not be 0.
unsigned Input::choice(unsigned count) {
  if (empty()) return 0;
  const auto number = static_cast<unsigned char>(_rest.front() - '0');
  _rest.remove_prefix(1);
  return number % count;
}

std::string_view Input::part() {
  constexpr std::string_view kSeparator = "\n--\n";
  const std::string_view first = _rest.substr(0, _rest.find(kSeparator));
  // The last part has no separator behind it, and removing more than is left would be undefined.
  _rest.remove_prefix(std::min(_rest.size(), first.size() + kSeparator.size()));
  return first;
}

void choose_settings(Input& input) {
  // All three switches are assigned on every call, so none carries over from an earlier run. '5'
  // sets the first and the third.
  const unsigned switches = input.choice(8);
  TAVORBFactory::dii_compat = (switches & 1) != 0;
  TAVORBFactory::stream_null_string = (switches & 2) != 0;
  TAVORBFactory::back_compat = (switches & 4) != 0;
}

}  // namespace fuzz

int LLVMFuzzerInitialize(int*, char***) {
  // Made before set_up and, being static, kept until the process exits.
  static const test::Isolation isolation;
  fuzz::set_up();
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::run(fuzz::Input({reinterpret_cast<const char*>(data), size}));
  return 0;
}
