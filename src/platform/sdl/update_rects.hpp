#pragma once
// The window rectangles to send after a frame. Each changed Screen row gives one band of
// window rows, as wide as the part of the row that changed; a band joins the rectangle above
// it while the pixels that adds cost less than one more request to the display server.

#include <array>
#include <span>

#include "display/screen.hpp"
#include "platform/sdl/window_layout.hpp"

namespace vuv {

// What one more rectangle costs the display server (a request, its checks, a copy set up),
// as the window pixels it could copy for the same: measured under Xvfb, roughly.
inline constexpr int RequestCostPixels = 4096;

class UpdateRects {
public:
    void Clear() { count_ = 0; }
    // A changed band: window rows [top, bottom), columns [left, right). Bands come top down.
    void Add(int top, int bottom, int left, int right);
    std::span<const Rect> Rects() const { return {rects_.data(), count_}; }

private:
    std::array<Rect, ScreenHeight> rects_{};
    std::size_t count_ = 0;
};

}  // namespace vuv
