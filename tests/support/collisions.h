// Texts that the runtime's string hash cannot tell apart.
#pragma once

#include <cstddef>
#include <string>

namespace test {

/// Distinct texts for distinct `n` below 2^15, each of 30 letters, which all have one hash. The
/// hash shifts by one bit a letter and XORs the letter in, so the pairs "ab" and "bd" add the same.
std::string colliding_text(std::size_t n);

/// Texts like those, whose hashes all differ: "ba" in place of "bd".
std::string distinct_text(std::size_t n);

}  // namespace test
