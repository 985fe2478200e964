#pragma once
// Hands the newest finished Screen from the frame loop's thread to the thread that presents
// it, so that a present that blocks (vsync, an occluded window) never holds the logic back.
// Three buffers: the frame loop fills one, one holds the newest, the presenter reads one.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/sdl/frame_sink.hpp"

namespace vuv {

enum class MailboxEvent : std::uint8_t { NewFrame, NoFrame, TextMode };

class FrameMailbox final : public FrameSink {
public:
    // Frame loop side.
    void Publish(const Screen& screen) override;
    void SetPalette(const ColourTable& table) override;
    // Asks the presenter to end the graphics presentation and waits until it has.
    void RequestTextMode() override;

    // Presenter side. Waits up to `timeout` for a frame newer than the last one taken; on
    // NewFrame, Frame() and Palette() hold it until the next call.
    MailboxEvent WaitForFrame(std::chrono::milliseconds timeout);
    const Screen& Frame() const { return slots_[front_]; }
    const ColourTable& Palette() const { return palette_; }
    // True once after a NewFrame that came with a new palette.
    bool TakePaletteChange() { return std::exchange(paletteTaken_, false); }
    void ConfirmTextMode();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Screen, 3> slots_{};
    int back_ = 0;   // the frame loop's
    int ready_ = 1;  // the newest published
    int front_ = 2;  // the presenter's
    bool fresh_ = false;
    ColourTable pendingPalette_{};
    ColourTable palette_{};
    bool paletteChanged_ = false;
    bool paletteTaken_ = false;  // the presenter's
    bool textModeRequested_ = false;
    bool textModeDone_ = false;
};

}  // namespace vuv
