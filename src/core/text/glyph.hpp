#pragma once
// The intro's bitmap font: 51 glyphs in 9 x 12 cells on a 320-pixel-wide sheet.

#include <array>
#include <cstdint>

#include "display/screen.hpp"

namespace vuv {

inline constexpr int CellWidth = 9;
inline constexpr int CellHeight = 12;
inline constexpr int CellsPerBand = 35;
inline constexpr int SheetBands = 2;
inline constexpr int SheetWidth = ScreenWidth;
inline constexpr int BandBytes = SheetWidth * CellHeight;
inline constexpr int SheetBytes = BandBytes * SheetBands;
static_assert(BandBytes == 3840 && SheetBytes == 7680);

// The sheet offset of a glyph's cell, its top-left pixel: bands of 35 cells side by side.
constexpr int CellOrigin(int glyphIndex) {
    return BandBytes * (glyphIndex / CellsPerBand) + CellWidth * (glyphIndex % CellsPerBand);
}

using FontSheetBytes = std::array<std::uint8_t, SheetBytes>;

// The position of the character in the alphabet, first match first; 0 (the solid block)
// for every character the alphabet lacks. No case folding.
std::uint8_t GlyphIndex(std::uint8_t character);

// Stores the cell's non-zero pixels at the pen and moves the pen one cell right. A cell that
// would not lie whole on the Screen is skipped, so no pen value writes outside it.
void DrawGlyph(Screen& screen, const FontSheetBytes& sheet, std::uint16_t& penOffset, std::uint8_t glyphIndex);

}  // namespace vuv
