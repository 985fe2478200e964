/*
 * Enlarges the indexed screen into frame planes, using column and row maps computed once in the
 * constructor. Both painters go through PaintRows, which paints a frame row only when its screen
 * row differs from the one above and otherwise copies the finished row. PaintYuv420 then builds
 * the half-size chroma planes in a second pass with the same maps. The planes passed in must be
 * large enough for the size given to the constructor, as nothing here checks them.
 */
#include "platform/video/scaled_picture.hpp"

#include <cstring>

namespace vuv {
namespace {

// Entries stay below source because d stays below destination. With 1600 columns from 320, columns
// 0 to 4 map to 0, and column 5 maps to 11 * 320 / 3200 = 1.
std::vector<std::uint16_t> NearestMap(int destination, int source) {
    std::vector<std::uint16_t> map(static_cast<std::size_t>(destination));
    for (int d = 0; d < destination; ++d)
        map[static_cast<std::size_t>(d)] = static_cast<std::uint16_t>(NearestSource(d, destination, source));
    return map;
}

// The row is widened before the multiplication, so the offset is not computed in int.
std::uint8_t* Row(Plane plane, int row) { return plane.Data + static_cast<std::ptrdiff_t>(row) * plane.Stride; }

const std::uint8_t* ScreenRow(const Screen& screen, int row) { return screen.data() + row * ScreenWidth; }

// Paints each frame row from the screen row it shows; a row showing the same screen row as the
// one above is a copy of it.
template <typename PaintRow>
void PaintRows(Plane plane, const std::vector<std::uint16_t>& rows, std::size_t rowBytes, const Screen& screen,
               PaintRow paint) {
    // Rows go from top to bottom because a repeated row is copied from the one above, which must
    // be finished by then. Only rowBytes are copied, leaving any stride padding alone.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::uint8_t* out = Row(plane, static_cast<int>(r));
        if (r > 0 && rows[r] == rows[r - 1]) {
            std::memcpy(out, Row(plane, static_cast<int>(r) - 1), rowBytes);
        } else {
            paint(out, ScreenRow(screen, rows[r]));
        }
    }
}

}  // namespace

ScaledPicture::ScaledPicture(VideoSize size)
    : size_(size), columns_(NearestMap(size.Width, ScreenWidth)), rows_(NearestMap(size.Height, ScreenHeight)) {}

void ScaledPicture::PaintYuv420(const Screen& screen, const YuvPalette& palette, Plane y, Plane u, Plane v) const {
    const std::size_t width = static_cast<std::size_t>(size_.Width);
    // A local pointer: stores through uint8_t* could alias the vector's own, forcing reloads.
    const std::uint16_t* columns = columns_.data();
    // The palette is applied once per screen column, so the wider loop over frame columns reads
    // ready luma values.
    PaintRows(y, rows_, width, screen, [&](std::uint8_t* out, const std::uint8_t* in) {
        std::array<std::uint8_t, ScreenWidth> luma;
        for (int c = 0; c < ScreenWidth; ++c) luma[c] = palette.Y[in[c]];
        for (std::size_t c = 0; c < width; ++c) out[c] = luma[columns[c]];
    });
    // Chroma rows cover two frame rows, which may show two screen rows.
    for (int r = 0; r < size_.Height / 2; ++r) {
        const int top = rows_[2 * r];
        const int bottom = rows_[2 * r + 1];
        std::uint8_t* outU = Row(u, r);
        std::uint8_t* outV = Row(v, r);
        // The copy needs both screen rows to match the previous pair. At height 1200 a screen row
        // fills six frame rows, so chroma rows 0 to 2 all show screen row 0, and rows 1 and 2 are
        // copies.
        if (r > 0 && top == rows_[2 * r - 2] && bottom == rows_[2 * r - 1]) {
            std::memcpy(outU, Row(u, r - 1), width / 2);
            std::memcpy(outV, Row(v, r - 1), width / 2);
            continue;
        }
        // Each screen column's top and bottom summed first, then two columns per sample.
        const std::uint8_t* inTop = ScreenRow(screen, top);
        const std::uint8_t* inBottom = ScreenRow(screen, bottom);
        // Two 8-bit samples add up to as much as 510, which needs 16 bits.
        std::array<std::uint16_t, ScreenWidth> sumU, sumV;
        for (int c = 0; c < ScreenWidth; ++c) {
            sumU[c] = static_cast<std::uint16_t>(palette.U[inTop[c]] + palette.U[inBottom[c]]);
            sumV[c] = static_cast<std::uint16_t>(palette.V[inTop[c]] + palette.V[inBottom[c]]);
        }
        for (std::size_t c = 0; c < width / 2; ++c) {
            const std::uint16_t left = columns[2 * c], right = columns[2 * c + 1];
            // Adding 2 before dividing by 4 rounds to nearest, halves upward: 100, 100, 101 and
            // 101 sum to 402, and 404 / 4 gives 101.
            outU[c] = static_cast<std::uint8_t>((sumU[left] + sumU[right] + 2) / 4);
            outV[c] = static_cast<std::uint8_t>((sumV[left] + sumV[right] + 2) / 4);
        }
    }
}

void ScaledPicture::PaintBgr0(const Screen& screen, const ColourTable& palette, Plane bgr0) const {
    // The palette stores red, green, blue; each entry is reordered once to blue, green, red, 0, so
    // a pixel becomes a single four-byte copy.
    std::array<std::array<std::uint8_t, 4>, PaletteEntries> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = {WidenComponent(palette[3 * i + 2]), WidenComponent(palette[3 * i + 1]),
                     WidenComponent(palette[3 * i]), 0};
    }
    const std::size_t width = static_cast<std::size_t>(size_.Width);
    const std::uint16_t* columns = columns_.data();
    PaintRows(bgr0, rows_, 4 * width, screen, [&](std::uint8_t* out, const std::uint8_t* in) {
        for (std::size_t c = 0; c < width; ++c) std::memcpy(out + 4 * c, packed[in[columns[c]]].data(), 4);
    });
}

}  // namespace vuv
