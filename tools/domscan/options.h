#pragma once

#include <optional>

namespace domscan {

/// What the command line asks for.
struct Options {
  bool agents = false;
  bool oads = false;
  bool implementations = false;
  /// Selects among the implementations' repository ids.
  const char* pattern = "^.*";
  /// Host names, or else dotted quads.
  bool names = true;
  /// Whether the names registered with the agents are listed beside the location service's.
  bool use_agent_names = false;
  bool pause = false;
};

/// Reads the words up to the first that is no option. Nothing when they call for the usage text.
std::optional<Options> read_options(int argc, char** argv);

void print_usage();

}  // namespace domscan
