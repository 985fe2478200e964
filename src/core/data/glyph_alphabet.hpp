#pragma once
// Which character each font cell stands for; a glyph index is a position in this string.

#include <array>
#include <cstdint>

namespace vuv {

// 51 characters and the terminating zero; the second blank (cell 50) is never chosen.
// clang-format off
inline constexpr std::array<std::uint8_t, 52> GlyphAlphabet = {
    'a', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8',
    '9', '?', ':', '\'', ',', '!', '*', 's', '.', '_', '-', '(', ')', ' ', ' ', 0};
// clang-format on

inline constexpr int GlyphCount = 51;

}  // namespace vuv
