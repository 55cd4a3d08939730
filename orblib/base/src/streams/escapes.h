// The escapes of quoted strings in the text encoding.
#pragma once

#include <string_view>

namespace base {

/// Each of these characters is written as a backslash and the letter at the same position below.
inline constexpr std::string_view kEscapedCharacters = "\"\\{}\b\t\n\f\r";
inline constexpr std::string_view kEscapeLetters = "\"\\[]btnfr";

}  // namespace base
