#pragma once
// The intro's platform on a PC under DOS: the VGA in mode 13h, the keyboard interrupt, the
// system timer's ports for noise, an OPL2 at 388h played from the timer interrupt, DOS's
// console.

#include <cstdint>
#include <span>

#include "display/screen.hpp"
#include "platform/dos/pc_io.hpp"
#include "services/platform.hpp"

namespace vuv::dos {

struct DosOptions {
    // Bytes ReadNoiseByte returns, used again from the first when they run out; empty means
    // the system timer's ports.
    std::span<const std::uint8_t> Noise;
    // Keys come from PressKey alone and the keyboard vector is left to DOS.
    bool ScriptedKeys = false;
    // With ScriptedKeys: the presses made while the display is being brought up.
    std::span<const std::uint8_t> StartUpKeys;
    // WaitRetrace polls the VGA; without it frames follow each other at once.
    bool Paced = true;
    // Called with the graphics mode's Screen just before the text mode replaces it.
    void (*BeforeTextMode)(const Screen& screen) = nullptr;
};

class DosPlatform final : public Platform {
public:
    explicit DosPlatform(DosOptions options) : options_(options) {}

    // A key press as the keyboard handler would latch it; lost while no handler is installed.
    void PressKey(std::uint8_t makeCode);
    // Timer interrupts since the tune started, or 0.
    std::uint32_t MusicTicks() const;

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
    DosOptions options_;
    Screen screen_;
    FarPointer savedKeyVector_{};
    FarPointer savedTimerVector_{};
    bool keyVectorTaken_ = false;
    bool timerVectorTaken_ = false;
    std::uint16_t noiseReads_ = 0;
};

// Ctrl+C and DOS's critical errors no longer end the program behind its back, with its
// vectors still taken; DOS restores both at exit.
void GuardDosBreaks();

// Reads the BIOS's count of timer ticks since midnight (0040:006Ch), 18.2 a second.
std::uint32_t BiosTicks();

}  // namespace vuv::dos
