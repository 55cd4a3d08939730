// domscan reports what runs in a CORBA domain.
#include <cstdlib>
#include <iostream>
#include <vector>

#include "orblib/base/src/agent/user.h"
#include "orblib/tav/src/core/corba_orb.h"
#include "tools/domscan/ending.h"
#include "tools/domscan/listings.h"
#include "tools/domscan/options.h"
#include "tools/domscan/output.h"

int main(int argc, char** argv) {
  using namespace domscan;

  hold_standard_descriptors();
  take_standard_output();
  // A run makes its listings and ends: it waits for a silent agent once, however long it lasts.
  DSUser::_silence_patience = DSUser::kWholeRun;
  CORBA::ORB_init(argc, argv, nullptr);
  const std::optional<Options> options = read_options(argc, argv);
  if (!options) {
    print_usage();
    finish(EXIT_SUCCESS);
  }

  std::vector<Part> parts;
  if (options->oads) parts.push_back(Part::kOads);
  if (options->implementations) parts.push_back(Part::kImplementations);
  plan_parts(parts);

  if (options->agents) find_agents(options->names);
  finish_if_unwritten();
  if (options->oads) make_part(Part::kOads, [&] { find_oads(options->names); });
  finish_if_unwritten();
  if (options->implementations) {
    make_part(Part::kImplementations, [&] {
      all_implementations(options->pattern, options->use_agent_names, options->names);
    });
  }

  if (options->pause) {
    std::cout << "\n>>> Press RETURN to continue <<<" << std::endl;
    finish_if_unwritten();
    std::cin.get();
  }
  finish(EXIT_SUCCESS);
}
