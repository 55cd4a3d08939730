#include <cstring>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "bench/figures.h"
#include "orblib/corba.h"

namespace bench {
namespace {

constexpr std::size_t kBytes = std::size_t{1} << 20;
constexpr unsigned int kCount = kBytes / sizeof(CORBA::Long);

/// Keeps the compiler from dropping a copy that nothing seems to read.
void copy(void* to, const void* from) {
  std::memcpy(to, from, kBytes);
  asm volatile("" : : "r"(to) : "memory");
}

}  // namespace

Figure array_of_longs() {
  constexpr int kRounds = 1001;
  constexpr int kRepeats = 4;
  std::vector<CORBA::Long> sent(kCount);
  std::vector<CORBA::Long> received(kCount);
  std::iota(sent.begin(), sent.end(), 0);
  CORBA_MarshalOutBuffer out(kBytes);

  const auto marshal = [&] {
    out.reset();
    out.put(sent.data(), kCount);
    CORBA_MarshalInBuffer in(static_cast<const void*>(out.buffer()), out.length());
    in.get(received.data(), kCount);
  };
  // Through the same storage, so that neither has the better alignment.
  const auto copy_twice = [&] {
    copy(out.buffer(), sent.data());
    copy(received.data(), out.buffer());
  };
  marshal();
  if (received != sent) throw std::runtime_error("the longs came back changed");
  return {compare(kRounds, timing(kRepeats, marshal), timing(kRepeats, copy_twice))};
}

}  // namespace bench
