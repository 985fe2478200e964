#pragma once
// Text from the command line or the file system, made safe to show inside a one-line message.

#include <string>
#include <string_view>

namespace vuv {

// The text in single quotes, with quotes, backslashes and control characters escaped
// (\n, \t, \r, \xNN), so that no argument can break the message's line.
std::string Quoted(std::string_view text);

}  // namespace vuv
