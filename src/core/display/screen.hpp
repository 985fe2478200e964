#pragma once
// The mode-13h picture: 320 x 200 palette indices, row-major, kept from frame to frame.
//
// The core reaches it only through Read, Write and Fill. On a PC in real mode it is the VGA's
// own memory at A000:0000, outside every segment the compiler knows; elsewhere a plain array.

#include <array>
#include <cstdint>

namespace vuv {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr int ScreenBytes = ScreenWidth * ScreenHeight;
static_assert(ScreenBytes == 64000);

// A pixel's byte offset, row x 320 + column; 64,000 bytes fit one 16-bit offset.
using ScreenOffset = std::uint16_t;

// Indices below this belong to the charge field; the text uses the ones above.
inline constexpr std::uint8_t FirstTextColour = 128;
inline constexpr std::uint8_t LastTextColour = 150;  // nothing draws the indices above

#if defined(VUV_REAL_MODE)

// Display memory through FS, which the graphics mode's set-up points at A000h and nothing else
// changes: gcc cannot address a second data segment itself.
class Screen {
public:
    static constexpr std::uint16_t Segment = 0xA000;

    // Volatile keeps the accesses in program order; they alias nothing the compiler holds.
    std::uint8_t Read(ScreenOffset offset) const {
        std::uint8_t value;
        asm volatile("movb %%fs:(%1), %0" : "=q"(value) : "r"(std::uint32_t{offset}));
        return value;
    }
    void Write(ScreenOffset offset, std::uint8_t value) {
        asm volatile("movb %1, %%fs:(%0)" : : "r"(std::uint32_t{offset}), "q"(value));
    }
    // Four bytes a store through ES, which gcc expects to equal DS again afterwards.
    void Fill(std::uint8_t value) {
        const std::uint32_t quad = value * 0x01010101u;
        std::uint32_t di = 0;
        std::uint32_t cx = ScreenBytes / 4;
        asm volatile(
            "pushw %%es\n\t"
            "movw %w[seg], %%es\n\t"
            "rep stosl\n\t"
            "popw %%es"
            : "+D"(di), "+c"(cx)
            : "a"(quad), [seg] "r"(Segment));
    }
};

#else

class Screen : public std::array<std::uint8_t, ScreenBytes> {
public:
    std::uint8_t Read(ScreenOffset offset) const { return (*this)[offset]; }
    void Write(ScreenOffset offset, std::uint8_t value) { (*this)[offset] = value; }
    void Fill(std::uint8_t value) { fill(value); }
};

#endif

}  // namespace vuv
