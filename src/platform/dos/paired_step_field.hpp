#pragma once
// The DOS build's StepField (paired_step_field.cpp) begins the coming frame in the idle time
// of the refresh before it.

#include <cstdint>

namespace vuv::dos {

// Moves the leaders of the field of the last StepField for the coming frame, one at a time,
// until, before the next one, a read of stopPort shows any of stopBits or stopFlag is set (by
// an interrupt routine), or all have moved; the frame moves the rest. Nothing before the first
// StepField. One leader takes about 20 us at 3000 cycles, well inside the 64 us that the VGA's
// retrace signal stays on.
void MoveLeadersAhead(std::uint16_t stopPort, std::uint8_t stopBits, const volatile std::uint8_t& stopFlag);

}  // namespace vuv::dos
