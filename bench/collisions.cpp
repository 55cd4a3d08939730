// Reading a listing of names from an agent, when the names share one hash.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "bench/figures.h"
#include "orblib/base/src/agent/name.h"
#include "orblib/base/src/collections/set.h"
#include "orblib/base/src/streams/ipc_stream.h"
#include "tests/support/collisions.h"

namespace bench {
namespace {

constexpr unsigned int kNames = 20'000;
constexpr const char* kPrefix = "127.0.0.5_IDL:Many:1.0_";

/// The set of names as it travels.
std::string encoded_names(std::string (*text)(std::size_t)) {
  DSSet names(kNames);
  for (unsigned int n = 0; n < kNames; ++n) {
    names.add(*base::make_ref<DSName>((kPrefix + text(n)).c_str(), DS_ARG_NAME, DS_SVC_PROVIDER));
  }
  KSipcbuf bytes(1024, 0);
  KSipcstream out(&bytes);
  out << &names;
  return {bytes.written().data(), bytes.written().size()};
}

/// A sampler of reading those bytes into a set again.
Sampler reading(std::string (*text)(std::size_t)) {
  const std::string bytes = encoded_names(text);
  return timing(1, [bytes] {
    KSipcbuf input(0, static_cast<int>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), input.read_space().begin());
    input.received(bytes.size());
    KSipcstream in(&input);
    if (in.read_counted<DSSet>()->size() != kNames) throw std::runtime_error("names were lost");
  });
}

}  // namespace

Figure reading_colliding_names() {
  constexpr int kRounds = 5;
  return {compare(kRounds, reading(test::colliding_text), reading(test::distinct_text))};
}

}  // namespace bench
