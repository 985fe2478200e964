#include "platform/video/scaled_picture.hpp"

#include <cstring>

namespace vuv {
namespace {

std::vector<std::uint16_t> NearestMap(int destination, int source) {
    std::vector<std::uint16_t> map(static_cast<std::size_t>(destination));
    for (int d = 0; d < destination; ++d)
        map[static_cast<std::size_t>(d)] = static_cast<std::uint16_t>(NearestSource(d, destination, source));
    return map;
}

std::uint8_t* Row(Plane plane, int row) { return plane.Data + static_cast<std::ptrdiff_t>(row) * plane.Stride; }

const std::uint8_t* ScreenRow(const Screen& screen, int row) { return screen.data() + row * ScreenWidth; }

}  // namespace

ScaledPicture::ScaledPicture(VideoSize size)
    : size_(size), columns_(NearestMap(size.Width, ScreenWidth)), rows_(NearestMap(size.Height, ScreenHeight)) {
    for (const std::uint16_t column : columns_) ++widths_[column];
}

void ScaledPicture::PaintYuv420(const Screen& screen, const YuvPalette& palette, Plane y, Plane u, Plane v) const {
    const std::size_t width = static_cast<std::size_t>(size_.Width);
    // Frame rows that show the same screen row are copies of the first of them.
    for (int r = 0; r < size_.Height; ++r) {
        std::uint8_t* out = Row(y, r);
        if (r > 0 && rows_[r] == rows_[r - 1]) {
            std::memcpy(out, Row(y, r - 1), width);
            continue;
        }
        const std::uint8_t* in = ScreenRow(screen, rows_[r]);
        std::array<std::uint8_t, ScreenWidth> luma;
        for (int c = 0; c < ScreenWidth; ++c) luma[c] = palette.Y[in[c]];
        for (std::size_t c = 0; c < width; ++c) out[c] = luma[columns_[c]];
    }
    for (int r = 0; r < size_.Height / 2; ++r) {
        const int top = rows_[2 * r];
        const int bottom = rows_[2 * r + 1];
        std::uint8_t* outU = Row(u, r);
        std::uint8_t* outV = Row(v, r);
        if (r > 0 && top == rows_[2 * r - 2] && bottom == rows_[2 * r - 1]) {
            std::memcpy(outU, Row(u, r - 1), width / 2);
            std::memcpy(outV, Row(v, r - 1), width / 2);
            continue;
        }
        // Each screen column's top and bottom summed first, then two columns per sample.
        const std::uint8_t* inTop = ScreenRow(screen, top);
        const std::uint8_t* inBottom = ScreenRow(screen, bottom);
        std::array<std::uint16_t, ScreenWidth> sumU, sumV;
        for (int c = 0; c < ScreenWidth; ++c) {
            sumU[c] = static_cast<std::uint16_t>(palette.U[inTop[c]] + palette.U[inBottom[c]]);
            sumV[c] = static_cast<std::uint16_t>(palette.V[inTop[c]] + palette.V[inBottom[c]]);
        }
        for (std::size_t c = 0; c < width / 2; ++c) {
            const std::uint16_t left = columns_[2 * c], right = columns_[2 * c + 1];
            outU[c] = static_cast<std::uint8_t>((sumU[left] + sumU[right] + 2) / 4);
            outV[c] = static_cast<std::uint8_t>((sumV[left] + sumV[right] + 2) / 4);
        }
    }
}

void ScaledPicture::PaintBgr0(const Screen& screen, const ColourTable& palette, Plane bgr0) const {
    std::array<std::array<std::uint8_t, 4>, PaletteEntries> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        packed[i] = {WidenComponent(palette[3 * i + 2]), WidenComponent(palette[3 * i + 1]),
                     WidenComponent(palette[3 * i]), 0};
    }
    const std::size_t width = static_cast<std::size_t>(size_.Width);
    for (int r = 0; r < size_.Height; ++r) {
        std::uint8_t* out = Row(bgr0, r);
        if (r > 0 && rows_[r] == rows_[r - 1]) {
            std::memcpy(out, Row(bgr0, r - 1), 4 * width);
            continue;
        }
        const std::uint8_t* in = ScreenRow(screen, rows_[r]);
        for (int c = 0; c < ScreenWidth; ++c) {
            for (int k = 0; k < widths_[c]; ++k, out += 4) std::memcpy(out, packed[in[c]].data(), 4);
        }
    }
}

}  // namespace vuv
