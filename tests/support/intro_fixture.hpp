#pragma once
// Runs the intro's driver on the headless platform, frame by frame, through the driver's own
// start and frame step.

#include <memory>

#include "data/page_script.hpp"
#include "driver/intro.hpp"
#include "platform/headless/headless_platform.hpp"

namespace vuv::test {

// The noise of every test run that names none: fixed, so a failure can be replayed.
inline const std::vector<std::uint8_t> FixtureNoise = {0x5A, 0x13, 0xC7};

inline HeadlessOptions Options(bool chipAnswers, std::vector<ScriptedKey> keys = {}) {
    HeadlessOptions options;
    options.ChipAnswers = chipAnswers;
    options.Keys = std::move(keys);
    return options;
}

struct HeadlessRun {
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<Intro> intro = std::make_unique<Intro>();
    bool running = true;

    explicit HeadlessRun(HeadlessOptions options = {}) {
        if (options.Noise.empty()) options.Noise = FixtureNoise;
        platform = std::make_unique<HeadlessPlatform>(std::move(options));
    }

    void Start() { StartIntro(*intro, *platform); }

    // One pass of the loop, with the key pressed during the frame (0: none). Nothing reads
    // the latch before the frame's work is done, so pressing it first is the same.
    void Frame(std::uint8_t key = 0) {
        ASSERT_TRUE(running);
        if (key != 0) platform->PressKey(key);
        running = StepIntro(*intro, *platform);
    }

    void FramesUntil(PageState state) {
        for (int guard = 0; guard < 5000 && intro->Text.PageState != state; ++guard) Frame();
        ASSERT_EQ(intro->Text.PageState, state);
    }

    // Types pages 1 to 4, each moved on by Space once complete: the next frame types page 5.
    void SkipToTheLastPage() {
        for (int page = 1; page < 5; ++page) {
            FramesUntil(PageState::PageComplete);
            Frame(KeySpace);
        }
    }

    PageState State() const { return intro->Text.PageState; }
};

}  // namespace vuv::test
