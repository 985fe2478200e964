#pragma once
// A scripted platform with no window, no audio device and no clock: WaitRetrace returns at
// once. It records the order of the services called, for tests and the recorder.

#include <cstdint>
#include <functional>
#include <vector>

#include "display/screen.hpp"
#include "script/scripted_run.hpp"
#include "services/platform.hpp"

namespace vuv {

enum class PlatformCall : std::uint8_t {
    InstallKeyHandler,
    SetGraphicsMode,
    MusicProbe,
    MusicStop,
    MusicStart,
    LoadPalette,
    SetTextMode,
    PrintExitLine,
    ReleaseKeyHandler,
};

struct HeadlessOptions {
    // Bytes ReadNoiseByte returns, used again from the first when they run out;
    // empty means real noise.
    std::vector<std::uint8_t> Noise;
    // Whether MusicProbe finds a chip when no music kit is attached.
    bool ChipAnswers = false;
    // Key presses by frame, in the given order; those of frame 0 arrive while the display is
    // brought up.
    std::vector<ScriptedKey> Keys;
    AttractMode Attract;
};

class HeadlessPlatform final : public Platform {
public:
    // music: the kit that the music services go to (none: the probe answers ChipAnswers).
    // eachRetrace: called at every WaitRetrace, e.g. to render one frame's audio.
    explicit HeadlessPlatform(HeadlessOptions options = {}, MusicKit* music = nullptr,
                              std::function<void()> eachRetrace = {});
    // The script points into the options it keeps.
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    // A key press as the keyboard would deliver it; lost while no handler is installed.
    void PressKey(std::uint8_t makeCode) { run_.PressKey(makeCode); }

    const std::vector<PlatformCall>& Calls() const { return calls_; }
    const std::vector<std::uint8_t>& ConsoleBytes() const { return console_; }
    const ColourTable& LoadedPalette() const { return palette_; }
    const Screen& ScreenBytes() const { return screen_; }
    std::uint64_t Retraces() const { return run_.Retraces(); }
    std::uint64_t NoiseReads() const { return run_.NoiseReads(); }

    void InstallKeyHandler(KeyLatch& latch) override;
    void ReleaseKeyHandler() override;
    void SetGraphicsMode() override;
    Screen& ScreenMemory() override { return screen_; }
    void LoadPalette(const ColourTable& table) override;
    void WaitRetrace() override;
    void SetTextMode() override;
    std::uint8_t ReadNoiseByte(NoiseSource source) override;
    bool MusicProbe() override;
    void MusicStop() override;
    void MusicStart(MusicModuleView module) override;
    void PrintExitLine(std::span<const std::uint8_t> shown) override;

private:
    HeadlessOptions options_;
    std::vector<std::uint32_t> keyWork_;
    ScriptedRun run_;
    MusicKit* music_;
    std::function<void()> eachRetrace_;
    Screen screen_{};
    ColourTable palette_{};
    std::vector<PlatformCall> calls_;
    std::vector<std::uint8_t> console_;
};

}  // namespace vuv
