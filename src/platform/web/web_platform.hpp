#pragma once
// The intro's services in a browser, compiled to WebAssembly: the Screen and the palette live
// in the module's memory for the page to draw, the page paces the frames (WaitRetrace returns
// at once) and hands in key presses, and the tune is the page's: MusicProbe, MusicStart and
// MusicStop are calls out to its audio worklet.

#include <cstdint>
#include <span>
#include <vector>

#include "display/screen.hpp"
#include "services/platform.hpp"

namespace vuv {

class WebPlatform final : public Platform {
public:
    // Called at each WaitRetrace with the number of the frame that starts, from 1, and at
    // SetGraphicsMode with 0 (keys pressed while the display comes up).
    using RetraceHook = void (*)(std::uint64_t frame);

    // noise: the bytes ReadNoiseByte returns, used again from the first; empty means the
    // page's random bytes. silent: no tune, whatever the page could play.
    WebPlatform(std::vector<std::uint8_t> noise, bool silent, RetraceHook hook);

    // A key press as the keyboard would deliver it; lost while no handler is installed.
    void PressKey(std::uint8_t makeCode);

    const Screen& ScreenBytes() const { return screen_; }
    const ColourTable& LoadedPalette() const { return palette_; }
    std::uint64_t Retraces() const { return retraces_; }
    // The exit line's bytes once Shutdown has printed it, in code page 437; empty before.
    std::span<const std::uint8_t> ExitLineBytes() const { return exitLine_; }
    bool InTextMode() const { return textMode_; }

    void InstallKeyHandler(KeyLatch& latch) override;
    void ReleaseKeyHandler() override { latch_ = nullptr; }
    void SetGraphicsMode() override;
    Screen& ScreenMemory() override { return screen_; }
    void LoadPalette(const ColourTable& table) override { palette_ = table; }
    void WaitRetrace() override;
    void SetTextMode() override { textMode_ = true; }
    std::uint8_t ReadNoiseByte(NoiseSource source) override;
    bool MusicProbe() override;
    void MusicStop() override;
    void MusicStart(MusicModuleView module) override;
    void PrintExitLine(std::span<const std::uint8_t> shown) override;

private:
    std::vector<std::uint8_t> noise_;
    bool silent_;
    RetraceHook hook_;
    KeyLatch* latch_ = nullptr;
    Screen screen_{};
    ColourTable palette_{};
    std::vector<std::uint8_t> exitLine_;
    std::uint64_t retraces_ = 0;
    std::size_t noiseReads_ = 0;
    bool textMode_ = false;
};

}  // namespace vuv
