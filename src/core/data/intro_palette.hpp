#pragma once
// The intro's colour table, loaded once at start-up and never changed.

#include <array>
#include <cstdint>

#include "display/palette.hpp"

namespace vuv {
namespace detail {

// Red of entries 0..31: 63 * i / 31, rounded.
// clang-format off
inline constexpr std::array<std::uint8_t, 32> PaletteListA = {
    0,  2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30,
    33, 35, 37, 39, 41, 43, 45, 47, 49, 51, 53, 55, 57, 59, 61, 63};
// Green and blue of entries 32..63, rising towards pink.
inline constexpr std::array<std::uint8_t, 32> PaletteListB = {
    0,  1,  2,  3,  4,  6,  7,  8,  9,  11, 12, 13, 14, 15, 17, 18,
    19, 20, 22, 23, 24, 25, 26, 28, 29, 30, 31, 33, 34, 35, 36, 37};
// Green and blue of entries 64..95, falling back to red; not list B reversed.
inline constexpr std::array<std::uint8_t, 32> PaletteListC = {
    36, 35, 34, 33, 31, 30, 29, 28, 27, 26, 24, 23, 22, 21, 20, 19,
    17, 16, 15, 14, 13, 11, 10, 9,  8,  7,  6,  4,  3,  2,  1,  0};
// Blue of the 21 pure blues at entries 130..150; 128 and 129 are the pale highlights.
inline constexpr std::array<std::uint8_t, 21> PaletteBluesD = {
    63, 62, 61, 59, 57, 55, 54, 53, 52, 51, 48, 46, 44, 43, 41, 37, 36, 29, 28, 24, 23};
// clang-format on

constexpr ColourTable BuildIntroPalette() {
    ColourTable t{};
    auto set = [&t](int entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::size_t at = static_cast<std::size_t>(entry) * 3;
        t[at + 0] = r;
        t[at + 1] = g;
        t[at + 2] = b;
    };
    for (int i = 0; i < 32; ++i) {
        const auto u = static_cast<std::size_t>(i);
        set(i, PaletteListA[u], 0, 0);
        set(32 + i, 63, PaletteListB[u], PaletteListB[u]);
        set(64 + i, 63, PaletteListC[u], PaletteListC[u]);
        set(96 + i, PaletteListA[static_cast<std::size_t>(31 - i)], 0, 0);
    }
    set(128, 24, 24, 63);
    set(129, 21, 21, 63);
    for (int i = 0; i < 21; ++i) set(130 + i, 0, 0, PaletteBluesD[static_cast<std::size_t>(i)]);
    set(252, 22, 22, 22);
    set(253, 38, 38, 38);
    set(254, 52, 52, 52);
    set(255, 63, 0, 0);
    return t;
}

}  // namespace detail

inline constexpr ColourTable IntroPalette = detail::BuildIntroPalette();

}  // namespace vuv
