// The font compiler: a hand-made drawing lands on the sheet bytes worked out by hand, the
// shipped drawing compiles to its pinned checksum, and each kind of broken drawing is refused
// with the line that is wrong.

#include "font_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/glyph_alphabet.hpp"
#include "display/screen.hpp"
#include "support/golden_expect.hpp"
#include "support/process_runner.hpp"
#include "text/glyph.hpp"

namespace vuv {
namespace {

// Splits on '\n' without an empty last element when the file ends in a newline: "a\nb\n" gives "a"
// and "b". Join puts the newlines back, so a vector index plus one stays the line number the
// compiler reports.
std::vector<std::string> ShippedLines() {
    const std::string text = test::ReadFile(VUV_SOURCE_DIR "/assets/font.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The 1-based number of the first line that reads exactly so.
int LineOf(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == text) return static_cast<int>(i) + 1;
    }
    ADD_FAILURE() << "no line " << text;
    return 0;
}

// Returns a reference, so assigning through it edits the drawing in place.
std::string& Line(std::vector<std::string>& lines, int number) { return lines[static_cast<std::size_t>(number - 1)]; }

// Inserting at this position makes the new text line `number` and moves the old one down by one.
std::vector<std::string>::iterator At(std::vector<std::string>& lines, int number) {
    return lines.begin() + (number - 1);
}

// Line counts in the text after the damage, not before it. Says leaves out the "LINE: " prefix,
// which the tests add.
struct Breakage {
    int Line;
    std::string Says;
};

// Break damages the lines it is given and returns the error that damage must cause, so the
// expected line follows the drawing when glyphs move.
struct Defect {
    const char* Name;
    std::function<Breakage(std::vector<std::string>&)> Break;
};

// Rows are counted from the glyph header: header + 1 is row 1 and header + 12 is row 12. The first
// entry also serves the command-line test below.
const Defect Defects[] = {
    {"short row",
     [](auto& lines) {
         const int row3 = LineOf(lines, "glyph 5 E") + 3;
         Line(lines, row3).pop_back();
         return Breakage{row3, "glyph 5 (E) row 3: 8 pixels, a cell row has 9"};
     }},
    {"eleven rows",
     [](auto& lines) {
         const int header = LineOf(lines, "glyph 7 G");
         // Removing row 5 pulls the later rows up, so the eleventh row sits at header + 11. The
         // fault shows on the line after it, where a twelfth row was due.
         lines.erase(At(lines, header + 5));
         return Breakage{header + 12, "glyph 7 (G) has 11 rows, a cell has 12"};
     }},
    {"thirteen rows",
     [](auto& lines) {
         const int extra = LineOf(lines, "glyph 7 G") + 13;
         // The extra row is well formed and comes directly after row 12, so nothing but the count
         // can be wrong.
         lines.insert(At(lines, extra), ".........");
         return Breakage{extra, "glyph 7 (G) has more than 12 rows"};
     }},
    {"unknown symbol",
     [](auto& lines) {
         const int row1 = LineOf(lines, "glyph 20 T") + 1;
         Line(lines, row1)[3] = 'Z';
         return Breakage{row1, "glyph 20 (T) row 1: unknown symbol 'Z'"};
     }},
    {"ink in the ninth column",
     [](auto& lines) {
         const int row2 = LineOf(lines, "glyph 1 A") + 2;
         // Index 8 is the ninth column. The symbol must be one the drawing defines, because an
         // undefined one is reported first as unknown.
         Line(lines, row2)[8] = '#';
         return Breakage{row2, "glyph 1 (A) row 2: the ninth column and the twelfth row must stay empty"};
     }},
    {"ink in the twelfth row",
     [](auto& lines) {
         const int row12 = LineOf(lines, "glyph 48 )") + 12;
         Line(lines, row12)[0] = 'a';
         return Breakage{row12, "glyph 48 ()) row 12: the ninth column and the twelfth row must stay empty"};
     }},
    {"glyph drawn twice",
     [](auto& lines) {
         const int first = LineOf(lines, "glyph 1 A");
         const int header = LineOf(lines, "glyph 2 B");
         // Index and name still agree, so the check on the name passes and the repeated index is
         // what gets refused.
         Line(lines, header) = "glyph 1 A";
         return Breakage{header, "glyph 1 (A) already drawn at line " + std::to_string(first)};
     }},
    {"glyph missing",
     [](auto& lines) {
         const int header = LineOf(lines, "glyph 20 T");
         // The range takes out CellHeight + 1 = 13 lines, the header and its twelve rows. A gap is
         // noticed only after the last line, hence the size of the shortened drawing as the line
         // number.
         lines.erase(At(lines, header), At(lines, header + CellHeight + 1));
         return Breakage{static_cast<int>(lines.size()), "glyph 20 (T) is missing"};
     }},
    {"glyph under another name",
     [](auto& lines) {
         const int header = LineOf(lines, "glyph 2 B");
         Line(lines, header) = "glyph 2 C";
         return Breakage{header, "glyph 2 is B, not 'C'"};
     }},
    {"glyph index past the alphabet",
     [](auto& lines) {
         const int header = LineOf(lines, "glyph 50 blank");
         Line(lines, header) = "glyph 51 blank";
         return Breakage{header, "a glyph index is 0 to 50"};
     }},
    {"colour without a symbol",
     [](auto& lines) {
         lines.erase(At(lines, LineOf(lines, "colour t 150")));
         // The missing colour is found at the first glyph header, whose line is looked up after
         // the erase because it has moved up by one.
         return Breakage{LineOf(lines, "glyph 0 a"), "colour 150 has no symbol"};
     }},
    {"colour outside the text colours",
     [](auto& lines) {
         const int colour = LineOf(lines, "colour t 150");
         Line(lines, colour) = "colour t 151";
         return Breakage{colour, "a text colour is 128 to 150"};
     }},
    {"symbol given twice",
     [](auto& lines) {
         const int colour = LineOf(lines, "colour t 150");
         // Colour 150 loses its own line here, so the clash is over the symbol 's' and not over
         // the colour.
         Line(lines, colour) = "colour s 150";
         return Breakage{colour, "symbol 's' given twice"};
     }},
    {"line of no kind",
     [](auto& lines) {
         const int header = LineOf(lines, "glyph 0 a");
         // Placed before the first glyph, because after one the same line would be reported as a
         // row too many.
         lines.insert(At(lines, header), "glyphs follow");
         return Breakage{header, "expected \"colour SYMBOL INDEX\" or \"glyph INDEX NAME\""};
     }},
};

// Every text colour under a symbol of its own, then every glyph empty except for the pixels
// given as (glyph, row, column, symbol).
struct InkedPixel {
    // Row and Column count from 0, unlike the rows in the compiler's messages, which count from 1.
    int Glyph, Row, Column;
    char Symbol;
};

std::string HandMadeDrawing(const std::vector<InkedPixel>& ink) {
    const std::string symbols = "@%#abcdefghijklmnopqrst";
    // The string above holds 23 symbols, one for each text colour; a wider colour range would
    // index past its end.
    static_assert(LastTextColour - FirstTextColour + 1 == 23);
    std::string text = "; hand-made\n";
    for (int colour = FirstTextColour; colour <= LastTextColour; ++colour) {
        text += "colour " + std::string(1, symbols[static_cast<std::size_t>(colour - FirstTextColour)]) + " " +
                std::to_string(colour) + "\n";
    }
    for (int glyph = 0; glyph < GlyphCount; ++glyph) {
        const char name = static_cast<char>(GlyphAlphabet[static_cast<std::size_t>(glyph)]);
        // The space is spelled "blank" because words are split at blanks, so a bare space could
        // not be a name.
        text +=
            "glyph " + std::to_string(glyph) + " " + (name == ' ' ? std::string("blank") : std::string(1, name)) + "\n";
        for (int row = 0; row < CellHeight; ++row) {
            std::string line(CellWidth, '.');
            for (const InkedPixel& p : ink) {
                if (p.Glyph == glyph && p.Row == row) line[static_cast<std::size_t>(p.Column)] = p.Symbol;
            }
            text += line + "\n";
        }
    }
    return text;
}

TEST(FontCompiler, HandMadeDrawingLandsOnTheBytesWorkedOutByHand) {
    // Sheet offsets: band x 3,840 + cell x 9 + row x 320 + column, with 35 cells a band.
    const struct {
        InkedPixel Pixel;
        std::size_t Offset;
        std::uint8_t Colour;
    } cases[] = {
        {{0, 0, 0, '@'}, 0, 128},     {{1, 0, 0, '%'}, 9, 129},     {{1, 10, 7, 't'}, 3216, 150},
        {{34, 3, 2, 'a'}, 1268, 131}, {{35, 0, 0, '#'}, 3840, 130}, {{48, 10, 7, 's'}, 7164, 149},
    };
    std::vector<InkedPixel> ink;
    // Starting from zeros and comparing the whole sheet also catches a pixel written where none
    // belongs.
    std::vector<std::uint8_t> expected(SheetBytes, 0);
    for (const auto& c : cases) {
        ink.push_back(c.Pixel);
        expected[c.Offset] = c.Colour;
    }
    const tools::AssetResult result = tools::CompileFontSheet(HandMadeDrawing(ink));
    ASSERT_EQ(result.Error, "");
    EXPECT_EQ(result.Bytes, expected);
}

TEST(FontCompiler, ShippedDrawingCompilesToItsPinnedChecksum) {
    const tools::AssetResult result = tools::CompileFontSheet(Join(ShippedLines()));
    ASSERT_EQ(result.Error, "");
    ASSERT_EQ(result.Bytes.size(), static_cast<std::size_t>(SheetBytes));
    // Without a pinned value the checksum comparison is skipped, and the error and size checks
    // above still count.
    if (const auto pinned = test::PinnedChecksum("font-sheet")) {
        EXPECT_EQ(test::Hex32(test::Crc32(result.Bytes)), test::Hex32(*pinned));
    }
}

TEST(FontCompiler, RefusesABrokenDrawingAtTheLineThatIsWrong) {
    for (const Defect& defect : Defects) {
        // A fresh copy for each defect keeps one kind of damage from hiding or shifting the next.
        std::vector<std::string> lines = ShippedLines();
        const Breakage expected = defect.Break(lines);
        const tools::AssetResult result = tools::CompileFontSheet(Join(lines));
        EXPECT_EQ(result.Error, std::to_string(expected.Line) + ": " + expected.Says) << defect.Name;
        EXPECT_TRUE(result.Bytes.empty()) << defect.Name;
    }
}

TEST(FontCompiler, ToolNamesTheFileAndLineAndWritesNothing) {
    const test::ScratchDir scratch;
    const std::filesystem::path source = scratch / "font.txt";
    std::vector<std::string> lines = ShippedLines();
    const Breakage expected = Defects[0].Break(lines);
    {
        // The temporary streams close at the end of their statements, so both files are complete
        // before the tool runs. Binary mode keeps the line ends as Join wrote them.
        std::ofstream(source, std::ios::binary) << Join(lines);
        std::ofstream(scratch / "kept.hpp", std::ios::binary) << "earlier output";
    }
    // One output exists beforehand and one does not: a refused source must neither overwrite the
    // first nor create the second.
    for (const char* output : {"kept.hpp", "new.hpp"}) {
        const test::ProcessResult run = test::Run(VUV_FONTC, {source.string(), (scratch / output).string()}, scratch);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "'" + source.string() + "':" + std::to_string(expected.Line) + ": " + expected.Says + "\n");
    }
    EXPECT_EQ(test::ReadFile(scratch / "kept.hpp"), "earlier output");
    EXPECT_FALSE(std::filesystem::exists(scratch / "new.hpp"));
}

TEST(FontCompiler, ToolWritesTheSheetHeader) {
    const test::ScratchDir scratch;
    const std::filesystem::path output = scratch / "font_sheet.hpp";
    const test::ProcessResult run = test::Run(VUV_FONTC, {VUV_SOURCE_DIR "/assets/font.txt", output.string()}, scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // 7680 is 320 x 24: the 51 glyphs at 35 a band need two bands of twelve rows. This looks at
    // the declaration, not at the values.
    EXPECT_NE(test::ReadFile(output).find("std::array<std::uint8_t, 7680> FontSheet = {"), std::string::npos);
}

}  // namespace
}  // namespace vuv
