// The main the three asset compilers share: what they say, in one line, about a source they
// cannot read, an output they cannot write, and a faulty source of any size or content.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/process_runner.hpp"
#include "text/glyph.hpp"
#include "text/step_text.hpp"

namespace vuv::test {
namespace {

constexpr const char* ValidPages = "|A|\n--- end text\n";
constexpr std::size_t ShortMessage = 300;  // more than any message, far less than the line
const std::string HugeWord(200'000, 'x');
const std::string Excerpt = "'" + std::string(100, 'x') + "..." + std::string(100, 'x') + "'";

// One line for each of the 23 text colours, as every font source starts.
std::string FontColours() {
    constexpr int TextColours = 23;
    std::string text;
    for (int i = 0; i < TextColours; ++i) {
        text +=
            "colour " + std::string(1, static_cast<char>('a' + i)) + " " + std::to_string(FirstTextColour + i) + "\n";
    }
    return text;
}

TEST(AssetTool, WritesTheHeaderOfTheCompiledBytes) {
    const ScratchDir scratch;
    WriteText(scratch / "pages.txt", ValidPages);
    const ProcessResult run =
        test::Run(VUV_SCRIPTC, {(scratch / "pages.txt").string(), (scratch / "out.hpp").string()}, scratch);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(
        ReadFile(scratch / "out.hpp"),
        "#pragma once\n// Generated from assets/pages.txt; do not edit.\n\n#include <array>\n#include <cstdint>\n\n"
        "namespace vuv {\n\ninline constexpr std::array<std::uint8_t, 2> PageScript = {\n    65, " +
            std::to_string(EndText) +
            ",\n};\n\n"
            "}  // namespace vuv\n");
}

TEST(AssetTool, ASourceThatCannotBeReadIsNamedWithTheReason) {
    const ScratchDir scratch;
    std::filesystem::create_directory(scratch / "folder");
    const struct {
        std::string Source;
        std::string Reason;
    } cases[] = {
        {(scratch / "folder").string(), "Is a directory"},
        {(scratch / "missing.txt").string(), "No such file or directory"},
        {"/proc/self/mem", "Input/output error"},  // opens, but even root cannot read from 0
    };
    for (const auto& c : cases) {
        const auto output = scratch / "out.hpp";
        const ProcessResult run = test::Run(VUV_SCRIPTC, {c.Source, output.string()}, scratch);
        EXPECT_EQ(run.status, 1) << c.Source;
        EXPECT_EQ(run.err, "scriptc: cannot read '" + c.Source + "': " + c.Reason + "\n");
        EXPECT_FALSE(std::filesystem::exists(output)) << c.Source;
    }
}

TEST(AssetTool, AnUnreadableSourceIsNamedWithTheReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const ScratchDir scratch;
    const auto source = scratch / "pages.txt";
    WriteText(source, ValidPages);
    ASSERT_EQ(chmod(source.c_str(), 0), 0);
    const ProcessResult run = test::Run(VUV_SCRIPTC, {source.string(), (scratch / "out.hpp").string()}, scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "scriptc: cannot read '" + source.string() + "': Permission denied\n");
}

TEST(AssetTool, AnOutputThatCannotBeWrittenIsNamedWithTheReason) {
    const ScratchDir scratch;
    const auto source = scratch / "pages.txt";
    WriteText(source, ValidPages);
    std::filesystem::create_directory(scratch / "folder");
    const struct {
        std::string Output;
        std::string Reason;
    } cases[] = {
        {(scratch / "folder").string(), "Is a directory"},
        {(scratch / "none" / "out.hpp").string(), "No such file or directory"},
        {"/dev/full", "No space left on device"},  // opens, but takes no byte
    };
    for (const auto& c : cases) {
        const ProcessResult run = test::Run(VUV_SCRIPTC, {source.string(), c.Output}, scratch);
        EXPECT_EQ(run.status, 1) << c.Output;
        EXPECT_EQ(run.err, "scriptc: cannot write '" + c.Output + "': " + c.Reason + "\n");
    }
}

TEST(AssetTool, AFaultIsOneShortLineWhateverTheSourceHolds) {
    const struct {
        const char* Tool;
        std::string Source;
        std::string Says;  // after "FILE:LINE: "
    } cases[] = {
        {VUV_SCRIPTC, "|A|\n" + HugeWord + "\n", "page 1, line 2: " + Excerpt + " is neither |TEXT| nor a page mark"},
        {VUV_SCRIPTC, "\x1b[2J\r\x07\n", "page 1, line 1: '\\x1b[2J\\r\\x07' is neither |TEXT| nor a page mark"},
        {VUV_TUNEC, HugeWord + " 1\n", "unknown item " + Excerpt},
        {VUV_SCRIPTC, "|A|\n|{\x1b}|\n", "page 1, line 2: '{' has no glyph in the font"},
        {VUV_TUNEC, "order 0 \x7f\xfe\n", "order entry: pattern '\\x7f\\xfe' is not a number from 0 to 16"},
        {VUV_TUNEC, "order\n", "write 'order PATTERN...'"},
        {VUV_TUNEC, "instrument 0 a\ncarrier mult=1 mult=3\n", "'mult' is given twice"},
        {VUV_FONTC, FontColours() + "glyph 0 " + HugeWord + "\n", "glyph 0 is a, not " + Excerpt},
    };
    for (const auto& c : cases) {
        const ScratchDir scratch;
        const auto source = scratch / "source.txt";
        WriteText(source, c.Source);
        const ProcessResult run = test::Run(c.Tool, {source.string(), (scratch / "out.hpp").string()}, scratch);
        const std::size_t line = static_cast<std::size_t>(std::count(c.Source.begin(), c.Source.end(), '\n'));
        EXPECT_EQ(run.status, 1) << c.Says;
        EXPECT_EQ(run.err, "'" + source.string() + "':" + std::to_string(line) + ": " + c.Says + "\n");
        EXPECT_LT(run.err.size(), source.string().size() + ShortMessage) << c.Says;
    }
}

TEST(AssetTool, AnEmptySourceIsCalledEmpty) {
    const ScratchDir scratch;
    const auto source = scratch / "pages.txt";
    WriteText(source, "");
    const ProcessResult run = test::Run(VUV_SCRIPTC, {source.string(), (scratch / "out.hpp").string()}, scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "'" + source.string() + "':1: empty\n");
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.hpp"));
}

}  // namespace
}  // namespace vuv::test
