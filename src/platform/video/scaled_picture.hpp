#pragma once
// The 320x200 screen painted into a larger frame by nearest pixel: each frame pixel takes the
// colour of the screen pixel under its centre, so whole-number scales repeat every pixel
// exactly and other scales vary a pixel's size by at most one.

#include <array>
#include <cstdint>
#include <vector>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/video/video_format.hpp"

namespace vuv {

// One plane of a frame: rows of Stride bytes.
struct Plane {
    std::uint8_t* Data;
    int Stride;
};

// The palette in limited-range BT.709 Y'CbCr (what players assume for HD pictures), one table
// per component.
struct YuvPalette {
    std::array<std::uint8_t, PaletteEntries> Y;
    std::array<std::uint8_t, PaletteEntries> U;
    std::array<std::uint8_t, PaletteEntries> V;
};

// The source pixel under the centre of destination pixel d: floor((d + 1/2) * source / destination);
// a centre exactly on an edge takes the pixel after it.
constexpr int NearestSource(int d, int destination, int source) { return (2 * d + 1) * source / (2 * destination); }

class ScaledPicture {
public:
    explicit ScaledPicture(VideoSize size);

    // Full-resolution luma; each chroma sample is the rounded mean of the four pixels it covers.
    void PaintYuv420(const Screen& screen, const YuvPalette& palette, Plane y, Plane u, Plane v) const;
    // Packed blue, green, red and an unused byte, each component widened as the PNG writer does.
    void PaintBgr0(const Screen& screen, const ColourTable& palette, Plane bgr0) const;

private:
    VideoSize size_;
    std::vector<std::uint16_t> columns_;  // the screen column of each frame column
    std::vector<std::uint16_t> rows_;     // the screen row of each frame row
};

}  // namespace vuv
