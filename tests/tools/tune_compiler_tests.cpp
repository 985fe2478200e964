// The tune compiler: what each source item becomes, and the line it blames for a defect.

#include "tune_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process_runner.hpp"
#include "support/tune_source_fixture.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

using tools::CompileTune;

// Builds a valid tune in which one row line is replaced. RowLine counts lines from 1, hence the
// minus one. The text replaces the whole line, so it must carry its own row number, and the line
// count stays the same, so RowLine still holds for the result.
std::vector<std::string> WithRow(int pattern, int row, const std::string& text) {
    std::vector<std::string> lines = ValidTuneLines();
    lines[static_cast<std::size_t>(RowLine(pattern, row) - 1)] = text;
    return lines;
}

// Checks the image of the fixture's tune from the order list down to the unused instruments. The
// ASSERT on the size comes before the pointer into Bytes is taken, so a failed compile ends the
// test instead of reading past an empty vector.
TEST(TuneCompiler, ValidSourceFillsTheWholeLayout) {
    const tools::AssetResult result = CompileTune(JoinLines(ValidTuneLines()));
    ASSERT_EQ(result.Error, "");
    ASSERT_EQ(result.Bytes.size(), hsc::ModuleBytes);
    const std::uint8_t* order = &result.Bytes[hsc::OrderOffset];
    EXPECT_EQ(std::vector<std::uint8_t>(order, order + 4), (std::vector<std::uint8_t>{0, 1, 0, hsc::OrderEnd}));
    // The fixture plays three entries, so index 3 is the first free one. The loop runs to the end
    // of the order area because the whole rest must hold OrderEnd, not just one closing byte.
    for (std::size_t i = 3; i < hsc::OrderBytes; ++i) EXPECT_EQ(order[i], hsc::OrderEnd) << i;
    // Instruments that are never defined stay all zero.
    for (std::size_t i = hsc::InstrumentBytes; i < hsc::OrderOffset; ++i) ASSERT_EQ(result.Bytes[i], 0) << i;
}

// Puts each cell into channel 0 of pattern 3, row 5, with eight empty cells behind it to make up
// the nine a row needs, then reads the two bytes back at that cell's offset.
TEST(TuneCompiler, CellsBecomeNoteAndEffectBytes) {
    struct Case {
        const char* Cell;
        std::uint8_t Note, Effect;
    };
    // A note byte is octave * 12 plus the semitone: A-4 is 48 + 9 = 57, and D#5 is 60 + 2 + 1 =
    // 63. For "ins" the second byte is the instrument's number, so the 0 after 0x80 says that the
    // fixture's bass is instrument 0.
    const Case cases[] = {
        {"C-4 F1", 48, 0xF1}, {"A-4 ..", 57, 0x00}, {"C#0 A3", 1, 0xA3}, {"C-8 ..", 96, 0x00},
        {"D#5 12", 63, 0x12}, {"off ..", 0x7F, 0},  {"--- 01", 0, 0x01}, {"ins bass", 0x80, 0},
    };
    for (const Case& c : cases) {
        const std::string row = std::string("05 | ") + c.Cell +
                                " | --- .. | --- .. | --- .. | --- .. | --- .. | "
                                "--- .. | --- .. | --- ..";
        const tools::AssetResult result = CompileTune(JoinLines(WithRow(3, 5, row)));
        ASSERT_EQ(result.Error, "") << c.Cell;
        EXPECT_EQ(result.Bytes[hsc::CellOffset(3, 5, 0)], c.Note) << c.Cell;
        EXPECT_EQ(result.Bytes[hsc::CellOffset(3, 5, 0) + 1], c.Effect) << c.Cell;
    }
}

