// Standard output, as the report reaches it.
#pragma once

namespace domscan {

/// From here on, what `std::cout` gets goes to standard output through a buffer that keeps the
/// first failure to write, and drops all output after it. A terminal gets each piece at once.
void take_standard_output();

/// Writes what waits, and gives the `errno` of the first write that failed; 0 while none has.
int output_failure();

}  // namespace domscan
