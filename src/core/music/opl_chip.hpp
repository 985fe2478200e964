#pragma once
// The one seam between the HSC player and an OPL2: a value written to a register, and a reset
// of the whole chip. The card's ports on the PC and an emulator elsewhere sit behind it.

#include <cstdint>

namespace vuv {

class OplChip {
public:
    virtual void WriteRegister(std::uint8_t reg, std::uint8_t value) = 0;
    // Every register back to 0: all voices silent.
    virtual void ResetChip() = 0;

protected:
    ~OplChip() = default;
};

}  // namespace vuv
