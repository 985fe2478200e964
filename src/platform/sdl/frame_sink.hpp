#pragma once
// Where the frame loop's platform sends what the window should show: the Screen at each
// retrace, the palette, and the end of the graphics mode. Either a FrameMailbox, when the
// window is served by a thread of its own, or the window itself (WindowSink).

#include "display/palette.hpp"
#include "display/screen.hpp"

namespace vuv {

class FrameSink {
public:
    virtual void Publish(const Screen& screen) = 0;
    virtual void SetPalette(const ColourTable& table) = 0;
    // Returns once the window is closed.
    virtual void RequestTextMode() = 0;

protected:
    ~FrameSink() = default;
};

}  // namespace vuv
