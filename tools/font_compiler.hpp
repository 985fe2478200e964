#pragma once
// Turns the readable font drawing into the intro's FontSheet bytes.
//
// Source format, one item per line:
//   ; ...                 a comment (see source_reader.hpp); blank lines are ignored too
//   colour SYMBOL INDEX   the symbol that stands for text colour INDEX (128 to 150); every
//                         one of the 23 colours needs exactly one symbol, given before the glyphs
//   glyph INDEX NAME      starts glyph INDEX (0 to 50); NAME is its character in the alphabet,
//                         or "blank" for the blank
//   the next 12 lines     the glyph's rows, 9 symbols each; "." is transparent
// Every glyph appears exactly once. The ninth column and the twelfth row of a cell stay ".",
// so that glyphs and lines keep their one-pixel gap.

#include <string_view>

#include "source_reader.hpp"

namespace vuv::tools {

AssetResult CompileFontSheet(std::string_view source);

}  // namespace vuv::tools
