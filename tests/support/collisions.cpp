#include "tests/support/collisions.h"

namespace test {

namespace {

std::string pairs_for(std::size_t n, const char* one) {
  constexpr int kPairs = 15;
  std::string text;
  for (int pair = kPairs - 1; pair >= 0; --pair) text += (n >> pair & 1) != 0 ? one : "ab";
  return text;
}

}  // namespace

std::string colliding_text(std::size_t n) { return pairs_for(n, "bd"); }

std::string distinct_text(std::size_t n) { return pairs_for(n, "ba"); }

}  // namespace test
