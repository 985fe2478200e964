// The look of the compiled font: colours, cell layout, stroke and bar shapes, lighting and the
// few glyphs that are drawn as variations of one another.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "data/glyph_alphabet.hpp"
#include "support/font_sheet_view.hpp"

namespace vuv {
namespace {

using test::GlyphColumns;
using test::GlyphRows;
using test::Lit;
using test::SheetPixel;

constexpr std::uint8_t Highlight = 128;
constexpr std::uint8_t BlockTop = 129;
constexpr std::uint8_t BrightEdge = 130;
constexpr std::uint8_t BlockBottom = 149;
constexpr std::uint8_t DarkestLow = 147;  // the bottom-right corner of a glyph: 147 to 150
constexpr std::uint8_t Darkest = LastTextColour;

constexpr int BlockGlyph = 0;
constexpr int EdgedBlockGlyph = 42;
constexpr int DottedS = 43;
constexpr int FirstBlank = 49;
constexpr int FirstCapital = 1;
constexpr int LastDigit = 36;
constexpr int UsedBand1Cells = GlyphCount - CellsPerBand;
static_assert(UsedBand1Cells == 16);

int Index(char c) { return GlyphIndex(static_cast<std::uint8_t>(c)); }

bool IsDrawn(int glyph) { return glyph < FirstBlank; }

struct Box {
    int Top = GlyphRows, Left = GlyphColumns, Bottom = -1, Right = -1;
};

Box BoundingBox(int glyph) {
    Box box;
    for (int row = 0; row < CellHeight; ++row) {
        for (int column = 0; column < CellWidth; ++column) {
            if (!Lit(glyph, row, column)) continue;
            box.Top = std::min(box.Top, row);
            box.Bottom = std::max(box.Bottom, row);
            box.Left = std::min(box.Left, column);
            box.Right = std::max(box.Right, column);
        }
    }
    return box;
}

// The capitals and digits, the glyphs built from strokes and bars.
std::vector<int> Letters() {
    std::vector<int> glyphs;
    for (int glyph = FirstCapital; glyph <= LastDigit; ++glyph) glyphs.push_back(glyph);
    return glyphs;
}

int DifferingPixels(int a, int b, int& lastRow, int& lastColumn) {
    int count = 0;
    for (int row = 0; row < CellHeight; ++row) {
        for (int column = 0; column < CellWidth; ++column) {
            if (SheetPixel(a, row, column) == SheetPixel(b, row, column)) continue;
            ++count;
            lastRow = row;
            lastColumn = column;
        }
    }
    return count;
}

int OutlineDifference(int a, int b) {
    int count = 0;
    for (int row = 0; row < GlyphRows; ++row) {
        for (int column = 0; column < GlyphColumns; ++column) count += Lit(a, row, column) != Lit(b, row, column);
    }
    return count;
}

TEST(FontStyle, UsesEveryTextColourAndNoOther) {
    std::bitset<256> used;
    for (const std::uint8_t p : FontSheet) used.set(p);
    for (int index = 1; index < 256; ++index) {
        const bool text = index >= FirstTextColour && index <= Darkest;
        EXPECT_EQ(used.test(static_cast<std::size_t>(index)), text) << "index " << index;
    }
}

TEST(FontStyle, GlyphsKeepToTheirBoxAndUnusedSheetIsBlank) {
    for (int row = 0; row < CellHeight * SheetBands; ++row) {
        for (int column = 0; column < SheetWidth; ++column) {
            const int band = row / CellHeight;
            const int cell = column / CellWidth;
            const bool inBox = cell < CellsPerBand && row % CellHeight < GlyphRows &&
                               column % CellWidth < GlyphColumns && (band == 0 || cell < UsedBand1Cells);
            if (!inBox) {
                EXPECT_EQ(FontSheet[static_cast<std::size_t>(row * SheetWidth + column)], 0)
                    << "sheet row " << row << " column " << column;
            }
        }
    }
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        EXPECT_EQ(BoundingBox(glyph).Right >= 0, IsDrawn(glyph)) << "glyph " << glyph;
    }
}

// Capitals and digits fill the whole 8 x 11 box, the narrow letters "I" and "T" and the "1"
// included, so that every cell of a line carries the same weight.
TEST(FontStyle, CapitalsAndDigitsFillTheirBox) {
    for (const int glyph : Letters()) {
        const Box box = BoundingBox(glyph);
        EXPECT_EQ(box.Left, 0) << "glyph " << glyph;
        EXPECT_EQ(box.Right, GlyphColumns - 1) << "glyph " << glyph;
        EXPECT_EQ(box.Top, 0) << "glyph " << glyph;
        EXPECT_EQ(box.Bottom, GlyphRows - 1) << "glyph " << glyph;
    }
}

// Strokes are three pixels wide (two where a curved corner took one off the top or bottom
// row) and no feature is thinner than two rows.
TEST(FontStyle, StrokesAreThreeWideAndBarsTwoHigh) {
    for (const int glyph : Letters()) {
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < GlyphColumns; ++column) {
                if (!Lit(glyph, row, column) || Lit(glyph, row, column - 1)) continue;
                int run = 0;
                while (Lit(glyph, row, column + run)) ++run;
                const int least = row == 0 || row == GlyphRows - 1 ? 2 : 3;
                EXPECT_GE(run, least) << "glyph " << glyph << " row " << row << " column " << column;
            }
        }
        for (int column = 0; column < GlyphColumns; ++column) {
            for (int row = 0; row < GlyphRows; ++row) {
                if (!Lit(glyph, row, column) || Lit(glyph, row - 1, column)) continue;
                int run = 0;
                while (Lit(glyph, row + run, column)) ++run;
                EXPECT_GE(run, 2) << "glyph " << glyph << " row " << row << " column " << column;
            }
        }
    }
}

