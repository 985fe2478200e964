// Looking characters up in the alphabet and copying their cells onto the Screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/glyph_alphabet.hpp"
#include "support/font_sheet_view.hpp"
#include "text/step_text.hpp"

namespace vuv {
namespace {

using test::GlyphColumns;
using test::GlyphRows;
using test::SheetPixel;

constexpr int BlockGlyph = 0;
constexpr int BlankGlyph = 49;

// A Screen as the charge field leaves it: trail colours below 128 everywhere.
std::unique_ptr<Screen> FieldScreen() {
    auto screen = std::make_unique<Screen>();
    for (std::size_t i = 0; i < screen->size(); ++i) screen->at(i) = static_cast<std::uint8_t>((i * 8) % 128);
    return screen;
}

// A copy of the picture with the glyph drawn over it at the page origin; the pen must have
// moved one cell on, whatever the glyph.
std::unique_ptr<Screen> DrawnOver(const Screen& under, int glyph) {
    auto screen = std::make_unique<Screen>(under);
    std::uint16_t pen = PageOrigin;
    DrawGlyph(*screen, FontSheet, pen, static_cast<std::uint8_t>(glyph));
    EXPECT_EQ(pen, PageOrigin + CellWidth) << "glyph " << glyph;
    return screen;
}

std::uint8_t At(const Screen& screen, int row, int column) {
    return screen[static_cast<std::size_t>(row * ScreenWidth + column)];
}

TEST(GlyphIndex, FindsTheFirstMatchAndFallsBackToTheBlock) {
    struct Case {
        std::uint8_t Character;
        std::uint8_t Index;
    };
    const Case cases[] = {
        {' ', 49}, {'a', 0}, {'=', 0},  {'b', 0},  {'z', 0},  {'+', 0},  {'/', 0},  {255, 0},  {4, 0},    {'s', 43},
        {'S', 19}, {'A', 1}, {'Z', 26}, {'0', 27}, {'7', 34}, {'8', 35}, {'*', 42}, {'.', 44}, {')', 48},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphIndex(c.Character), c.Index) << "character " << int(c.Character);
}

TEST(DrawGlyph, BlankDrawsNothingButMovesThePen) {
    const auto field = FieldScreen();
    EXPECT_EQ(GlyphIndex(' '), BlankGlyph);
    EXPECT_TRUE(*DrawnOver(*field, GlyphIndex(' ')) == *field);
}

TEST(DrawGlyph, MissingCharactersAllDrawTheSolidBlock) {
    const auto empty = std::make_unique<Screen>();
    const auto block = DrawnOver(*empty, BlockGlyph);
    EXPECT_EQ(std::count_if(block->begin(), block->end(), [](std::uint8_t p) { return p != 0; }),
              GlyphColumns * GlyphRows);

    for (const std::uint8_t character : {'a', '=', 'b'}) {
        EXPECT_TRUE(*DrawnOver(*empty, GlyphIndex(character)) == *block) << character;
    }
}

TEST(DrawGlyph, TakesTheCellFromItsBandAndColumn) {
    struct Case {
        int Glyph;
        int SheetRow;
        int SheetColumn;
    };
    for (const Case c : {Case{35, 12, 0}, Case{34, 0, 306}, Case{1, 0, 9}, Case{48, 12, 117}}) {
        auto screen = std::make_unique<Screen>();
        std::uint16_t pen = 0;
        DrawGlyph(*screen, FontSheet, pen, static_cast<std::uint8_t>(c.Glyph));
        int lit = 0;
        for (int row = 0; row < CellHeight; ++row) {
            for (int column = 0; column < CellWidth; ++column) {
                const std::uint8_t expected =
                    FontSheet[static_cast<std::size_t>((c.SheetRow + row) * SheetWidth + c.SheetColumn + column)];
                EXPECT_EQ(At(*screen, row, column), expected) << "glyph " << c.Glyph;
                lit += expected != 0;
            }
        }
        EXPECT_GT(lit, 0) << "glyph " << c.Glyph;
    }
}

// Every glyph at the page origin: its lit pixels replace the trails, its empty ones (the
// ninth column and twelfth row among them) and everything outside rows 5-15, columns 5-12
// keep them.
TEST(DrawGlyph, StoresOnlyLitPixelsInsideItsBox) {
    const auto field = FieldScreen();
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        const auto screen = DrawnOver(*field, glyph);
        for (int row = 0; row < ScreenHeight; ++row) {
            for (int column = 0; column < ScreenWidth; ++column) {
                const int r = row - 5;
                const int c = column - 5;
                const bool inBox = r >= 0 && r < GlyphRows && c >= 0 && c < GlyphColumns;
                const std::uint8_t ink = inBox ? SheetPixel(glyph, r, c) : 0;
                ASSERT_EQ(At(*screen, row, column), ink != 0 ? ink : At(*field, row, column))
                    << "glyph " << glyph << " row " << row << " column " << column;
            }
        }
    }
}

TEST(DrawGlyph, DrawingTwiceGivesTheSamePictureAsOnce) {
    const auto field = FieldScreen();
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        const auto once = DrawnOver(*field, glyph);
        EXPECT_TRUE(*DrawnOver(*once, glyph) == *once) << "glyph " << glyph;
    }
}

