#pragma once
// The intro's platform on Linux with SDL2, as the frame loop sees it: the Screen in memory,
// handed to the window at each retrace (see FrameSink); the retrace as a 70.086 Hz clock;
// keys from the window's event loop (and, in attract mode, Space pressed by the run's script);
// noise from the kernel; music and the console through the services it is given.

#include <cstdint>

#include "display/screen.hpp"
#include "platform/sdl/frame_sink.hpp"
#include "platform/sdl/key_route.hpp"
#include "platform/sdl/retrace_clock.hpp"
#include "script/scripted_run.hpp"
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
    // attract: off, or the attract mode that presses Space into the same latch as the keys.
    SdlPlatform(FrameSink& sink, KeyRoute& keys, MusicKit& music, ConsoleService& console, AttractMode attract = {});

    RunStats Stats() const;

    void InstallKeyHandler(KeyLatch& latch) override;
    void ReleaseKeyHandler() override;
    void SetGraphicsMode() override;
    Screen& ScreenMemory() override { return screen_; }
    void LoadPalette(const ColourTable& table) override { sink_.SetPalette(table); }
    void WaitRetrace() override;
    void SetTextMode() override { sink_.RequestTextMode(); }
    std::uint8_t ReadNoiseByte(NoiseSource source) override;
    bool MusicProbe() override { return music_.MusicProbe(); }
    void MusicStop() override { music_.MusicStop(); }
    void MusicStart(MusicModuleView module) override { music_.MusicStart(module); }
    void PrintExitLine(std::span<const std::uint8_t> shown) override { console_.PrintExitLine(shown); }

private:
    FrameSink& sink_;
    KeyRoute& keys_;
    MusicKit& music_;
    ConsoleService& console_;
    ScriptedRun run_;
    RetraceClock clock_;
    Screen screen_{};
    std::uint64_t frames_ = 0;
    std::uint64_t firstFrameAt_ = 0;
    std::uint64_t lastFrameAt_ = 0;
};

}  // namespace vuv
