// The measurements. Each throws when what it measures did not do its work.
#pragma once

#include <optional>

#include "bench/comparison.h"
#include "bench/instructions.h"

namespace bench {

struct Figure {
  Comparison times;
  /// The largest resident size in MiB, where memory has a goal too.
  std::optional<double> memory{};
  /// Where instructions are counted too, and valgrind could count them.
  std::optional<Instructions> instructions{};
};

/// From the plain client, as an application would call.
Figure empty_call();
/// The same from a client that is logged in with an agent, and so must wait in its dispatcher.
Figure empty_call_beside_agent();
Figure octet_echo();
/// The same echo made by ONC RPC, where the bench is built with it.
Figure onc_echo();
Figure array_of_longs();
Figure growth_of_report();
/// A whole report on a domain in which one agent that the others name has died.
Figure listing_beside_dead_agent();
Figure start_of_tool();
/// Reading a set of names that share one hash, beside names that do not.
Figure reading_colliding_names();
/// Writing a 2 MB TypeCode read from a peer, whose members look alike, beside reading it.
Figure writing_look_alike_types();

}  // namespace bench
