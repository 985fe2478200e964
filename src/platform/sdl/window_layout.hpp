#pragma once
// Where the 320 x 200 Screen goes in a window: shown at 4:3 (each pixel 1.2 times as tall as
// wide, as on the CRT), in whole multiples of 320 x 240 by default, letterboxed when resized.

#include <cstdint>
#include <vector>

namespace vuv {

inline constexpr int AspectWidth = 320;   // the Screen's width ...
inline constexpr int AspectHeight = 240;  // ... and the height its 200 rows fill at 4:3
// The default window leaves at least a tenth of the desktop free in each direction.
inline constexpr int DesktopShareTenths = 9;

struct Size {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A block of window pixels in X11's 16-bit fields (laid out as Xlib's XRectangle).
struct FillBlock {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    friend bool operator==(const FillBlock&, const FillBlock&) = default;
};

// The largest whole multiple of 320 x 240 that fits the desktop with margin; at least 1x.
Size DefaultWindowSize(Size desktop);

// The largest 4:3 rectangle centred in the output, bars left and right or above and below.
Rect Letterbox(Size output);

// For each of `destination` pixels along one axis, the source pixel under its centre: what
// nearest scaling shows there.
void FillNearestMap(int source, int destination, std::vector<std::uint16_t>& map);

}  // namespace vuv
