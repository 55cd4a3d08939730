#pragma once

#include <sys/types.h>

#include <vector>

#include "orblib/base/src/process/descriptor.h"

namespace bench {

/// The least that a remote call could cost: a child process that sends back each message of a
/// fixed size. Each side makes one blocking read and one write a message, into storage that it
/// keeps, on a socket with the options that the runtime sets.
class BareEcho {
 public:
  explicit BareEcho(std::size_t size);
  BareEcho(const BareEcho&) = delete;
  BareEcho& operator=(const BareEcho&) = delete;
  ~BareEcho();

  void exchange();

 private:
  bool send();
  bool receive();

  std::vector<char> _message;
  base::Descriptor _socket;
  pid_t _child = -1;
};

}  // namespace bench