// A bar is a run wider than two strokes' worth. They lie on rows 0-1, 4-5 and 9-10, except in
// the letters drawn with diagonals, where strokes that step towards each other merge.
TEST(FontStyle, BarsLieOnTheirRows) {
    constexpr int BarRun = 6;
    constexpr std::array BarRows = {0, 1, 4, 5, 9, 10};
    constexpr std::array Diagonal = {'M', 'V', 'W', 'X'};
    for (const int glyph : Letters()) {
        const auto c = static_cast<char>(GlyphAlphabet[static_cast<std::size_t>(glyph)]);
        if (std::find(Diagonal.begin(), Diagonal.end(), c) != Diagonal.end()) continue;
        for (int row = 0; row < GlyphRows; ++row) {
            int longest = 0;
            for (int column = 0, run = 0; column < GlyphColumns; ++column) {
                run = Lit(glyph, row, column) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest >= BarRun) {
                EXPECT_NE(std::find(BarRows.begin(), BarRows.end(), row), BarRows.end())
                    << "glyph " << glyph << " row " << row;
            }
        }
    }
}

// Lit from the top left: the pixels on a top or left edge are mostly the bright blue, and the
// lowest, rightmost pixel has darkened to the deepest blues.
TEST(FontStyle, LitFromTheTopLeft) {
    for (int glyph = 1; glyph < FirstBlank; ++glyph) {
        if (glyph == DottedS) continue;
        int edges = 0;
        int bright = 0;
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < GlyphColumns; ++column) {
                if (!Lit(glyph, row, column)) continue;
                if (Lit(glyph, row - 1, column) && Lit(glyph, row, column - 1)) continue;
                ++edges;
                const std::uint8_t p = SheetPixel(glyph, row, column);
                bright += p == BrightEdge || p == Highlight;
            }
        }
        EXPECT_GE(bright * 4, edges * 3) << "glyph " << glyph;
    }
    for (int glyph = 1; glyph < FirstBlank; ++glyph) {
        int row = 0;
        int column = 0;
        for (int r = 0; r < GlyphRows; ++r) {
            for (int c = 0; c < GlyphColumns; ++c) {
                if (Lit(glyph, r, c) && r + c >= row + column) {
                    row = r;
                    column = c;
                }
            }
        }
        EXPECT_GE(SheetPixel(glyph, row, column), DarkestLow) << "glyph " << glyph;
    }
}

// Inside the strokes (away from their lit top and left edges) the colour never brightens
// towards the bottom right.
TEST(FontStyle, DarkensTowardsTheBottomRight) {
    const auto inner = [](int glyph, int row, int column) {
        return Lit(glyph, row, column) && Lit(glyph, row - 1, column) && Lit(glyph, row, column - 1);
    };
    for (int glyph = 1; glyph < FirstBlank; ++glyph) {
        if (glyph == DottedS || glyph == EdgedBlockGlyph) continue;
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < GlyphColumns; ++column) {
                if (!inner(glyph, row, column)) continue;
                const std::uint8_t p = SheetPixel(glyph, row, column);
                if (inner(glyph, row + 1, column)) {
                    EXPECT_GE(SheetPixel(glyph, row + 1, column), p) << "glyph " << glyph << " row " << row;
                }
                if (inner(glyph, row, column + 1)) {
                    EXPECT_GE(SheetPixel(glyph, row, column + 1), p) << "glyph " << glyph << " row " << row;
                }
            }
        }
    }
}

