// The compiled page script against the page table, and the compiler's limits.

#include "data/page_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/exit_line.hpp"
#include "page_script_compiler.hpp"
#include "text/step_text.hpp"

namespace vuv {
namespace {

// A page as SplitPages reads it back from the compiled bytes: its lines without their NewLine
// codes, blanks kept, and the code that closed it. A line with nothing typed on it still has its
// entry, an empty string, so line n of a page is always at index n - 1.
struct Page {
    std::vector<std::string> lines;
    std::uint8_t end;
};

// Undoes the joining of lines. NewLine stands between two lines and an end code after the last, so
// a page of n lines holds n - 1 NewLine codes and a fresh page has to start with one empty line.
// For example NewLine, 'A', EndPage, 'B', EndText gives {"", "A"} closed by EndPage and {"B"}
// closed by EndText. Bytes after the last end code would be lost with the page popped at the end.
std::vector<Page> SplitPages(std::span<const std::uint8_t> script) {
    std::vector<Page> pages(1);
    pages.back().lines.emplace_back();
    for (const std::uint8_t b : script) {
        if (b == NewLine) {
            pages.back().lines.emplace_back();
        } else if (b == EndPage || b == EndText || b == WrapScript) {
            pages.back().end = b;
            pages.emplace_back();
            pages.back().lines.emplace_back();
        } else {
            pages.back().lines.back().push_back(static_cast<char>(b));
        }
    }
    pages.pop_back();  // nothing follows the last end code
    return pages;
}

// The counts go with the table in PagesHaveTheirLinesAndEnds: 15 + 14 + 12 + 7 + 15 = 63 lines on
// 5 pages need 63 - 5 = 58 NewLine codes, and four EndPage and one EndText close the five pages. A
// change to the script's lines must keep both tests in step.
TEST(PageScript, CodesAsCounted) {
    const auto count = [](std::uint8_t code) { return std::count(PageScript.begin(), PageScript.end(), code); };
    EXPECT_EQ(count(NewLine), 58);
    EXPECT_EQ(count(EndPage), 4);
    EXPECT_EQ(count(EndText), 1);
    EXPECT_EQ(count(WrapScript), 0);
    EXPECT_EQ(PageScript.front(), NewLine);
    EXPECT_EQ(PageScript.back(), EndText);
}

TEST(PageScript, PagesHaveTheirLinesAndEnds) {
    const std::vector<Page> pages = SplitPages(PageScript);
    // The page number indexes the five rows of the table below, so any other count has to stop the
    // test here.
    ASSERT_EQ(pages.size(), 5u);
    const struct {
        std::size_t lines;
        std::uint8_t end;
        // Line numbers from 1. The check runs over every line of the page, so a line not listed
        // here must be empty or all blanks.
        std::vector<int> withText;
    } table[] = {
        {15, EndPage, {2, 4, 6, 8, 10, 15}},
        {14, EndPage, {2, 4, 6, 8, 10, 12, 14}},
        {12, EndPage, {3, 5, 7, 9, 12}},
        {7, EndPage, {2, 3, 4, 5, 6, 7}},
        {15, EndText, {1, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15}},
    };
    for (std::size_t p = 0; p < pages.size(); ++p) {
        ASSERT_EQ(pages[p].lines.size(), table[p].lines) << "page " << p + 1;
        EXPECT_EQ(pages[p].end, table[p].end) << "page " << p + 1;
        for (std::size_t l = 0; l < pages[p].lines.size(); ++l) {
            const std::string& line = pages[p].lines[l];
            const bool listed = std::count(table[p].withText.begin(), table[p].withText.end(), int(l + 1)) > 0;
            EXPECT_EQ(line.find_first_not_of(' ') != std::string::npos, listed)
                << "page " << p + 1 << " line " << l + 1 << ": '" << line << "'";
            // Tighter than the compiler, which accepts 35 glyphs: this bound is for the shipped
            // script alone.
            EXPECT_LE(line.size(), 33u) << "page " << p + 1 << " line " << l + 1;
            for (const char c : line) {
                // The string leaves out the literal's closing zero, so a zero byte in a line fails
                // here as well.
                EXPECT_NE(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !(),-.:=").find(c), std::string::npos)
                    << "page " << p + 1 << " line " << l + 1 << " has '" << c << "'";
            }
        }
    }
}

TEST(PageScript, GivenLinesStandVerbatim) {
    const std::vector<Page> pages = SplitPages(PageScript);
    ASSERT_EQ(pages.size(), 5u);
    const struct {
        // Page and line count from 1; before and after are the blanks around the text. The whole
        // line is compared, so blanks at its end matter too: {2, 12, 13, "PHONE:", 1} stands for
        // 13 + 6 + 1 = 20 characters.
        int page, line, before;
        const char* text;
        int after;
    } table[] = {
        {1, 2, 4, "THIS FILE WAS LEECHED FROM", 0},
        {1, 4, 11, "= VUVADEVA =", 1},
        {1, 6, 1, "A FAST 1 NODE SYSTEM LOCATED IN", 1},
        {1, 15, 7, "SPACE TO CONTINUE ...", 0},
        {2, 2, 7, "SO CALL VUVADEVA FOR", 0},
        {2, 4, 3, "EXCELLENT AND HOTTEST GAMEZ", 0},
        {2, 6, 9, "HPAVC FILEZ...", 0},
        {2, 8, 8, "24 HOURS ONLINE!", 0},
        {2, 10, 1, "WORKING ON A FAST MULTITASKING", 0},
        {2, 12, 13, "PHONE:", 1},
        {3, 3, 11, "= VUZAVIZI =", 0},
        {3, 5, 8, "NODE 1 28800 =USR=", 0},
        {3, 7, 8, "NODE 2 XXX NOT 4 U", 0},
        {3, 9, 2, "SO CALL THIS GREAT BBS FOR FUN", 0},
        {3, 12, 4, "ASK ELITE FOR THE WAREZ!!!", 0},
        {4, 2, 0, "SOME FACTS ABOUT THAT INTRO:", 0},
        {4, 3, 0, "PURE PHYSICAL PROBLEM!", 0},
        {4, 4, 0, "ONE STATIC RADIAL-FIELD (CAUSED", 0},
        {4, 5, 0, "BY A POINT CHARGE) TAKES", 0},
        {4, 6, 0, "FORCE OF 400 OTHER CHARGES..", 0},
        {4, 7, 0, "64BIT-MATHEMATIC...", 0},
        {5, 1, 0, "SOME QUICK GREETS TO:", 0},
        {5, 6, 0, "AFTER THIS PAGE THE SCREEN WILL", 0},
        {5, 7, 0, "BE FREE FROM TEXT,THEREFORE YOU", 0},
        {5, 8, 0, "CAN WATCH THE CHARGES MOVING", 0},
        {5, 9, 0, ":-)", 0},
        {5, 11, 0, "SIGNING OFF...", 0},
        {5, 13, 0, "P.S.: THE SOURCE-CODE OF THIS", 0},
        {5, 14, 6, "FILE SHOULD BE AVAILABLE", 0},
    };
    for (const auto& row : table) {
        const std::string expected = std::string(static_cast<std::size_t>(row.before), ' ') + row.text +
                                     std::string(static_cast<std::size_t>(row.after), ' ');
        EXPECT_EQ(pages[static_cast<std::size_t>(row.page - 1)].lines[static_cast<std::size_t>(row.line - 1)], expected)
            << "page " << row.page << " line " << row.line;
    }
    // The makers' boards follow six blanks, under the line above them.
    EXPECT_EQ(pages[4].lines[14].find_first_not_of(' '), 6u);
}

TEST(PageScript, ThePhoneNumberIsTheOneInTheExitLine) {
    const std::vector<Page> pages = SplitPages(PageScript);
    ASSERT_EQ(pages.size(), 5u);
    // The number starts at byte 12 of the exit line and runs to the end of the part that is shown,
    // so rewording the exit line before the number shifts this offset.
    const std::string number(ExitLine.begin() + 12, ExitLine.begin() + ExitLineShown);  // NN-NN-NNN-NNNN
    const std::string& line = pages[1].lines[13];
    EXPECT_EQ(line.substr(line.find_first_not_of(' ')), number);
}

// The compiler's verdict on a source, as "LINE: page P, line L: ..." or the bytes.
tools::AssetResult Compile(const std::string& source) { return tools::CompilePageScript(source); }

TEST(PageScriptCompiler, JoinsLinesAndEndsPages) {
    // A comment runs from a ';' that starts a word; a page line keeps its blanks as typed.
    const auto result = Compile("; comment\n||\n|  HI = |\n--- end page  ; one\n|X|\n--- wrap\n");
    ASSERT_EQ(result.Error, "");
    // The empty first line leaves just its NewLine. No NewLine precedes EndPage or WrapScript,
    // because the end code itself closes the last line of a page.
    const std::vector<std::uint8_t> expected = {NewLine, ' ', ' ', 'H', 'I', ' ', '=', ' ', EndPage, 'X', WrapScript};
    EXPECT_EQ(result.Bytes, expected);
}

TEST(PageScriptCompiler, RejectsWhatWouldLeaveTheScreenOrRunPastTheEnd) {
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += "|A|\n";
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {seventeen + "--- end text\n", "17: page 1, line 17: more than 16 lines on a page"},
        {"|A|\n--- end page\n|" + std::string(36, 'B') + "|\n--- end text\n",
         "3: page 2, line 1: 36 glyphs, more than 35 on a line"},
        {"|A|\n--- end page\n|B|\n", "3: page 2, line 1: the script must end with '--- end text' or '--- wrap'"},
        {"|A|\n--- end text\n|B|\n", "3: page 2, line 1: the script must end with '--- end text' or '--- wrap'"},
        {"|A\n--- end text\n", "1: page 1, line 1: a line must be written |TEXT|"},
        {"|A|\n--- end pgae\n", "2: page 1, line 2: '--- end pgae' is neither |TEXT| nor a page mark"},
        {"--- end text\n", "1: page 1, line 1: a page needs at least one line"},
        {"|A|\n--- end page\n", "2: page 2, line 1: the script must end with '--- end text' or '--- wrap'"},
        // What the font has no glyph for would be typed as the block.
        {"|A\tB|\n--- end text\n", "1: page 1, line 1: '\\t' has no glyph in the font"},
        {"|A|\n|A|B|\n--- end text\n", "2: page 1, line 2: '|' has no glyph in the font"},
        {"|{A}|\n--- end text\n", "1: page 1, line 1: '{' has no glyph in the font"},
        {"|#1|\n--- end text\n", "1: page 1, line 1: '#' has no glyph in the font"},
        {"|ab|\n--- end text\n", "1: page 1, line 1: 'b' has no glyph in the font"},
        {"|HI ;|\n--- end text\n", "1: page 1, line 1: ';' has no glyph in the font"},  // not a comment
        {"", "1: empty"},
        {"; nothing but a comment\n\n", "2: empty"},
    };
    for (const auto& c : cases) {
        const auto result = Compile(c.source);
        // Messages must match to the letter. For "|ab|" the one expected names 'b' and not 'a', so
        // the glyph check has to let 'a' pass.
        EXPECT_EQ(result.Error, c.error) << c.source;
    }
}

TEST(PageScriptCompiler, TheLimitsThemselvesAreAllowed) {
    std::string page;
    for (int i = 0; i < 16; ++i) page += "|" + std::string(35, 'W') + "|\n";
    const auto result = Compile(page + "--- end text\n");
    EXPECT_EQ(result.Error, "");
    // 16 lines of 35 glyphs, the 15 NewLine codes between them and one end code: 560 + 15 + 1 =
    // 576 bytes.
    EXPECT_EQ(result.Bytes.size(), 16u * 35u + 15u + 1u);
}

}  // namespace
}  // namespace vuv
