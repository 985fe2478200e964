#pragma once
// A POSIX clock read in nanoseconds.

#include <time.h>

#include <cstdint>

namespace vuv {

inline constexpr std::uint64_t NanosPerSecond = 1'000'000'000;

inline std::uint64_t ClockNanos(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * NanosPerSecond + static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace vuv
