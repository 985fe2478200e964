#pragma once
// Reads the compiled FontSheet cell by cell, in the glyph's own rows and columns.

#include <cstdint>

#include "data/font_sheet.hpp"
#include "text/glyph.hpp"

namespace vuv::test {

// Glyph pixels lie in the top-left 8 x 11 of a cell; the rest is the gap to the neighbours.
inline constexpr int GlyphColumns = CellWidth - 1;
inline constexpr int GlyphRows = CellHeight - 1;

inline std::uint8_t SheetPixel(int glyph, int row, int column) {
    return FontSheet[static_cast<std::size_t>(CellOrigin(glyph) + row * SheetWidth + column)];
}

inline bool Lit(int glyph, int row, int column) {
    return row >= 0 && row < CellHeight && column >= 0 && column < CellWidth && SheetPixel(glyph, row, column) != 0;
}

}  // namespace vuv::test
