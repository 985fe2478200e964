// Typing: one script byte per frame, the control codes, and the page limits.

#include "text/step_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vuv {
namespace {

// A sheet whose every cell is filled edge to edge with one text colour per glyph, so each
// drawn cell shows where it went and which glyph it was.
std::unique_ptr<FontSheetBytes> SolidSheet() {
    auto sheet = std::make_unique<FontSheetBytes>();
    for (int i = 0; i < 51; ++i) {
        const int origin = CellOrigin(i);
        for (int row = 0; row < CellHeight; ++row) {
            for (int column = 0; column < CellWidth; ++column) {
                (*sheet)[static_cast<std::size_t>(origin + row * SheetWidth + column)] =
                    i == 49 || i == 50 ? 0 : static_cast<std::uint8_t>(128 + i % 23);
            }
        }
    }
    return sheet;
}

std::vector<std::uint8_t> Script(const std::string& text) { return {text.begin(), text.end()}; }

struct Typist {
    std::unique_ptr<Screen> screen = std::make_unique<Screen>();
    std::unique_ptr<FontSheetBytes> sheet = SolidSheet();
    std::vector<std::uint8_t> script;
    TextState text;

    explicit Typist(std::vector<std::uint8_t> bytes) : script(std::move(bytes)) {}
    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) StepText(text, *screen, script, *sheet);
    }
    std::uint8_t At(int row, int column) const {
        return (*screen)[static_cast<std::size_t>(row * ScreenWidth + column)];
    }
    int PixelsSet() const {
        int n = 0;
        for (const std::uint8_t p : *screen) n += p != 0;
        return n;
    }
};

TEST(StepText, OneByteAFrameControlCodesAndBlanksIncluded) {
    Typist t(Script("\x01    THIS\x02"));
    t.Step();
    EXPECT_EQ(t.PixelsSet(), 0);
    EXPECT_EQ(t.text.PenOffset, 5445);  // row 17, column 5
    t.Step(4);
    EXPECT_EQ(t.PixelsSet(), 0);
    EXPECT_EQ(t.text.PenOffset, 5481);
    t.Step();  // frame 6: the "T" at row 17, column 41
    EXPECT_EQ(t.PixelsSet(), CellWidth * CellHeight);
    EXPECT_EQ(t.At(17, 41), 128 + 20 % 23);
    EXPECT_EQ(t.At(28, 49), 128 + 20 % 23);
    EXPECT_EQ(t.text.PenOffset, 5490);
    EXPECT_EQ(t.text.ScriptCursor, 6);
}

TEST(StepText, EndPageResetsThePenAndStopsUntilTypingResumes) {
    Typist t(
        Script("AB\x01"
               "C\x02"
               "D\x03"
               "E"));
    t.Step(5);
    EXPECT_EQ(t.text.PageState, PageState::PageComplete);
    EXPECT_EQ(t.text.PenOffset, PageOrigin);
    EXPECT_EQ(t.text.LineStart, PageOrigin);
    const Screen page = *t.screen;
    const TextState stopped = t.text;
    t.Step(50);
    EXPECT_EQ(*t.screen, page);
    EXPECT_EQ(t.text.ScriptCursor, stopped.ScriptCursor);
    EXPECT_EQ(t.text.PenOffset, stopped.PenOffset);

    t.screen->fill(0);
    t.text.PageState = PageState::Typing;
    t.Step();  // the next page starts at the origin with "D"
    EXPECT_EQ(t.At(5, 5), 128 + 4);
    t.Step();
    EXPECT_EQ(t.text.PageState, PageState::TextFinished);
    EXPECT_EQ(t.text.PenOffset, PageOrigin + CellWidth);  // EndText leaves the pen alone
    t.Step(10);
    EXPECT_EQ(t.text.ScriptCursor, 7);  // on the "E" behind EndText, which is never typed
}

TEST(StepText, WrapScriptStartsTheScriptAgain) {
    Typist t({NewLine, 'A', WrapScript});
    t.Step(3);
    EXPECT_EQ(t.text.PageState, PageState::PageComplete);
    EXPECT_EQ(t.text.ScriptCursor, 0);
    EXPECT_EQ(t.text.PenOffset, PageOrigin);
    t.text.PageState = PageState::Typing;
    t.Step();
    EXPECT_EQ(t.text.PenOffset, PageOrigin + LineSpacing);
}

TEST(StepText, AFullPageStaysOnTheScreen) {
    // 16 lines of 35 glyphs: the last cell ends at row 196, column 319.
    std::string page;
    for (int line = 0; line < MaxPageLines; ++line) {
        if (line > 0) page += '\x01';
        page += std::string(MaxLineGlyphs, 'A');
    }
    Typist t(Script(page + "\x03"));
    t.Step(static_cast<int>(page.size()) + 1);
    EXPECT_EQ(t.text.PageState, PageState::TextFinished);
    EXPECT_EQ(t.At(196, 319), 129);
    EXPECT_EQ(t.At(185, 311), 129);
    EXPECT_EQ(t.At(5, 5), 129);
    EXPECT_EQ(t.At(4, 5), 0);
    EXPECT_EQ(t.At(197, 319), 0);
    EXPECT_EQ(t.PixelsSet(), MaxPageLines * MaxLineGlyphs * CellWidth * CellHeight);
}

TEST(StepText, AScriptWithoutItsEndCodeStopsAtItsEnd) {
    Typist t(Script("AB"));
    t.Step(3);
    EXPECT_EQ(t.text.PageState, PageState::TextFinished);
    EXPECT_EQ(t.text.ScriptCursor, 2);
}

// Arbitrary scripts and text states: no write may leave the Screen and no read may pass the
// script's end. Both live alone on the heap, so the address sanitizer sees any overrun.
TEST(StepText, ArbitraryScriptsNeverWriteOffTheScreenOrReadPastTheEnd) {
    std::mt19937 random(20261222);
    const auto sheet = SolidSheet();
    for (int round = 0; round < 2000; ++round) {
        const std::size_t length = random() % 600;
        std::vector<std::uint8_t> script(length);
        for (auto& b : script) b = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 4 : random());
        auto screen = std::make_unique<Screen>();
        TextState text;
        text.PenOffset = static_cast<std::uint16_t>(random());
        text.LineStart = static_cast<std::uint16_t>(random());
        text.ScriptCursor = static_cast<std::uint16_t>(random() % (length + 1));
        for (int frame = 0; frame < 700; ++frame) {
            StepText(text, *screen, script, *sheet);
            ASSERT_LE(text.ScriptCursor, length);
            text.PageState = PageState::Typing;  // keep typing past every end code
        }
    }
}

}  // namespace
}  // namespace vuv
