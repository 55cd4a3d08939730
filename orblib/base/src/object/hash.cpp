#include "orblib/base/src/object/hash.h"

#include <string_view>

unsigned int strHash(const char* text) {
  std::uint32_t hash = 0;
  for (const char c : std::string_view(text)) {
    hash = (hash << 1) ^ static_cast<std::uint32_t>(static_cast<signed char>(c));
  }
  return hash & 0x7FFF'FFFF;
}
