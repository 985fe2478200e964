/*
 * Sizes the window, places the picture's box in it and maps box pixels back to source pixels, all
 * in whole numbers.
 */
#include "platform/sdl/window_layout.hpp"

#include <algorithm>

namespace vuv {

Size DefaultWindowSize(Size desktop) {
    const int byWidth = desktop.Width * DesktopShareTenths / (AspectWidth * 10);
    const int byHeight = desktop.Height * DesktopShareTenths / (AspectHeight * 10);
    // A 1920 x 1080 desktop allows 5 by width and 4 by height, giving 1280 x 960.
    const int multiple = std::max(1, std::min(byWidth, byHeight));
    return {AspectWidth * multiple, AspectHeight * multiple};
}

Rect Letterbox(Size output) {
    // Compare the output's aspect with 4:3 in whole numbers: W x 3 against H x 4.
    if (output.Width * AspectHeight > output.Height * AspectWidth) {
        // An output of 1920 x 1080 gets a 1440-wide box at X 240.
        const int width = output.Height * AspectWidth / AspectHeight;
        return {(output.Width - width) / 2, 0, width, output.Height};
    }
    const int height = output.Width * AspectHeight / AspectWidth;
    return {0, (output.Height - height) / 2, output.Width, height};
}

void FillNearestMap(int source, int destination, std::vector<std::uint16_t>& map) {
    map.resize(static_cast<std::size_t>(std::max(0, destination)));
    for (int i = 0; i < destination; ++i) {
        // The centre i + 1/2 is doubled to stay whole: 2 source pixels over 5 give 0, 0, 1, 1, 1.
        map[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((2 * i + 1) * source / (2 * destination));
    }
}

}  // namespace vuv
