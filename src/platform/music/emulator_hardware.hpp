#pragma once
// The music kit's hardware on one of AdPlug's OPL emulators: writes and resets go to the
// emulator, and the ticks are counted by whoever renders its samples.

#include <adplug/opl.h>

#include "music/music_kit.hpp"

namespace vuv {

class EmulatorHardware final : public MusicHardware {
public:
    // The emulator must outlive this.
    explicit EmulatorHardware(Copl& emulator) : emulator_(emulator) {}

    void WriteRegister(std::uint8_t reg, std::uint8_t value) override { emulator_.write(reg, value); }
    void ResetChip() override { emulator_.init(); }
    // An emulator always answers.
    bool DetectChip() override { return true; }
    void StartTicks() override { ticking_ = true; }
    void StopTicks() override { ticking_ = false; }
    // Whether the renderer is to tick the kit as its samples pass.
    bool Ticking() const { return ticking_; }

private:
    Copl& emulator_;
    bool ticking_ = false;
};

}  // namespace vuv
