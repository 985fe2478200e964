#pragma once
// The start-up's waits for the PC's answers, each bounded by about a second: a program that
// waited for an answer that never comes would hang the machine with its vectors taken.

namespace vuv::dos {

// True once the BIOS's tick count has moved; false when it stands still for a second (the
// system timer's interrupt masked or not chained to the BIOS). The second is counted on the
// timer's counter 0, which counts on without its interrupt.
bool BiosTicksAdvance();

// True once a vertical retrace has begun and ended; false when no retrace begins, or one never
// ends, within a second of BIOS ticks (BiosTicksAdvance first), as on a display that is no VGA.
bool RetraceComesAndGoes();

}  // namespace vuv::dos
