/*
 * Turns the command line into an `Options` value, starting from the defaults of the struct, and
 * holds the usage text. The caller prints that text when `read_options` returns nothing.
 */
#include "tools/domscan/options.h"

#include <unistd.h>

#include <iostream>

namespace domscan {
namespace {

/// The "+" keeps GNU's `getopt` from reordering the words.
constexpr const char* kLetters = "+r:hdbaoC?";

constexpr const char* kUsage =
    "Usage: domscan [-options]\n"
    "\n"
    "where options include:\n"
    "    -?  Prints usage information\n"
    "    -b  Use the Corvane 2.0 backward-compatible domscan mechanism\n"
    "        Note: 3.0 Activable objects are listed as \"manually started\" when set\n"
    "    -d  Print hostnames as dotted quad addresses\n"
    "    -r  <repository ID>  \n"
    "        Lists all implementations of the given repository ID\n"
    "        Note: You can use regular expressions in repository IDs\n"
    "        Example: -r \"^.*\" will list all interfaces.\n"
    "    -a  Lists all agents in your domain\n"
    "    -o  Lists all Object Activation Daemons in your domain\n"
    "\n"
    "Without any options set, all agents, OADs and implementations are listed.\n"
    "\n";

}  // namespace

// `getopt` keeps its position in global variables, so this is meant to run once per process.
std::optional<Options> read_options(int argc, char** argv) {
  Options options;
  for (int letter; (letter = ::getopt(argc, argv, kLetters)) != -1;) {
    switch (letter) {
      case 'a':
        options.agents = true;
        break;
      case 'o':
        options.oads = true;
        break;
      case 'r':
        options.implementations = true;
        // Points into `argv` and is not copied, so the words must outlive the options. With
        // several `-r` the last pattern counts.
        options.pattern = optarg;
        break;
      case 'd':
        options.names = false;
        break;
      case 'b':
        options.use_agent_names = true;
        break;
      case 'C':
        options.pause = true;
        break;
      default:
        // `-h`, `-?`, an unknown letter and `-r` without its argument all end here; for the last
        // two `getopt` itself returns `?`.
        return std::nullopt;
    }
  }
  // Only `-a`, `-o` and `-r` choose a report. With `-d` alone all three are still made, as dotted
  // quads.
  if (!options.agents && !options.oads && !options.implementations) {
    options.agents = options.oads = options.implementations = true;
  }
  return options;
}

void print_usage() { std::cout << kUsage; }

}  // namespace domscan
