#pragma once
// The interrupt entries of start.cpp and the C++ routines they call.
//
// An entry saves every register the routines may change (GS too: the main flow may be between
// loading GS and using it when the timer routine loads it for the OPL log; no routine loads
// FS, which stays A000h for the Screen), loads the intro's DS and ES, switches to a private stack
// (the interrupt may come while DOS or the BIOS runs on a stack of their own) and calls its
// routine with the direction flag clear, as the compiler expects.

#include <cstdint>

#include "platform/dos/pc_io.hpp"

extern "C" {
// Keyboard (int 9): calls vuv_key_interrupt, then returns from the interrupt.
void vuv_key_entry();
// System timer (int 8): calls vuv_timer_interrupt, then jumps on to the routine that was in
// place before, which keeps the time of day and sends the end of interrupt.
void vuv_timer_entry();
// Ctrl+C (int 23h) and critical error (int 24h): ignore the break; fail the DOS call. DOS
// restores both vectors from the program's PSP at exit.
void vuv_break_entry();
void vuv_critical_entry();

void vuv_key_interrupt();
void vuv_timer_interrupt();

extern std::uint16_t vuv_psp_segment;
}

namespace vuv::dos {

// Where vuv_timer_entry jumps after its routine.
void SetPreviousTimer(FarPointer routine);

template <typename Entry>
FarPointer EntryAddress(Entry* entry) {
    return {NearOffset(entry), CodeSegment()};
}

}  // namespace vuv::dos
