#pragma once
// A run of the intro in a window, shared by the intro and the screensaver: the window (its own
// or one it is given), the 70.086 Hz frame loop, the tune, and the way each run ends. Where
// presenting waits for the display's refresh, the frame loop runs on a thread of its own and
// the main thread keeps the window, its events and the presenting (see FrameMailbox);
// elsewhere the main thread runs the frame loop and serves the window at each retrace.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/sdl/screenshot_taker.hpp"

namespace vuv {

struct WindowedRunSetup {
    const char* Program = nullptr;        // the name messages on stderr begin with
    std::optional<unsigned long> Window;  // an X window to draw into; none: a window of its own
    bool Sound = true;                    // the tune, where an audio device opens
    bool ExitLine = true;                 // printed at the end; without it the run ends quietly
    bool Stats = false;                   // pacing figures on stderr at the end
    std::uint32_t AttractSeconds = 0;     // attract mode's wait (0: off)
    std::span<const std::uint8_t> Noise;  // the run's noise bytes, for tests (empty: the kernel's)
    ScreenshotTaker* Screenshots = nullptr;
};

// Runs until the run ends (Esc, the window closed or destroyed, a signal, the display gone);
// returns the exit status.
int RunWindowed(const WindowedRunSetup& setup);

}  // namespace vuv
