#pragma once
// Signed 16.16 fixed point. Sums and differences wrap modulo 2^32, so they are done in
// unsigned arithmetic and read back as signed (modular since C++20).

#include <cstdint>

namespace vuv {

using Fix16 = std::int32_t;

inline constexpr int Fix16FractionBits = 16;

constexpr Fix16 WrapAdd(Fix16 a, Fix16 b) {
    return static_cast<Fix16>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr Fix16 WrapSub(Fix16 a, Fix16 b) {
    return static_cast<Fix16>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The integer part, bits 16 to 31, read as unsigned: a negative position gives 32,768 or more.
constexpr std::uint16_t WholePixels(Fix16 v) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> Fix16FractionBits);
}

constexpr Fix16 FromPixels(std::uint32_t whole, std::uint32_t fraction) {
    return static_cast<Fix16>((whole << Fix16FractionBits) | fraction);
}

}  // namespace vuv
