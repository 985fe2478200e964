#pragma once
// An AdLib-compatible OPL2 at ports 388h (address and status) and 389h (data).

#include <cstdint>

namespace vuv::dos {

// The classic detection: start timer 1 and see its flag rise in the status register, waiting
// by the system timer's ticks; up to three tries.
bool ProbeOpl2();

// One register write with the pauses real chips need: about 3.3 us after the address and
// 23 us after the data, made by reading the status port 6 and 35 times.
void WriteOpl2(std::uint8_t reg, std::uint8_t value);

// WriteOpl2, unless the register is known to hold the value already (opl_shadow.hpp): from
// the first ResetOpl2 on, which writes every register.
void UpdateOpl2(std::uint8_t reg, std::uint8_t value);

// Every register from 01h to F5h to zero: all voices silent, the timers stopped.
void ResetOpl2();

}  // namespace vuv::dos
