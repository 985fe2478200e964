// A scripted run as a platform plays it: the noise cycle, the presses at the hooks, and attract
// mode driving the intro's pages on the headless platform.

#include "script/scripted_run.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "services/key_latch.hpp"
#include "support/intro_fixture.hpp"

namespace vuv {
namespace {

std::uint8_t MachineByte(NoiseSource source) { return static_cast<std::uint8_t>(0xF0 + static_cast<int>(source)); }

TEST(ScriptedRun, GivenNoiseIsUsedAgainFromTheFirstAndOtherwiseTheMachines) {
    const std::vector<std::uint8_t> noise = {1, 2, 3};
    ScriptedRun given({noise, {}, {}});
    std::vector<std::uint8_t> read;
    for (int i = 0; i < 7; ++i) read.push_back(given.ReadNoiseByte(NoiseSource::Counter0, MachineByte));
    EXPECT_EQ(read, (std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(given.NoiseReads(), 7u);

    ScriptedRun machine;
    EXPECT_EQ(machine.ReadNoiseByte(NoiseSource::ControlPort, MachineByte), 0xF3);
    EXPECT_EQ(machine.NoiseReads(), 1u);
}

// Frame 0's presses come at the graphics mode, frame n's at the n-th retrace; none reaches a
// latch before the handler is installed or after it is released.
TEST(ScriptedRun, PressesReachTheLatchAtTheirHooksWhileTheHandlerIsIn) {
    const std::vector<ScriptedKey> keys = {{0, 0, 0x1E}, {2, 2, KeySpace}, {3, 3, KeyEsc}};
    std::vector<std::uint32_t> work(2 * keys.size());
    ScriptedRun run({{}, KeyScript(keys, work), {}});
    KeyLatch latch;
    run.PressKey(0x20);
    run.InstallKeyHandler(latch);
    EXPECT_EQ(latch.Read(), 0);
    run.AtGraphicsMode();
    EXPECT_EQ(latch.Read(), 0x1E);
    latch.Store(0);
    run.AtRetrace();
    EXPECT_EQ(latch.Read(), 0);
    run.AtRetrace();
    EXPECT_EQ(latch.Read(), KeySpace);
    EXPECT_EQ(run.Retraces(), 2u);
    run.ReleaseKeyHandler();
    run.AtRetrace();
    EXPECT_EQ(latch.Read(), KeySpace);  // the Esc after frame 3 went nowhere
}

constexpr std::uint32_t Wait = AttractWaitFrames(1);  // 70 frames: one second of refreshes
static_assert(Wait == 70);

// Attract mode's Space never takes the place of an Esc the user pressed during the same frame;
// any other key it does, as a later press would.
TEST(AttractMode, ItsSpaceLeavesAnEscLatchedInTheSameFrame) {
    const struct {
        std::uint8_t LatchedMeanwhile;
        std::uint8_t Latched;
    } cases[] = {{0, KeySpace}, {0x1E, KeySpace}, {KeyEsc, KeyEsc}};
    for (const auto& c : cases) {
        PageState pages = PageState::Typing;
        ScriptedRun run({{}, {}, AttractMode(1, pages)});
        KeyLatch latch;
        run.InstallKeyHandler(latch);
        run.AtGraphicsMode();
        pages = PageState::PageComplete;  // during frame 0
        for (std::uint32_t frame = 1; frame < Wait; ++frame) run.AtRetrace();
        EXPECT_EQ(latch.Read(), 0);
        latch.Store(c.LatchedMeanwhile);
        run.AtRetrace();  // the Space is due after frame Wait
        EXPECT_EQ(latch.Read(), c.Latched) << "latched meanwhile: " << int{c.LatchedMeanwhile};
    }
}

// The intro on the headless platform in attract mode, one second a page.
struct AttractRun : test::HeadlessRun {
    AttractRun() {
        HeadlessOptions options;
        options.Noise = test::FixtureNoise;
        options.Attract = AttractMode(1, intro->Text.PageState);
        platform = std::make_unique<HeadlessPlatform>(std::move(options));
    }

    // Frames until the state changes; returns the frames run.
    int FramesWhile(PageState state) {
        int frames = 0;
        for (; frames < 20000 && State() == state; ++frames) Frame();
        return frames;
    }
};

TEST(AttractMode, AFinishedPageGoesOnAfterItsSecondsAndTheFieldRestartsEveryFourTimesAsLong) {
    AttractRun run;
    run.Start();
    for (int page = 1; page <= 4; ++page) {
        run.FramesUntil(PageState::PageComplete);
        // Complete after this frame; the Space comes after the Wait-th frame after it.
        EXPECT_EQ(run.FramesWhile(PageState::PageComplete), static_cast<int>(Wait)) << "page " << page;
    }
    run.FramesUntil(PageState::TextFinished);
    const std::uint64_t scenes = run.platform->NoiseReads();
    for (int frame = 1; frame < static_cast<int>(Wait); ++frame) run.Frame();
    EXPECT_EQ(run.platform->NoiseReads(), scenes);  // the last page still shows
    run.Frame();
    EXPECT_EQ(run.platform->NoiseReads(), scenes + SceneNoiseReads);
    for (int restart = 0; restart < 3; ++restart) {
        for (int frame = 1; frame < static_cast<int>(4 * Wait); ++frame) run.Frame();
        EXPECT_EQ(run.platform->NoiseReads(), scenes + (restart + 1) * SceneNoiseReads);
        run.Frame();
        EXPECT_EQ(run.platform->NoiseReads(), scenes + (restart + 2) * SceneNoiseReads) << "restart " << restart;
    }
    EXPECT_EQ(run.State(), PageState::TextFinished);
}

// Space and Esc act as always; each new page or scene starts the wait again.
TEST(AttractMode, KeysStillWorkAndStartTheWaitAgain) {
    AttractRun run;
    run.Start();
    run.FramesUntil(PageState::PageComplete);
    for (int frame = 0; frame < 10; ++frame) run.Frame();
    run.Frame(KeySpace);  // the next page at once
    EXPECT_EQ(run.State(), PageState::Typing);
    run.FramesUntil(PageState::PageComplete);
    EXPECT_EQ(run.FramesWhile(PageState::PageComplete), static_cast<int>(Wait));

    run.FramesUntil(PageState::TextFinished);
    run.Frame(KeySpace);  // a restart by hand: the next comes four waits later
    const std::uint64_t scenes = run.platform->NoiseReads();
    for (int frame = 1; frame < static_cast<int>(4 * Wait); ++frame) run.Frame();
    EXPECT_EQ(run.platform->NoiseReads(), scenes);
    run.Frame();
    EXPECT_EQ(run.platform->NoiseReads(), scenes + SceneNoiseReads);
    run.Frame(KeyEsc);
    EXPECT_FALSE(run.running);
}

}  // namespace
}  // namespace vuv
