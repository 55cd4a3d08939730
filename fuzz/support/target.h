// What every fuzz target is made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orblib/CORBA/src/exceptions/exception.h"

namespace fuzz {

/// The bytes of one run, which a target takes from the front.
class Input {
 public:
  explicit Input(std::string_view bytes) : _rest(bytes) {}

  bool empty() const { return _rest.empty(); }
  std::string_view rest() const { return _rest; }

  /// The next byte, as a choice among `count`. The digit '0' is the first, so seeds are readable.
  unsigned choice(unsigned count);

  /// What comes before the next "\n--\n", or else the rest.
  std::string_view part();

 private:
  std::string_view _rest;
};

/// Each target defines these two. `set_up` runs once, before any input.
void set_up();
void run(Input input);

/// Lets one choice among 8 set the switches that change what is decoded: 1 for flat TypeCodes,
/// 2 for null strings, 4 for the ways of older peers.
void choose_settings(Input& input);

/// Runs an action that may refuse its input, as only a CORBA exception does. False if it did.
template <class Action>
bool attempt(Action action) {
  try {
    action();
    return true;
  } catch (const CORBA_Exception&) {
    return false;
  }
}

}  // namespace fuzz

/// The entry points, for libFuzzer and for the replay.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
