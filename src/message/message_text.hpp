#pragma once
// Text from the command line, the file system or a source file, made safe to show inside a
// one-line message: the one rule every program and tool of the project quotes by.

#include <cstddef>
#include <string>
#include <string_view>

namespace vuv {

// The text in single quotes. Quotes and backslashes are escaped, and so is everything that
// could break the line or steer a terminal: C0 controls (\n, \t, \r, else \xNN), DEL, the C1
// controls U+0080..U+009F (as their bytes, \xc2\x9b) and every byte that is not part of valid
// UTF-8. Printable UTF-8 stays as it is. A text longer than QuotedTextBytes is shown as its
// first and last bytes with "..." between, so that even a huge argument stays a short line.
std::string Quoted(std::string_view text);

inline constexpr std::size_t QuotedTextBytes = 200;

}  // namespace vuv
