#pragma once
// The window as the frame loop's sink when both run on the main thread: each retrace takes
// the window's events, then shows the Screen. For a window whose presents never wait for the
// display's refresh (see VideoSession).

#include <cstdint>

#include "platform/sdl/frame_sink.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/video_session.hpp"

namespace vuv {

class WindowSink final : public FrameSink {
public:
    // countCpu: keep PresentingSeconds (two clock reads a frame, for --stats only).
    WindowSink(VideoSession& video, KeyRoute& keys, bool countCpu) : video_(video), keys_(keys), countCpu_(countCpu) {}

    void Publish(const Screen& screen) override;
    void SetPalette(const ColourTable& table) override;
    void RequestTextMode() override;

    // The connection to the display broke: nothing more goes to the window, and the run can
    // still end as on Esc.
    void LoseDisplay() { displayLost_ = true; }
    // The thread's CPU time spent taking events and presenting, in seconds, when counted.
    double PresentingSeconds() const;

private:
    VideoSession& video_;
    KeyRoute& keys_;
    bool countCpu_;
    bool displayLost_ = false;
    std::uint64_t presentingNanos_ = 0;
};

}  // namespace vuv
