#pragma once
// Where a screenshot asked for in the window (F12, PrintScreen) goes: the program that runs the
// platform is handed it on the frame loop's thread, between two frames, and saves it elsewhere:
// whatever it does there delays the next frame.

#include <cstdint>

#include "display/palette.hpp"
#include "display/screen.hpp"

namespace vuv {

class ScreenshotTaker {
public:
    // The Screen as the frame loop has left it, the palette it is shown in, and the frames
    // drawn into it so far (the recorder's --frames for the same picture).
    virtual void TakeScreenshot(const Screen& screen, const ColourTable& palette, std::uint64_t frames) = 0;
    // The frame loop has ended: returns once every screenshot taken is saved.
    virtual void FinishScreenshots() = 0;

protected:
    ~ScreenshotTaker() = default;
};

}  // namespace vuv
