// The driver's start-up and shutdown orders and its key dispatch, on the headless platform.

#include <gtest/gtest.h>

#include <algorithm>

#include "data/exit_line.hpp"
#include "data/intro_palette.hpp"
#include "support/intro_fixture.hpp"

namespace vuv {
namespace {

using enum PlatformCall;
using test::HeadlessRun;

// Counts any colour other than 0, not just text. Used after a frame that restarts the scene, it
// therefore also demands that this frame leaves nothing drawn after the clearing.
bool ScreenIsClear(const Screen& screen) {
    return std::all_of(screen.begin(), screen.end(), [](std::uint8_t p) { return p == 0; });
}

TEST(StartUp, BringsUpKeysDisplayTuneAndPaletteInOrder) {
    HeadlessRun run(test::Options(true));
    run.Start();
    // The whole call log is compared, so an extra call fails as surely as a missing one. With a
    // chip found, the music is stopped once before it is started.
    const std::vector<PlatformCall> expected = {InstallKeyHandler, SetGraphicsMode, MusicProbe,
                                                MusicStop,         MusicStart,      LoadPalette};
    EXPECT_EQ(run.platform->Calls(), expected);
    EXPECT_EQ(run.intro->NoMusic, 0);
    EXPECT_EQ(run.platform->LoadedPalette(), IntroPalette);
}

TEST(StartUp, WithoutAChipTheTuneIsNeverStarted) {
    HeadlessRun run;
    run.Start();
    const std::vector<PlatformCall> expected = {InstallKeyHandler, SetGraphicsMode, MusicProbe, LoadPalette};
    EXPECT_EQ(run.platform->Calls(), expected);
    EXPECT_EQ(run.intro->NoMusic, 1);
}

TEST(Shutdown, StopsTheTuneOnlyWhenOneWasStarted) {
    for (const bool chip : {true, false}) {
        HeadlessRun run(test::Options(chip));
        run.Start();
        // Start-up with a chip logs a MusicStop of its own, so the shutdown calls are told apart
        // by position: everything logged after this count.
        const std::size_t startUpCalls = run.platform->Calls().size();
        run.Frame(KeyEsc);
        EXPECT_FALSE(run.running);
        std::vector<PlatformCall> expected = {SetTextMode, PrintExitLine, ReleaseKeyHandler};
        // The tune goes silent before the screen returns to text mode; without a chip no stop may
        // be logged at all.
        if (chip) expected.insert(expected.begin(), MusicStop);
        const std::vector<PlatformCall> tail(run.platform->Calls().begin() + static_cast<long>(startUpCalls),
                                             run.platform->Calls().end());
        EXPECT_EQ(tail, expected) << "chip " << chip;
        const std::vector<std::uint8_t> line(ExitLine.begin(), ExitLine.begin() + ExitLineShown);
        EXPECT_EQ(run.platform->ConsoleBytes(), line);
    }
}

TEST(DispatchKey, EscEndsTheRunInEveryPageState) {
    for (const PageState state : {PageState::Typing, PageState::PageComplete, PageState::TextFinished}) {
        HeadlessRun run;
        run.Start();
        // The state is set by hand, which spares typing whole pages to reach it.
        run.intro->Text.PageState = state;
        run.Frame(KeyEsc);
        EXPECT_FALSE(run.running);
        EXPECT_EQ(run.platform->Calls().back(), ReleaseKeyHandler);
    }
}

TEST(DispatchKey, SpaceWhileTypingIsUsedUpWithoutEffect) {
    HeadlessRun run;
    run.Start();
    run.Frame();
    const std::size_t noise = run.platform->NoiseReads();
    const std::uint16_t cursor = run.intro->Text.ScriptCursor;
    run.Frame(KeySpace);
    EXPECT_EQ(run.intro->Latch.Read(), 0);
    EXPECT_EQ(run.State(), PageState::Typing);
    EXPECT_EQ(run.platform->NoiseReads(), noise);  // no new scene
    // The frame still types its one byte, so the press neither skips ahead nor holds the typing
    // up.
    EXPECT_EQ(run.intro->Text.ScriptCursor, cursor + 1);
}

TEST(DispatchKey, SpaceOnACompletePageStartsTheNextOneInTheSamePass) {
    HeadlessRun run;
    run.Start();
    run.FramesUntil(PageState::PageComplete);
    // On a complete page the cursor is already past the end code, at the first byte of the next
    // page.
    const std::uint16_t nextPage = run.intro->Text.ScriptCursor;
    const std::size_t noise = run.platform->NoiseReads();

    run.Frame(KeySpace);
    EXPECT_EQ(run.State(), PageState::Typing);
    EXPECT_EQ(run.platform->NoiseReads(), noise + SceneNoiseReads);  // a new scene
    EXPECT_TRUE(ScreenIsClear(run.platform->ScreenBytes()));
    // The frame that takes the Space clears the page but types nothing; the first byte follows in
    // the next frame.
    EXPECT_EQ(run.intro->Text.ScriptCursor, nextPage);

    run.Frame();  // page 2 opens with an empty line
    EXPECT_EQ(run.intro->Text.ScriptCursor, nextPage + 1);
    EXPECT_EQ(run.intro->Text.PenOffset, PageOrigin + LineSpacing);
}

TEST(DispatchKey, SpaceAfterTheLastPageOnlyRestartsTheField) {
    HeadlessRun run;
    run.Start();
    run.SkipToTheLastPage();
    run.FramesUntil(PageState::TextFinished);
    const std::uint16_t cursor = run.intro->Text.ScriptCursor;
    for (int restart = 0; restart < 3; ++restart) {
        // Read anew for each restart, as the count of noise reads keeps growing.
        const std::size_t noise = run.platform->NoiseReads();
        run.Frame(KeySpace);
        EXPECT_EQ(run.State(), PageState::TextFinished);
        EXPECT_EQ(run.platform->NoiseReads(), noise + SceneNoiseReads);
        EXPECT_TRUE(ScreenIsClear(run.platform->ScreenBytes()));
        // Frames enough for any further typing to show: the cursor must stay where the text ended.
        for (int f = 0; f < 40; ++f) run.Frame();
        EXPECT_EQ(run.intro->Text.ScriptCursor, cursor);
    }
}

// Where text pixels stand: the rows and columns of the smallest box around them.
struct TextBox {
    // An inside-out box, so the first text pixel replaces all four sides. If there is none, bottom
    // stays -1, which the tests take as "nothing drawn".
    int top = ScreenHeight, left = ScreenWidth, bottom = -1, right = -1;
};

// Pixels below FirstTextColour are passed over, so the moving field does not widen the box. An
// offset splits into row and column by the screen width: 5481 is row 17, column 41, as 17 * 320 +
// 41 = 5481.
TextBox TextPixels(const Screen& screen) {
    TextBox box;
    for (int p = 0; p < ScreenBytes; ++p) {
        if (screen[static_cast<std::size_t>(p)] < FirstTextColour) continue;
        box.top = std::min(box.top, p / ScreenWidth);
        box.bottom = std::max(box.bottom, p / ScreenWidth);
        box.left = std::min(box.left, p % ScreenWidth);
        box.right = std::max(box.right, p % ScreenWidth);
    }
    return box;
}

TEST(RunFrame, TypesTheFirstPageOneByteAFrame) {
    HeadlessRun run;
    run.Start();
    for (int frame = 1; frame <= 5; ++frame) run.Frame();  // a new line, then four blanks
    // Blanks move the pen but leave no text pixels.
    EXPECT_EQ(TextPixels(run.platform->ScreenBytes()).bottom, -1);
    EXPECT_EQ(run.intro->Text.PenOffset, 5481);

    run.Frame();  // the "T" of "THIS FILE WAS LEECHED FROM", at row 17, column 41
    const TextBox t = TextPixels(run.platform->ScreenBytes());
    ASSERT_NE(t.bottom, -1) << "nothing drawn";
    EXPECT_GE(t.top, 17);
    EXPECT_LE(t.bottom, 27);
    EXPECT_GE(t.left, 41);
    EXPECT_LE(t.right, 48);
    // The pen moves on 9 pixels, while the glyph may fill only columns 41 to 48, so at least one
    // column stays free before the next.
    EXPECT_EQ(run.intro->Text.PenOffset, 5490);
}

TEST(DispatchKey, TheLastPageStartsAtTheTopLeft) {
    HeadlessRun run;
    run.Start();
    run.SkipToTheLastPage();
    run.Frame();  // the "S" of "SOME QUICK GREETS TO:"
    const TextBox s = TextPixels(run.platform->ScreenBytes());
    ASSERT_NE(s.bottom, -1) << "nothing drawn";
    EXPECT_GE(s.top, 5);
    EXPECT_LE(s.bottom, 15);
    EXPECT_GE(s.left, 5);
    EXPECT_LE(s.right, 12);
    EXPECT_EQ(run.intro->Text.PenOffset, PageOrigin + CellWidth);
}

TEST(DispatchKey, OtherKeysStayInTheLatchUntilReplaced) {
    HeadlessRun run;
    run.Start();
    run.FramesUntil(PageState::PageComplete);
    // A key without a meaning is not used up: it stays readable until another press overwrites it,
    // and it must not block the Space that follows.
    run.Frame(0x1E);  // "A"
    for (int f = 0; f < 5; ++f) run.Frame();
    EXPECT_EQ(run.intro->Latch.Read(), 0x1E);
    EXPECT_EQ(run.State(), PageState::PageComplete);
    run.Frame(KeySpace);
    EXPECT_EQ(run.State(), PageState::Typing);
}

TEST(DispatchKey, OfTwoPressesInOneFrameTheLaterCounts) {
    HeadlessRun run;
    run.Start();
    run.FramesUntil(PageState::PageComplete);
    // Both presses come before the step. The latch holds a single code, so the second overwrites
    // the first before the driver reads it; in the second half Esc is the later one and ends the
    // run.
    run.platform->PressKey(KeySpace);
    run.platform->PressKey(0x1E);
    EXPECT_TRUE(StepIntro(*run.intro, *run.platform));
    EXPECT_EQ(run.State(), PageState::PageComplete);  // the Space was lost

    run.platform->PressKey(0x1E);
    run.platform->PressKey(KeyEsc);
    EXPECT_FALSE(StepIntro(*run.intro, *run.platform));
}

TEST(DispatchKey, ReleasesAndPrefixBytesNeverReachTheLatch) {
    KeyLatch latch;
    constexpr std::uint8_t Released = 0x80;
    // Space goes first so that any later byte wrongly stored would replace it. The other four all
    // have the top bit set. The int{} gives the list one element type, without which the loop
    // would not compile.
    for (const int b : {int{KeySpace}, KeySpace | Released, 0xE0, 0xE1, 0xFA})
        KeyHandler(latch, static_cast<std::uint8_t>(b));
    EXPECT_EQ(latch.Read(), KeySpace);
}

// Scripted presses reach the latch through the installed handler: frame 0 during start-up,
// frame F once frame F's work is done, so Esc there ends the run after exactly F frames.
TEST(RunIntro, EscEndsTheRunAfterTheFrameItIsPressedIn) {
    for (const std::uint32_t frame : {0u, 1u, 7u, 300u}) {
        HeadlessRun run(test::Options(true, {{frame, frame, KeyEsc}}));
        EXPECT_EQ(RunIntro(*run.intro, *run.platform), 0);
        // Esc during start-up still lets one frame through, so frame 0 and frame 1 both end with
        // one retrace, and frame 300 with 300.
        EXPECT_EQ(run.platform->Retraces(), std::max<std::uint64_t>(frame, 1)) << "Esc after frame " << frame;
        // One scene's worth of reads, however long the run: only start-up makes a scene here, and
        // neither Esc nor the passing frames make another.
        EXPECT_EQ(run.platform->NoiseReads(), SceneNoiseReads);
        EXPECT_EQ(run.platform->Calls().back(), ReleaseKeyHandler);
    }
}

}  // namespace
}  // namespace vuv
