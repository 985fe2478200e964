#pragma once
// The intro's platform on Linux with SDL2, as the frame loop's thread sees it: the Screen in
// memory, handed to the window's thread at each retrace; the retrace as a 70.086 Hz clock;
// keys from the window's event loop; noise from the kernel; music through SdlMusic.

#include <cstdint>

#include "display/screen.hpp"
#include "platform/sdl/frame_mailbox.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/retrace_clock.hpp"
#include "platform/sdl/sdl_music.hpp"
#include "services/platform.hpp"

namespace vuv {

struct RunStats {
    std::uint64_t FramesRun = 0;
    std::uint64_t TicksDropped = 0;
    double SecondsElapsed = 0;  // from the first frame's retrace to the last one's
    double Rate() const;        // frames per second over that time
};

class SdlPlatform final : public Platform {
public:
    // Begins looking for an audio device at once (see SdlMusic::BeginProbe): construct it
    // before SDL's video starts, so that MusicProbe finds the answer ready.
    SdlPlatform(FrameMailbox& mailbox, KeyRoute& keys, SdlMusic& music);

    RunStats Stats() const;
    // False when the exit line could not be written (reported on stderr).
    bool ConsoleOk() const { return consoleOk_; }

    void InstallKeyHandler(KeyLatch& latch) override { keys_.Attach(latch); }
    void ReleaseKeyHandler() override { keys_.Detach(); }
    void SetGraphicsMode() override { screen_.fill(0); }
    Screen& ScreenMemory() override { return screen_; }
    void LoadPalette(const ColourTable& table) override { mailbox_.SetPalette(table); }
    void WaitRetrace() override;
    void SetTextMode() override { mailbox_.RequestTextMode(); }
    std::uint8_t ReadNoiseByte(NoiseSource source) override;
    bool MusicProbe() override { return music_.Probe(); }
    void MusicStop() override { music_.Stop(); }
    void MusicStart(MusicModuleView module) override { music_.Start(module); }
    void PrintExitLine(std::span<const std::uint8_t> shown) override;

private:
    FrameMailbox& mailbox_;
    KeyRoute& keys_;
    SdlMusic& music_;
    RetraceClock clock_;
    Screen screen_{};
    std::uint64_t frames_ = 0;
    std::uint64_t firstFrameAt_ = 0;
    std::uint64_t lastFrameAt_ = 0;
    bool consoleOk_ = true;
};

}  // namespace vuv
