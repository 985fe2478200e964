#pragma once
// The intro's services in a browser, compiled to WebAssembly: the Screen and the palette live
// in the module's memory for the page to draw, the page paces the frames (WaitRetrace returns
// at once) and hands in key presses, and the tune is the page's: MusicProbe, MusicStart and
// MusicStop are calls out to its audio worklet.

#include <cstdint>
#include <span>
#include <vector>

#include "display/screen.hpp"
#include "script/scripted_run.hpp"
#include "services/platform.hpp"

namespace vuv {

class WebPlatform final : public Platform {
public:
    // script: the run's noise (empty: the page's random bytes), keys and attract mode; its
    // bytes outlive the platform. silent: no tune, whatever the page could play.
    WebPlatform(RunScript script, bool silent) : run_(script), silent_(silent) {}

    // A key press as the keyboard would deliver it; lost while no handler is installed.
    void PressKey(std::uint8_t makeCode) { run_.PressKey(makeCode); }

    const Screen& ScreenBytes() const { return screen_; }
    const ColourTable& LoadedPalette() const { return palette_; }
    std::uint64_t Retraces() const { return run_.Retraces(); }
    // The exit line's bytes once Shutdown has printed it, in code page 437; empty before.
    std::span<const std::uint8_t> ExitLineBytes() const { return exitLine_; }
    bool InTextMode() const { return textMode_; }

    void InstallKeyHandler(KeyLatch& latch) override { run_.InstallKeyHandler(latch); }
    void ReleaseKeyHandler() override { run_.ReleaseKeyHandler(); }
    void SetGraphicsMode() override;
    Screen& ScreenMemory() override { return screen_; }
    void LoadPalette(const ColourTable& table) override { palette_ = table; }
    void WaitRetrace() override { run_.AtRetrace(); }
    void SetTextMode() override { textMode_ = true; }
    std::uint8_t ReadNoiseByte(NoiseSource source) override;
    bool MusicProbe() override;
    void MusicStop() override;
    void MusicStart(MusicModuleView module) override;
    void PrintExitLine(std::span<const std::uint8_t> shown) override;

private:
    ScriptedRun run_;
    bool silent_;
    Screen screen_{};
    ColourTable palette_{};
    std::vector<std::uint8_t> exitLine_;
    bool textMode_ = false;
};

}  // namespace vuv
