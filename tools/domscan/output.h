// Standard output, as the report reaches it.
#pragma once

namespace domscan {

/// Opens each of the standard descriptors that is closed, so that no socket takes its place, in the
/// other direction, so that a write to it still fails as on a closed one.
void hold_standard_descriptors();

/// From here on, what `std::cout` gets goes to standard output through a buffer that keeps the
/// first failure to write, and drops all output after it. A terminal gets each piece at once.
void take_standard_output();

/// Writes what waits, and gives the `errno` of the first write that failed; 0 while none has.
int output_failure();

}  // namespace domscan
