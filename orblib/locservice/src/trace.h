#pragma once

#include <iostream>

namespace locservice {

/// Writes one line of the "-LOCdebug" trace, when that is `wanted`.
template <class... Pieces>
void trace(bool wanted, const Pieces&... pieces) {
  if (wanted) (std::cout << ... << pieces) << std::endl;
}

}  // namespace locservice
