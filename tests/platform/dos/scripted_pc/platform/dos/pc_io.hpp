#pragma once
// The PC of the DOS services' host tests, in place of platform/dos/pc_io.hpp: a simulated
// machine whose port reads answer as the test sets it up. Every port access takes a set time,
// and the machine's clocks (the system timer's counter 0 in the BIOS's mode 3, the BIOS's
// tick count, the VGA's refresh, the OPL2's timer 1) run on that time.

#include <cstdint>

namespace vuv::dos {

struct ScriptedPc {
    enum class Retrace : std::uint8_t { Vga, Never, Always };
    enum class Opl : std::uint8_t { Answers, Silent, NoCard };

    std::uint64_t Nanoseconds = 0;
    std::uint64_t AccessNanoseconds = 1000;  // an ISA bus cycle
    bool TicksStand = false;                 // the BIOS's count stands still
    bool CounterStands = false;              // and the timer's counter too: no timer at all
    std::uint32_t FirstTick = 0;             // the BIOS's count at the start
    Retrace Display = Retrace::Vga;
    Opl Chip = Opl::Answers;
    std::uint64_t Reads = 0;

    // The OPL2's own state: the register last addressed, and when timer 1 was started.
    std::uint8_t OplAddress = 0;
    bool TimerOneRunning = false;
    std::uint64_t TimerOneStarted = 0;
    std::uint16_t Latched = 0;
    bool HighByteNext = false;

    static constexpr std::uint64_t TimerHz = 1193182;
    static constexpr std::uint64_t RefreshNanoseconds = 14268000;  // 70.086 Hz
    static constexpr std::uint64_t RetraceNanoseconds = 64000;     // two of 449 lines
    static constexpr std::uint64_t TimerOneStepNanoseconds = 80000;

    std::uint64_t Clocks() const { return Nanoseconds * TimerHz / 1000000000; }
    double Seconds() const { return static_cast<double>(Nanoseconds) / 1e9; }

    std::uint8_t In(std::uint16_t port);
    void Out(std::uint16_t port, std::uint8_t value);
};

inline ScriptedPc g_pc;

inline std::uint8_t ScriptedPc::In(std::uint16_t port) {
    Nanoseconds += AccessNanoseconds;
    ++Reads;
    switch (port) {
    case 0x40: {
        const std::uint8_t byte =
            HighByteNext ? static_cast<std::uint8_t>(Latched >> 8) : static_cast<std::uint8_t>(Latched);
        HighByteNext = !HighByteNext;
        return byte;
    }
    case 0x3DA:
        if (Display == Retrace::Never) return 0x00;
        if (Display == Retrace::Always) return 0xFF;
        return Nanoseconds % RefreshNanoseconds < RetraceNanoseconds ? 0x08 : 0x00;
    case 0x388:
        if (Chip == Opl::NoCard) return 0xFF;
        if (Chip == Opl::Answers && TimerOneRunning && Nanoseconds - TimerOneStarted >= TimerOneStepNanoseconds) {
            return 0xC0;
        }
        return 0x00;
    default:
        return 0xFF;
    }
}

inline void ScriptedPc::Out(std::uint16_t port, std::uint8_t value) {
    Nanoseconds += AccessNanoseconds;
    if (port == 0x43 && value == 0x00) {
        // Mode 3 runs down from 65536 in steps of two, twice a period.
        const std::uint64_t clocks = CounterStands ? 0 : Clocks();
        Latched = static_cast<std::uint16_t>(65536 - 2 * (clocks % 32768));
        HighByteNext = false;
    }
    if (port == 0x388) OplAddress = value;
    if (port == 0x389 && OplAddress == 0x04) {
        if (value == 0x21) {
            TimerOneRunning = true;
            TimerOneStarted = Nanoseconds;
        } else if (value & 0x80 || value & 0x40) {
            TimerOneRunning = false;
        }
    }
}

inline std::uint8_t InPort(std::uint16_t port) { return g_pc.In(port); }
inline void OutPort(std::uint16_t port, std::uint8_t value) { g_pc.Out(port, value); }

template <int Times>
void ReadPortTimes(std::uint16_t port) {
    for (int i = 0; i < Times; ++i) InPort(port);
}

// The BIOS's count: one tick per period of counter 0, back to 0 at midnight, or standing still.
inline std::uint32_t BiosTicks() {
    constexpr std::uint64_t TicksInADay = 0x1800B0;
    g_pc.Nanoseconds += 4 * g_pc.AccessNanoseconds;
    return g_pc.TicksStand ? 1234 : static_cast<std::uint32_t>((g_pc.FirstTick + g_pc.Clocks() / 65536) % TicksInADay);
}

}  // namespace vuv::dos
