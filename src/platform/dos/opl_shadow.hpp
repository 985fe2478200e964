#pragma once
// What the OPL2's registers hold, as far as the program has set them. The chip does nothing on
// a write of the value a register already holds, and on the PC each write costs about 26 us of
// pauses, so such writes are not sent. Port-free, so the native tests hold it against the player.

#include <array>
#include <cstdint>

namespace vuv::dos {

class OplShadow {
public:
    // A write to the timer control register acts (it can clear the timer flags) even when its
    // value stays, so it is always sent.
    static constexpr std::uint8_t TimerControlRegister = 0x04;

    // Whether the chip must be sent this write: always, until every register has a known value.
    bool Changes(std::uint8_t reg, std::uint8_t value) const {
        return !known_ || reg == TimerControlRegister || registers_[reg] != value;
    }
    // A write that was sent.
    void Note(std::uint8_t reg, std::uint8_t value) { registers_[reg] = value; }
    // Every register has been written since the start, as a reset of the whole chip does.
    void MarkAllWritten() { known_ = true; }

private:
    std::array<std::uint8_t, 256> registers_{};
    bool known_ = false;
};

}  // namespace vuv::dos
