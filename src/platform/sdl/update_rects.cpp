/*
 * Collects a frame's changed bands, comparing each with the last rectangle only.
 */
#include "platform/sdl/update_rects.hpp"

#include <algorithm>

namespace vuv {

void UpdateRects::Add(int top, int bottom, int left, int right) {
    if (count_ > 0) {
        Rect& last = rects_[count_ - 1];
        if (last.Y + last.Height == top) {
            const int mergedLeft = std::min(last.X, left);
            const int mergedRight = std::max(last.X + last.Width, right);
            const int mergedArea = (mergedRight - mergedLeft) * (bottom - last.Y);
            const int apartArea = last.Width * last.Height + (right - left) * (bottom - top);
            // Ten-row bands at columns 0 to 10 and 600 to 610 merge to 12200 pixels against 200 +
            // 4096, so they stay apart.
            if (mergedArea <= apartArea + RequestCostPixels) {
                last = {mergedLeft, last.Y, mergedRight - mergedLeft, bottom - last.Y};
                return;
            }
        }
    }
    // Nothing checks the bound: at most ScreenHeight rectangles fit between two calls of Clear.
    rects_[count_++] = {left, top, right - left, bottom - top};
}

}  // namespace vuv
