#include "platform/dos/opl2.hpp"

#include "platform/dos/opl_shadow.hpp"
#include "platform/dos/pc_io.hpp"

namespace vuv::dos {
namespace {

constexpr std::uint16_t AddressPort = 0x388;  // reads give the status register
constexpr std::uint16_t DataPort = 0x389;
constexpr int AddressReads = 6;
constexpr int DataReads = 35;

constexpr std::uint8_t TimerOneRegister = 0x02;
constexpr std::uint8_t TimerControlRegister = OplShadow::TimerControlRegister;
constexpr std::uint8_t MaskBothTimers = 0x60;
constexpr std::uint8_t ResetTimerFlags = 0x80;
constexpr std::uint8_t StartTimerOne = 0x21;
constexpr std::uint8_t TimerFlags = 0xE0;
constexpr std::uint8_t TimerOneExpired = 0xC0;  // the interrupt flag and timer 1's own
constexpr std::uint8_t LastRegister = 0xF5;
// Timer 1 counts in steps of 80 us; from FFh one step passes. The wait for it is timed by the
// system timer, not by a number of status reads: what a read costs differs from bus to bus,
// and in an emulator from moment to moment (DOSBox on a busy host gave 250 reads in under 80 us).
// Two ticks are 55 to 110 ms; a chip answers long before.
constexpr std::uint32_t TimerWaitTicks = 2;
// The ticks stand still where something has masked the system timer's interrupt; then this
// many reads end the wait, far more than any bus or emulator gets through in 80 us.
constexpr std::uint32_t MostStatusReads = 1000000;
// A chip that is there answers every try; where none is, each try costs its wait.
constexpr int ProbeTries = 3;

OplShadow g_shadow;  // NOLINT(readability-identifier-naming): the DOS services name their globals g_

// The pauses of a write: reads of the status port, unrolled (see ReadPortTimes).
template <int Times>
void PauseOnStatus() {
    ReadPortTimes<Times>(AddressPort);
}

void ResetTimers() {
    WriteOpl2(TimerControlRegister, MaskBothTimers);
    WriteOpl2(TimerControlRegister, ResetTimerFlags);
}

// The status shows no timer flag after a reset, and timer 1's alone once it has run out.
bool TimerOneAnswers() {
    ResetTimers();
    const std::uint8_t before = InPort(AddressPort) & TimerFlags;
    std::uint8_t after = 0;
    if (before == 0) {
        WriteOpl2(TimerOneRegister, 0xFF);
        WriteOpl2(TimerControlRegister, StartTimerOne);
        const std::uint32_t start = BiosTicks();
        for (std::uint32_t reads = 0; after == 0 && reads < MostStatusReads && BiosTicks() - start < TimerWaitTicks;
             ++reads) {
            after = InPort(AddressPort) & TimerFlags;
        }
    }
    ResetTimers();
    return before == 0 && after == TimerOneExpired;
}

}  // namespace

void WriteOpl2(std::uint8_t reg, std::uint8_t value) {
    OutPort(AddressPort, reg);
    PauseOnStatus<AddressReads>();
    OutPort(DataPort, value);
    PauseOnStatus<DataReads>();
    g_shadow.Note(reg, value);
}

void UpdateOpl2(std::uint8_t reg, std::uint8_t value) {
    if (g_shadow.Changes(reg, value)) WriteOpl2(reg, value);
}

bool ProbeOpl2() {
    for (int attempt = 0; attempt < ProbeTries; ++attempt) {
        if (TimerOneAnswers()) return true;
    }
    return false;
}

void ResetOpl2() {
    for (int reg = 1; reg <= LastRegister; ++reg) WriteOpl2(static_cast<std::uint8_t>(reg), 0);
    g_shadow.MarkAllWritten();
}

}  // namespace vuv::dos
