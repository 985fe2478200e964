#pragma once
// The VGA colour table: 256 entries of 6-bit red, green and blue.

#include <array>
#include <cstdint>

namespace vuv {

inline constexpr int PaletteEntries = 256;
inline constexpr int PaletteBytes = PaletteEntries * 3;
static_assert(PaletteBytes == 768);

using ColourTable = std::array<std::uint8_t, PaletteBytes>;

// Widens a 6-bit DAC component to 8 bits, rounded, so 63 becomes 255 and 0 stays 0.
constexpr std::uint8_t WidenComponent(std::uint8_t c6) { return static_cast<std::uint8_t>((c6 * 255u + 31u) / 63u); }

}  // namespace vuv