// A square top-left corner carries the one pale highlight; a curved (empty) corner has none.
TEST(FontStyle, SquareTopLeftCornersHaveOneHighlight) {
    for (int glyph = 1; glyph < FirstBlank; ++glyph) {
        const Box box = BoundingBox(glyph);
        int highlights = 0;
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < GlyphColumns; ++column) {
                highlights += SheetPixel(glyph, row, column) == Highlight;
            }
        }
        if (Lit(glyph, box.Top, box.Left)) {
            EXPECT_EQ(SheetPixel(glyph, box.Top, box.Left), Highlight) << "glyph " << glyph;
            EXPECT_EQ(highlights, 1) << "glyph " << glyph;
        } else {
            EXPECT_EQ(highlights, 0) << "glyph " << glyph;
        }
    }
}

TEST(FontStyle, VariationsOfOneShape) {
    int row = -1;
    int column = -1;
    EXPECT_EQ(DifferingPixels(Index('O'), Index('0'), row, column), 0);

    ASSERT_EQ(DifferingPixels(Index('H'), Index('K'), row, column), 1);
    EXPECT_EQ(column, GlyphColumns - 1);
    EXPECT_TRUE(row == 4 || row == 5);
    for (int c = 0; c < GlyphColumns; ++c) EXPECT_TRUE(Lit(Index('H'), 4, c) && Lit(Index('H'), 5, c));

    ASSERT_EQ(DifferingPixels(Index('.'), Index(','), row, column), 1);
}

// Glyphs that a reader could take for one another differ clearly in outline; only the pairs
// drawn as variations of one shape (and the two blocks, and the two blanks) come closer.
TEST(FontStyle, GlyphsThatAreNotVariationsDifferInOutline) {
    constexpr int LeastDifference = 6;
    const std::pair<int, int> variations[] = {
        {Index('H'), Index('K')},      {Index(','), Index('.')},     {Index('O'), Index('0')},
        {BlockGlyph, EdgedBlockGlyph}, {FirstBlank, FirstBlank + 1},
    };
    const auto isVariation = [&](int a, int b) {
        return std::find(std::begin(variations), std::end(variations), std::pair{a, b}) != std::end(variations);
    };
    for (int a = 0; a < GlyphCount; ++a) {
        for (int b = a + 1; b < GlyphCount; ++b) {
            if (isVariation(a, b)) continue;
            EXPECT_GE(OutlineDifference(a, b), LeastDifference)
                << "\"" << GlyphAlphabet[static_cast<std::size_t>(a)] << "\" and \""
                << GlyphAlphabet[static_cast<std::size_t>(b)] << "\" (glyphs " << a << " and " << b << ")";
        }
    }
}

// The letters that were misread at a glance, each against the one it was taken for: a V that
// narrows to a point, an M and a W with their diagonals, an X with its crossing, an S with both
// ends rounded.
TEST(FontStyle, LettersOnceMisreadStandApart) {
    constexpr int LeastDifference = 10;
    const std::pair<char, char> pairs[] = {
        {'V', 'U'}, {'M', 'N'}, {'M', 'H'}, {'W', 'U'}, {'W', 'H'}, {'X', 'H'}, {'X', 'K'}, {'S', '5'},
    };
    for (const auto& [a, b] : pairs) {
        EXPECT_GE(OutlineDifference(Index(a), Index(b)), LeastDifference) << a << " and " << b;
    }
}

// "V" meets in a point: its bottom two rows are at most half as wide as its top two.
TEST(FontStyle, VNarrowsToAPoint) {
    const int v = Index('V');
    const auto width = [v](int row) {
        int left = GlyphColumns;
        int right = -1;
        for (int column = 0; column < GlyphColumns; ++column) {
            if (!Lit(v, row, column)) continue;
            left = std::min(left, column);
            right = std::max(right, column);
        }
        return right - left + 1;
    };
    const int top = width(0) + width(1);
    const int bottom = width(GlyphRows - 2) + width(GlyphRows - 1);
    EXPECT_GT(bottom, 0);
    EXPECT_LE(2 * bottom, top);
    for (int row = 1; row < GlyphRows; ++row) EXPECT_LE(width(row), width(row - 1)) << "row " << row;
}

