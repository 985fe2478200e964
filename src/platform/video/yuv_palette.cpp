/*
 * Converts the palette by laying its entries out as a small RGB picture and running that through
 * libswscale into three full-size planes. Entry i is pixel i in row order, so each plane's leading
 * bytes are directly the lookup table for one component. An empty result means that the context
 * could not be made or the conversion came up short.
 */
#include "platform/video/yuv_palette.hpp"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace vuv {
namespace {

// The 256 entries as a 16x16 picture, converted without scaling.
constexpr int Side = 16;
// libswscale's vector code may read and write a little past a row's end.
constexpr std::size_t Slack = 64;

}  // namespace

std::optional<YuvPalette> ConvertPalette(const ColourTable& palette) {
    constexpr int Flags = SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP;
    SwsContext* context =
        sws_getContext(Side, Side, AV_PIX_FMT_RGB24, Side, Side, AV_PIX_FMT_YUV444P, Flags, nullptr, nullptr, nullptr);
    if (context == nullptr) return std::nullopt;
    // Without these details libswscale would use its default matrix rather than BT.709. Unity is
    // 1.0 in 16.16 fixed point, leaving contrast and saturation unchanged.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    constexpr int FullRange = 1, LimitedRange = 0, Brightness = 0, Unity = 1 << 16;
    sws_setColorspaceDetails(context, bt709, FullRange, bt709, LimitedRange, Brightness, Unity, Unity);

    std::array<std::uint8_t, PaletteBytes + Slack> rgb{};
    for (std::size_t i = 0; i < PaletteBytes; ++i) rgb[i] = WidenComponent(palette[i]);
    std::array<std::array<std::uint8_t, PaletteEntries + Slack>, 3> planes{};
    const std::uint8_t* in[] = {rgb.data()};
    // Strides are exactly one row, 48 bytes in and 16 out, so the entries stay contiguous and the
    // slack lies only after the last row.
    const int inStride[] = {3 * Side};
    std::uint8_t* out[] = {planes[0].data(), planes[1].data(), planes[2].data()};
    const int outStride[] = {Side, Side, Side};
    const int rows = sws_scale(context, in, inStride, 0, Side, out, outStride);
    // Freed before the row count is checked, so both outcomes release the context.
    sws_freeContext(context);
    if (rows != Side) return std::nullopt;

    YuvPalette yuv;
    std::copy_n(planes[0].begin(), PaletteEntries, yuv.Y.begin());
    std::copy_n(planes[1].begin(), PaletteEntries, yuv.U.begin());
    std::copy_n(planes[2].begin(), PaletteEntries, yuv.V.begin());
    return yuv;
}

}  // namespace vuv
