#include "platform/sdl/retrace_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace vuv {
namespace {

constexpr std::uint64_t Start = 123'456'789;  // the counter need not start at 0
constexpr std::uint64_t SecondsPerHour = 3600;

// Ticks due within one hour from the start, the first included, with a frame loop that wakes
// exactly on time.
std::uint64_t TicksInOneHour(std::uint64_t rate) {
    RetraceClock clock(rate);
    const std::uint64_t end = Start + SecondsPerHour * rate;
    std::uint64_t now = Start;
    std::uint64_t ticks = 0;
    for (;;) {
        const std::uint64_t due = clock.NextTick(now);
        if (due >= end) break;
        EXPECT_GE(due, now);
        ++ticks;
        now = due;
    }
    EXPECT_EQ(clock.TicksDropped(), 0u);
    return ticks;
}

TEST(RetraceClock, OneHourIsTheSameNumberOfTicksAtEveryCounterRate) {
    // 3600 s x 125875 / 1796 = 252,310.7 periods: ticks 0 to 252,310 fall within the hour.
    for (const std::uint64_t rate : {1'000'000'000ull, 10'000'000ull, 3'579'545ull, 1'000ull}) {
        EXPECT_EQ(TicksInOneHour(rate), 252'311u) << "counter rate " << rate;
    }
}

TEST(RetraceClock, FirstCallStartsTheGridAtOnce) {
    RetraceClock clock(1'000'000'000);
    EXPECT_EQ(clock.NextTick(Start), Start);
    // 1796/125875 s is 14,268,123.1 ns; due times round up.
    EXPECT_EQ(clock.NextTick(Start), Start + 14'268'124);
}

TEST(RetraceClock, LateWakeUpsAreCaughtUpOnTheSameGrid) {
    constexpr std::uint64_t Rate = 1'000'000;  // microseconds
    RetraceClock late(Rate);
    RetraceClock punctual(Rate);
    std::uint64_t now = late.NextTick(Start);
    punctual.NextTick(Start);
    for (int tick = 1; tick <= 100; ++tick) {
        const std::uint64_t due = late.NextTick(now);
        ASSERT_EQ(due, punctual.NextTick(due)) << "tick " << tick;
        // Every tenth frame wakes three periods late: a hiccup, not a stall.
        now = tick % 10 == 0 ? due + 3 * 14'268 : due;
    }
    EXPECT_EQ(late.TicksDropped(), 0u);
}

TEST(RetraceClock, AStallOfOneSecondIsDroppedNotRunInABurst) {
    constexpr std::uint64_t Rate = 1'000'000'000;
    RetraceClock clock(Rate);
    std::uint64_t now = clock.NextTick(Start);
    for (int tick = 0; tick < 10; ++tick) now = clock.NextTick(now);
    now += Rate;  // the process was stopped for a second, right after a tick

    // 70 ticks fell due in that second: the newest runs at once, the 69 before it are dropped.
    const std::uint64_t resumed = clock.NextTick(now);
    EXPECT_LE(resumed, now);
    EXPECT_EQ(clock.TicksDropped(), 69u);
    // From there the ticks come one period apart again, never two at once.
    std::uint64_t previous = resumed;
    for (int tick = 0; tick < 5; ++tick) {
        const std::uint64_t due = clock.NextTick(std::max(now, previous));
        EXPECT_GT(due, now);
        EXPECT_NEAR(static_cast<double>(due - previous), 14'268'123.1, 1.0);
        previous = due;
        now = due;
    }
    EXPECT_EQ(clock.TicksDropped(), 69u);
}

}  // namespace
}  // namespace vuv