// Each case swaps a single line of a valid tune for a faulty one, so the first fault met is the
// one under test and its line number is known beforehand.
TEST(TuneCompiler, DefectsAreReportedWithTheirLine) {
    const std::string eightCells = "07 | --- .. | --- .. | --- .. | --- .. | --- .. | --- .. | --- .. | --- ..";
    const std::string tenCells = eightCells + " | --- .. | --- ..";
    struct Case {
        const char* Defect;
        int Line;
        std::string Text;  // replaces that line
        std::string Message;
    };
    const int row7 = RowLine(2, 7);
    std::string longOrder = "order";
    // The "<=" is deliberate: it writes MaxOrderEntries + 1 entries, one more than the compiler
    // takes.
    for (std::size_t i = 0; i <= hsc::MaxOrderEntries; ++i) longOrder += " 0";
    // Eight empty cells, to follow a first cell that is under test.
    const std::string rest = " | --- .. | --- .. | --- .. | --- .. | --- .. | --- .. | --- .. | --- ..";
    // RowLine(p, -1) is the "pattern" line that stands before row 0 of pattern p. Message needs to
    // be only a part of the full error text.
    const Case cases[] = {
        {"unknown note", row7, "07 | H-4 .." + rest, "unknown note 'H-4'"},
        {"no E sharp", row7, "07 | E#4 .." + rest, "outside C#0 to C-8 or not a note"},
        {"below the lowest note", row7, "07 | C-0 .." + rest, "outside C#0 to C-8"},
        {"effect not hex", row7, "07 | C-4 G1" + rest, "effect 'G1' is not two hex digits"},
        {"note without effect", row7, "07 | C-4" + rest, "channel 0: a cell is a note and an effect"},
        {"unknown instrument", row7, "07 | ins flute" + rest, "unknown instrument 'flute'"},
        {"row too narrow", row7, eightCells, "row 7 has 8 cells, needs 9"},
        {"row too wide", row7, tenCells, "row 7 has 10 cells, needs 9"},
        {"row out of sequence", row7, "08" + rest + " | --- ..", "row 8 where row 7 was due"},
        {"pattern out of range", RowLine(4, -1), "pattern 17", "pattern '17' is not a number from 0 to 16"},
        {"pattern twice", RowLine(4, -1), "pattern 3", "pattern 3 is defined twice"},
        {"order entry out of range", OrderLine, "order 0 1 17", "pattern '17' is not a number from 0 to 16"},
        {"order list too long", OrderLine, longOrder, "more than 50 order entries"},
        {"level out of range", InstrumentLine + 1, "  carrier level=64", "level '64' is not a number from 0 to 63"},
        {"unknown field", InstrumentLine + 2, "  modulator colour=3", "unknown operator field 'colour'"},
        {"connection", InstrumentLine + 3, "  voice connection=ring", "connection must be fm or add"},
        {"unknown item", OrderLine, "tempo 125", "unknown item 'tempo'"},
        {"an order line without patterns", OrderLine, "order", "write 'order PATTERN...'"},
        {"a key twice", InstrumentLine + 1, "  carrier mult=1 mult=3", "'mult' is given twice"},
        {"a voice key twice", InstrumentLine + 3, "  voice feedback=1 feedback=1", "'feedback' is given twice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = ValidTuneLines();
        lines[static_cast<std::size_t>(c.Line - 1)] = c.Text;
        const tools::AssetResult result = CompileTune(JoinLines(lines));
        EXPECT_TRUE(result.Bytes.empty()) << c.Defect;
        EXPECT_EQ(result.Error.rfind(std::to_string(c.Line) + ": ", 0), 0u) << c.Defect << ": " << result.Error;
        EXPECT_NE(result.Error.find(c.Message), std::string::npos) << c.Defect << ": " << result.Error;
    }
}

// Removes lines instead of replacing them. Such a gap shows only once the source has ended, so no
// single line can be blamed for it.
TEST(TuneCompiler, IncompleteSongsAreReported) {
    struct Case {
        const char* Defect;
        std::size_t DropFrom, DropCount;  // lines removed, 0-based
        std::string Message;
    };
    const auto total = ValidTuneLines().size();
    // The 0-based index of the "pattern 16" line. Erasing from here to the end removes just that
    // pattern, as it is the last one in the source.
    const auto patternSixteen = static_cast<std::size_t>(RowLine(16, -1) - 1);
    const Case cases[] = {
        // The player would index pattern FFh on its first row.
        {"no order list", OrderLine - 1, 1, "the order list is empty"},
        {"short pattern", static_cast<std::size_t>(RowLine(16, 60) - 1), 4, "pattern 16 has 60 rows, needs 64"},
        {"missing pattern", patternSixteen, total - patternSixteen, "pattern 16 is missing"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = ValidTuneLines();
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(c.DropFrom),
                    lines.begin() + static_cast<std::ptrdiff_t>(c.DropFrom + c.DropCount));
        const tools::AssetResult result = CompileTune(JoinLines(lines));
        // Whatever is only found at the end is blamed on the last line.
        EXPECT_EQ(result.Error, std::to_string(lines.size()) + ": " + c.Message) << c.Defect;
    }
}

// Runs the built program instead of calling CompileTune, to cover what the user sees: the exit
// status, the file name before the line number, and no output file left behind by a failed
// compile.
TEST(Tunec, RejectsADefectWithFileAndLineAndWritesNothing) {
    const ScratchDir scratch;
    const auto source = scratch / "tune.txt";
    const auto output = scratch / "music_module.hpp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(source) << JoinLines(WithRow(0, 9, "09 | --- .. | --- .. | --- .. | --- .."));

    const ProcessResult run = test::Run(VUV_TUNEC, {source.string(), output.string()}, scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(run.err, "'" + source.string() + "':" + std::to_string(RowLine(0, 9)) + ": row 9 has 4 cells, needs 9\n");
}

}  // namespace
}  // namespace vuv