// The Screen between two guard zones long enough for the furthest a cell could reach.
struct GuardedScreen {
    static constexpr std::uint8_t GuardByte = 0xA5;
    std::array<std::uint8_t, 8192> Before;
    Screen Pixels;
    std::array<std::uint8_t, 8192> After;
};

// Every pen from 0 to 65535 with the solid block, whose every pixel is lit: a cell that fits
// is drawn whole at its pen, any other is skipped, and no byte around the Screen changes.
TEST(DrawGlyph, NoPenWritesOutsideTheScreen) {
    auto guarded = std::make_unique<GuardedScreen>();
    guarded->Before.fill(GuardedScreen::GuardByte);
    guarded->After.fill(GuardedScreen::GuardByte);
    guarded->Pixels.fill(0);
    static constexpr std::array<std::uint8_t, CellHeight * ScreenWidth> Zeros{};
    constexpr int Reach = (CellHeight - 1) * ScreenWidth + CellWidth;  // bytes a cell spans
    Screen& screen = guarded->Pixels;

    int drawn = 0;
    for (int p = 0; p <= 0xFFFF; ++p) {
        std::uint16_t pen = static_cast<std::uint16_t>(p);
        DrawGlyph(screen, FontSheet, pen, BlockGlyph);
        ASSERT_EQ(pen, static_cast<std::uint16_t>(p + CellWidth));
        const int row = p / ScreenWidth;
        const int column = p % ScreenWidth;
        if (column <= ScreenWidth - CellWidth && row <= ScreenHeight - CellHeight) {
            ++drawn;
            for (int r = 0; r < CellHeight; ++r) {
                for (int c = 0; c < CellWidth; ++c) {
                    std::uint8_t& pixel = screen[static_cast<std::size_t>(p + r * ScreenWidth + c)];
                    ASSERT_EQ(pixel, SheetPixel(BlockGlyph, r, c)) << "pen " << p;
                    pixel = 0;
                }
            }
        }
        if (p < ScreenBytes) {
            const int length = std::min(Reach, ScreenBytes - p);
            ASSERT_EQ(std::memcmp(screen.data() + p, Zeros.data(), static_cast<std::size_t>(length)), 0) << "pen " << p;
        }
    }
    EXPECT_EQ(drawn, (ScreenHeight - CellHeight + 1) * (ScreenWidth - CellWidth + 1));
    EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](std::uint8_t b) { return b == 0; }));
    const auto guardKept = [](std::uint8_t b) { return b == GuardedScreen::GuardByte; };
    EXPECT_TRUE(std::all_of(guarded->Before.begin(), guarded->Before.end(), guardKept));
    EXPECT_TRUE(std::all_of(guarded->After.begin(), guarded->After.end(), guardKept));
}

}  // namespace
}  // namespace vuv
