#pragma once
// The VGA's vertical refresh (display/refresh.hpp) as a clock. Tick n falls due at a fixed
// point of a monotonic counter, computed from n alone, so rounding never accumulates and the
// clock cannot drift.

#include <cstdint>

#include "display/refresh.hpp"

namespace vuv {

// More overdue ticks than this mean the process was stopped (suspended, in a debugger):
// those ticks are dropped rather than run in a burst. Fewer are a scheduling hiccup and are
// caught up, so the grid stays where it was.
inline constexpr std::uint64_t MaxOverdueTicks = 4;

class RetraceClock {
public:
    // counterRate: counter units per second (1e9 for nanoseconds).
    explicit RetraceClock(std::uint64_t counterRate);

    // The counter value at which the next tick is due, given the counter now. The first call
    // starts the grid at `now` and returns it.
    std::uint64_t NextTick(std::uint64_t now);

    std::uint64_t TicksDropped() const { return dropped_; }

private:
    // Counter units from the start of the grid to tick n, rounded up.
    std::uint64_t OffsetOf(std::uint64_t tick) const;
    // The newest tick due at or before `elapsed` counter units after the start.
    std::uint64_t TickAt(std::uint64_t elapsed) const;

    std::uint64_t rate_;
    std::uint64_t start_ = 0;
    std::uint64_t tick_ = 0;
    std::uint64_t dropped_ = 0;
    bool started_ = false;
};

}  // namespace vuv