// "N": a top bar with curved corners over two full-height strokes, the gap between them open
// from below the bar to the bottom.
TEST(FontStyle, NIsAnArchOpenAtTheBottom) {
    const int n = Index('N');
    EXPECT_FALSE(Lit(n, 0, 0));
    EXPECT_FALSE(Lit(n, 0, GlyphColumns - 1));
    for (int row = 0; row < GlyphRows; ++row) {
        for (int column = 0; column < GlyphColumns; ++column) {
            const bool stroke = column < 3 || column >= GlyphColumns - 3;
            const bool bar = row < 2;
            const bool corner = row == 0 && (column == 0 || column == GlyphColumns - 1);
            EXPECT_EQ(Lit(n, row, column), (stroke || bar) && !corner) << "row " << row << " column " << column;
        }
    }
}

TEST(FontStyle, BlocksAreShadedAlongTheirDiagonal) {
    std::vector<int> diagonal(GlyphRows + GlyphColumns - 1, -1);
    for (int row = 0; row < GlyphRows; ++row) {
        for (int column = 0; column < GlyphColumns; ++column) {
            const int p = SheetPixel(BlockGlyph, row, column);
            int& shade = diagonal[static_cast<std::size_t>(row + column)];
            if (shade < 0) shade = p;
            EXPECT_EQ(p, shade) << "row " << row << " column " << column;

            const bool edge = row == 0 || column == 0;
            const int edged = row == 0 && column == 0 ? Highlight : edge ? BrightEdge : p;
            EXPECT_EQ(SheetPixel(EdgedBlockGlyph, row, column), edged) << "row " << row << " column " << column;
        }
    }
    EXPECT_EQ(diagonal.front(), BlockTop);
    EXPECT_EQ(diagonal.back(), BlockBottom);
    EXPECT_TRUE(std::is_sorted(diagonal.begin(), diagonal.end()));
}

TEST(FontStyle, DottedSmallS) {
    const Box box = BoundingBox(DottedS);
    EXPECT_EQ(box.Left, 1);
    EXPECT_EQ(box.Right, 5);
    EXPECT_EQ(box.Top, 1);
    EXPECT_EQ(box.Bottom, 9);
    for (int column = 0; column < CellWidth; ++column) {
        EXPECT_FALSE(Lit(DottedS, 3, column));
        EXPECT_FALSE(Lit(DottedS, 7, column));
    }
    for (int row = 0; row < CellHeight; ++row) {
        for (int column = 0; column < CellWidth; ++column) {
            if (!Lit(DottedS, row, column)) continue;
            EXPECT_FALSE(Lit(DottedS, row, column + 1) || Lit(DottedS, row + 1, column))
                << "dots touch at row " << row << " column " << column;
        }
    }
}

TEST(FontStyle, NarrowMarksKeepToTheirColumnsAndRows) {
    struct Case {
        char Mark;
        int Left, Right;
        std::optional<int> Top, Bottom;
    };
    const Case cases[] = {
        {'\'', 2, 4, {}, {}}, {',', 2, 4, 8, 10}, {'.', 2, 4, 8, 10}, {'!', 2, 4, {}, {}},
        {':', 3, 5, {}, {}},  {'-', 1, 6, 4, 6},  {'_', 0, 7, 8, 10},
    };
    for (const Case& c : cases) {
        const Box box = BoundingBox(Index(c.Mark));
        EXPECT_EQ(box.Left, c.Left) << c.Mark;
        EXPECT_EQ(box.Right, c.Right) << c.Mark;
        if (c.Top) {
            EXPECT_EQ(box.Top, *c.Top) << c.Mark;
        }
        if (c.Bottom) {
            EXPECT_EQ(box.Bottom, *c.Bottom) << c.Mark;
        }
    }
    for (const char bar : {'-', '_'}) {
        const Box box = BoundingBox(Index(bar));
        for (int row = box.Top; row <= box.Bottom; ++row) {
            for (int column = box.Left; column <= box.Right; ++column) EXPECT_TRUE(Lit(Index(bar), row, column)) << bar;
        }
    }
}

}  // namespace
}  // namespace vuv
