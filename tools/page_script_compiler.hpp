#pragma once
// Turns the readable page source into the intro's page script bytes.
//
// Source format, one item per line:
//   ; ...          a comment (see source_reader.hpp); blank lines are ignored too
//   |TEXT|         one line of the current page, exactly as typed, blanks included; only
//                  characters the font has a glyph for, and '=' for the solid block
//   --- end page   ends the page (EndPage)
//   --- end text   ends the page and the text for good (EndText)
//   --- wrap       ends the page and starts the script again (WrapScript)
// Lines of a page are joined by NewLine codes.

#include <string_view>

#include "source_reader.hpp"

namespace vuv::tools {

AssetResult CompilePageScript(std::string_view source);

}  // namespace vuv::tools
