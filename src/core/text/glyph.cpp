/*
 * Finds a character's place in the alphabet and copies that glyph's cell from the font sheet to
 * the Screen. The pen belongs to the caller and moves with every call, so successive calls set a
 * line of text. Zero pixels are left out, which keeps the background visible between the strokes.
 */
#include "text/glyph.hpp"

#include "data/glyph_alphabet.hpp"

namespace vuv {
namespace {

// The last pen column and row at which a whole cell still fits on the Screen.
constexpr int LastPenColumn = ScreenWidth - CellWidth;
constexpr int LastPenRow = ScreenHeight - CellHeight;
static_assert(LastPenColumn == 311 && LastPenRow == 188);

constexpr bool CellFits(std::uint16_t penOffset) {
    // Pen 1605 splits into row 5, column 5; column 312 would spill into the next row and is
    // refused.
    return penOffset % ScreenWidth <= LastPenColumn && penOffset / ScreenWidth <= LastPenRow;
}

}  // namespace

std::uint8_t GlyphIndex(std::uint8_t character) {
    for (std::uint8_t i = 0; GlyphAlphabet[i] != 0; ++i) {
        if (GlyphAlphabet[i] == character) return i;
    }
    return 0;
}

void DrawGlyph(Screen& screen, const FontSheetBytes& sheet, std::uint16_t& penOffset, std::uint8_t glyphIndex) {
    const std::uint16_t pen = penOffset;
    // Moves before the check, so a skipped glyph still takes up its width.
    penOffset = static_cast<std::uint16_t>(pen + CellWidth);
    if (glyphIndex >= GlyphCount || !CellFits(pen)) return;

    std::size_t source = static_cast<std::size_t>(CellOrigin(glyphIndex));
    ScreenOffset destination = pen;
    for (int row = 0; row < CellHeight; ++row) {
        for (int column = 0; column < CellWidth; ++column) {
            if (sheet[source] != 0) screen.Write(destination, sheet[source]);
            ++source;
            ++destination;
        }
        source += SheetWidth - CellWidth;  // the same column one row lower
        destination = static_cast<ScreenOffset>(destination + (ScreenWidth - CellWidth));
    }
}

}  // namespace vuv
