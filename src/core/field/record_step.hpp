#pragma once
// One moving record's step, shared by every StepField: the kick from the field, the move, and
// the pixel it lands on. Inline, since the step runs 800 times a frame.

#include <cstdint>

#include "display/screen.hpp"
#include "field/charge_field.hpp"

namespace vuv {

// PixelOffset of a record off the Screen; no pixel has this offset.
inline constexpr ScreenOffset NoPixel = 0xFFFF;

namespace detail {

constexpr std::uint64_t SquareWide(Fix16 v) {
    const auto w = static_cast<std::int64_t>(v);
    return static_cast<std::uint64_t>(w * w);
}

// The low 32 bits of offset x factor, read signed, shifted right arithmetically: near the
// centre the full product leaves 32 bits and the kick wraps, flinging the charge off. The low
// half of a product is the same signed or unsigned, so one 32-bit multiply gives it.
constexpr Fix16 Kick(Fix16 offset, std::uint32_t factor) {
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(offset) * factor);
    return low >> KickShift;
}

}  // namespace detail

// The kick of the field on a record that has started, then its move.
inline void MoveRecord(ChargeRecord& r, FieldPoint centre) {
    r.OffsetX = ClampAxis(WrapSub(r.PositionX, centre.X));
    r.OffsetY = ClampAxis(WrapSub(r.PositionY, centre.Y));
    // Both squares are below 2^40 after the clamp, so s stays below 2^21.
    const auto s =
        static_cast<std::uint32_t>((detail::SquareWide(r.OffsetX) + detail::SquareWide(r.OffsetY)) >> DistanceShift);
    if (s != 0) {  // closer than 1/64 pixel: no kick
        const std::uint32_t factor = (r.Strength / s) >> FactorShift;
        r.VelocityX = WrapAdd(r.VelocityX, detail::Kick(r.OffsetX, factor));
        r.VelocityY = WrapAdd(r.VelocityY, detail::Kick(r.OffsetY, factor));
    }
    r.PositionX = WrapSub(r.PositionX, r.VelocityX);
    r.PositionY = WrapSub(r.PositionY, r.VelocityY);
}

// The pixel under the record, or NoPixel when it is off the Screen.
constexpr ScreenOffset PixelOffset(const ChargeRecord& r) {
    const std::uint16_t column = WholePixels(r.PositionX);
    const std::uint16_t row = WholePixels(r.PositionY);
    if (column >= ScreenWidth || row >= ScreenHeight) return NoPixel;
    return static_cast<ScreenOffset>(row * ScreenWidth + column);
}

// Adds a colour step to a field pixel; text is never touched. Read, then write back: on the PC
// the Screen is display memory, not a C++ object.
inline void AddColourStep(Screen& screen, ScreenOffset offset, std::uint8_t step) {
    const std::uint8_t pixel = screen.Read(offset);
    if (pixel >= FirstTextColour) return;
    screen.Write(offset, static_cast<std::uint8_t>((pixel + step) & FieldColourMask));
}

}  // namespace vuv
