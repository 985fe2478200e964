#pragma once
// The mode-13h picture: 320 x 200 palette indices, row-major, kept from frame to frame.

#include <array>
#include <cstdint>

namespace vuv {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr int ScreenBytes = ScreenWidth * ScreenHeight;
static_assert(ScreenBytes == 64000);

using Screen = std::array<std::uint8_t, ScreenBytes>;

// Indices below this belong to the charge field; the text uses the ones above.
inline constexpr std::uint8_t FirstTextColour = 128;
inline constexpr std::uint8_t LastTextColour = 150;  // nothing draws the indices above

}  // namespace vuv
