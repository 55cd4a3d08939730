#pragma once

#include <sys/types.h>

#include <vector>

#include "orblib/base/src/process/descriptor.h"

struct __rpc_client;

namespace bench {

/// What a peer's remote call of the same work costs: an ONC RPC echo of a variable-length opaque
/// value, served by a child process, over TCP in records of 256 KiB. Neither
/// side asks a port mapper; the client calls over a connection made beforehand.
class OncEcho {
 public:
  explicit OncEcho(std::size_t size);
  OncEcho(const OncEcho&) = delete;
  OncEcho& operator=(const OncEcho&) = delete;
  ~OncEcho();

  /// One call, whose result is decoded into storage of its own and freed, as a caller would.
  void exchange();

 private:
  std::vector<char> _message;
  base::Descriptor _socket;
  __rpc_client* _client = nullptr;
  pid_t _child = -1;
};

}  // namespace bench
