// How single characters appear in the text form.
#pragma once

#include <iosfwd>

namespace tav {

/// Writes one character of a quoted string: itself when it is plain, else an escape.
void write_escaped(std::ostream& out, char character);

/// Reads the rest of an escape whose backslash has been read.
char read_escaped(std::istream& in);

/// Wide characters are UTF-8, whatever the locale. What is no code point becomes U+FFFD.
void write_utf8(std::ostream& out, wchar_t character);
wchar_t read_utf8(std::istream& in);

}  // namespace tav
