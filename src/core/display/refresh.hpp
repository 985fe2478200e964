#pragma once
// The display's refresh in mode 13h: the VGA's 25.175 MHz dot clock over 800 x 449 dots a
// frame, 70.086 Hz. Platforms without a retrace signal pace and time their frames by it.

#include <cstdint>

namespace vuv {

// One refresh lasts exactly RefreshPeriodNumerator / RefreshPeriodDenominator seconds.
inline constexpr std::uint32_t RefreshPeriodNumerator = 1796;
inline constexpr std::uint32_t RefreshPeriodDenominator = 125875;

static_assert(std::uint64_t{25'175'000} * RefreshPeriodNumerator == std::uint64_t{800 * 449} * RefreshPeriodDenominator,
              "the period is the dots of one frame over the dot clock");

}  // namespace vuv
