// Text that came from a peer, made fit for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace base {

/// The text with every byte that is not printable ASCII (a control byte, or one above 0x7E) written
/// as "\xNN" in lower-case hexadecimal. Diagnostics pass peers' text through it, so that nothing a
/// peer sends can move the cursor or rewrite the operator's terminal.
std::string printable(std::string_view text);

}  // namespace base
