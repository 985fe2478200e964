/*
 * Numbers ticks from a start fixed by the first call and turns each number into a due time on the
 * counter, skipping ahead when the caller has fallen too far behind.
 */
#include "platform/sdl/retrace_clock.hpp"

namespace vuv {
namespace {

// tick x rate x 1796 overflows 64 bits after minutes at a 1 GHz counter.
using Wide = unsigned __int128;

}  // namespace

RetraceClock::RetraceClock(std::uint64_t counterRate) : rate_(counterRate) {}

std::uint64_t RetraceClock::OffsetOf(std::uint64_t tick) const {
    const Wide units = Wide{tick} * rate_ * RefreshPeriodNumerator;
    // Rounded up, so that TickAt, which rounds down, counts tick n as due at exactly OffsetOf(n).
    return static_cast<std::uint64_t>((units + RefreshPeriodDenominator - 1) / RefreshPeriodDenominator);
}

std::uint64_t RetraceClock::TickAt(std::uint64_t elapsed) const {
    const Wide scaled = Wide{elapsed} * RefreshPeriodDenominator;
    return static_cast<std::uint64_t>(scaled / (Wide{rate_} * RefreshPeriodNumerator));
}

std::uint64_t RetraceClock::NextTick(std::uint64_t now) {
    if (!started_) {
        started_ = true;
        start_ = now;
        return now;
    }
    ++tick_;
    const std::uint64_t due = start_ + OffsetOf(tick_);
    if (now > due) {
        const std::uint64_t newest = TickAt(now - start_);
        // With tick_ at 10 and newest at 15, five ticks are dropped and tick 15's time is
        // returned; at 14, tick 10 is still returned.
        if (newest - tick_ > MaxOverdueTicks) {
            dropped_ += newest - tick_;
            tick_ = newest;
            return start_ + OffsetOf(tick_);
        }
    }
    return due;
}

}  // namespace vuv
