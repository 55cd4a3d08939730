#pragma once

#include <cstdint>

namespace extension {

/// How an activation daemon shares out the server processes that it starts.
enum Policy : std::uint32_t {
  SHARED_SERVER = 0,      ///< The process serves any number of clients.
  UNSHARED_SERVER = 1,    ///< The process ends with a client's connection.
  SERVER_PER_METHOD = 2,  ///< The process also ends after one operation.
};

}  // namespace extension
