#pragma once
// The intro's platform on a PC under DOS: the VGA in mode 13h, the keyboard interrupt, the
// system timer's ports for noise, an OPL2 at 388h played from the timer interrupt, DOS's
// console.

#include <cstdint>
#include <span>

#include "display/screen.hpp"
#include "music/music_kit.hpp"
#include "platform/dos/pc_io.hpp"
#include "script/scripted_run.hpp"
#include "services/platform.hpp"

namespace vuv::dos {

// Where the player's requests of the chip are noted while the tune plays; tick 0 is the tune's
// start, tick n the n-th timer interrupt after it. Called inside the timer interrupt.
class OplLog {
public:
    virtual void NoteWrite(std::uint16_t tick, std::uint8_t reg, std::uint8_t value) = 0;
    virtual void NoteReset(std::uint16_t tick) = 0;

protected:
    ~OplLog() = default;
};

// The OPL2 at 388h and the system timer interrupt, for the HSC player. The timer routine that
// was in place is still called on every tick, so DOS's clock keeps its time.
class DosMusicHardware final : public MusicHardware {
public:
    void SetLog(OplLog* log) { log_ = log; }

    bool DetectChip() override;
    void WriteRegister(std::uint8_t reg, std::uint8_t value) override;
    void ResetChip() override;
    void StartTicks() override;
    void StopTicks() override;

private:
    OplLog* log_ = nullptr;
    FarPointer savedTimerVector_{};
    bool timerVectorTaken_ = false;
};

struct DosOptions {
    // Scripted noise and keys in place of the timer's ports and the keyboard, whose vector is
    // then left to DOS. The script's presses are made in SetGraphicsMode and at every
    // WaitRetrace; nothing reads the latch before a frame's work is done, so a press delivered
    // there counts as one made after the frame.
    bool Scripted = false;
    RunScript Script;
    // WaitRetrace polls the VGA; without it frames follow each other at once.
    bool Paced = true;
    // Called with the graphics mode's Screen just before the text mode replaces it.
    void (*BeforeTextMode)(const Screen& screen) = nullptr;
    // Notes the player's chip writes and resets while the tune plays.
    OplLog* Log = nullptr;
};

class DosPlatform final : public Platform {
public:
    explicit DosPlatform(DosOptions options) : options_(options), run_(options.Script), music_(hardware_) {}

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
    ScriptedRun run_;
    Screen screen_;
    DosMusicHardware hardware_;
    HscPlayback music_;
    FarPointer SavedKeyVector{};
    bool keyVectorTaken_ = false;
};

// Ctrl+C and DOS's critical errors no longer end the program behind its back, with its
// vectors still taken; DOS restores both at exit.
void GuardDosBreaks();

}  // namespace vuv::dos
