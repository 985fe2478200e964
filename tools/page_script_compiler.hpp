#pragma once
// Turns the readable page source into the intro's page script bytes.
//
// Source format, one item per line:
//   # ...          a comment; blank lines are ignored too
//   |TEXT|         one line of the current page, exactly as typed, blanks included
//   --- end page   ends the page (EndPage)
//   --- end text   ends the page and the text for good (EndText)
//   --- wrap       ends the page and starts the script again (WrapScript)
// Lines of a page are joined by NewLine codes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuv::tools {

struct PageScriptResult {
    std::vector<std::uint8_t> Bytes;
    std::string Error;  // "LINE: page P, line L: what is wrong"; empty on success
};

PageScriptResult CompilePageScript(std::string_view source);

}  // namespace vuv::tools
