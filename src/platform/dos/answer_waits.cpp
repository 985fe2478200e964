#include "platform/dos/answer_waits.hpp"

#include <cstdint>

#include "platform/dos/pc_io.hpp"

namespace vuv::dos {
namespace {

constexpr std::uint16_t TimerCounter0 = 0x40;
constexpr std::uint16_t TimerControl = 0x43;
constexpr std::uint8_t LatchCounter0 = 0x00;
// Counter 0 runs down from 65536 once in each of its 18.2 periods a second in mode 2, twice in
// the BIOS's mode 3; 37 runs are a second in mode 3, two in mode 2.
constexpr std::uint32_t CounterRunsInASecond = 37;
// A counter that stands still too (no timer at all) ends the wait after this many reads, far
// more than any bus or emulator gets through in a second.
constexpr std::uint32_t MostCounterReads = 1000000;
constexpr std::uint32_t TicksInASecond = 19;  // 18.2 a second

constexpr std::uint16_t InputStatus1 = 0x3DA;
constexpr std::uint8_t VerticalRetrace = 0x08;

// The count of counter 0, latched so that both bytes are of one moment; its byte order is the
// BIOS's (low, then high), so the flip-flop is left as it was.
std::uint16_t Counter0() {
    OutPort(TimerControl, LatchCounter0);
    const std::uint8_t low = InPort(TimerCounter0);
    return static_cast<std::uint16_t>(low | (InPort(TimerCounter0) << 8));
}

// Whether the retrace bit turns on (or off) before the ticks seen reach a second. The ticks are
// counted as changes of the BIOS's count, which goes back to 0 at midnight.
bool RetraceIs(bool on, std::uint32_t& lastTick, std::uint32_t& ticks) {
    while (((InPort(InputStatus1) & VerticalRetrace) != 0) != on) {
        if (const std::uint32_t now = BiosTicks(); now != lastTick) {
            lastTick = now;
            if (++ticks >= TicksInASecond) return false;
        }
    }
    return true;
}

}  // namespace

bool BiosTicksAdvance() {
    const std::uint32_t first = BiosTicks();
    std::uint16_t last = Counter0();
    std::uint32_t runs = 0;
    for (std::uint32_t reads = 0; runs < CounterRunsInASecond && reads < MostCounterReads; ++reads) {
        if (BiosTicks() != first) return true;
        const std::uint16_t count = Counter0();
        if (count > last) ++runs;  // it ran down and started again
        last = count;
    }
    return BiosTicks() != first;
}

bool RetraceComesAndGoes() {
    std::uint32_t lastTick = BiosTicks();
    std::uint32_t ticks = 0;
    return RetraceIs(true, lastTick, ticks) && RetraceIs(false, lastTick, ticks);
}

}  // namespace vuv::dos
