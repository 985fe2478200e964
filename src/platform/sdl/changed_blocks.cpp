/*
 * Finds the pixels that changed since the last shown frame and sorts them by colour with a
 * counting sort. Collect first gathers offsets without touching shown, so it can still give up,
 * then fills blocks_ and updates shown together. OfColour cuts its spans out of blocks_ by the
 * starts left in colourStart_.
 */
#include "platform/sdl/changed_blocks.hpp"

#include <algorithm>
#include <cstring>

namespace vuv {
namespace {

// With rows of 320 pixels, offset 325 is column 5 of row 1. The size is the distance to the next
// column's and row's start, so it is 0 where the window shows none of that column.
FillBlock BlockOf(std::size_t at, const BlockMap& map) {
    const std::size_t x = at % ScreenWidth;
    const std::size_t y = at / ScreenWidth;
    return {static_cast<std::int16_t>(map.Box.X + map.Columns[x]), static_cast<std::int16_t>(map.Box.Y + map.Rows[y]),
            static_cast<std::uint16_t>(map.Columns[x + 1] - map.Columns[x]),
            static_cast<std::uint16_t>(map.Rows[y + 1] - map.Rows[y])};
}

}  // namespace

bool ChangedBlocks::Collect(const Screen& screen, Screen& shown, const BlockMap& map) {
    count_ = 0;
    std::size_t count = 0;
    for (int sourceY = 0; sourceY < ScreenHeight; ++sourceY) {
        if (map.Rows[sourceY + 1] == map.Rows[sourceY]) continue;  // not shown at this size
        const std::size_t rowStart = static_cast<std::size_t>(sourceY) * ScreenWidth;
        if (std::memcmp(screen.data() + rowStart, shown.data() + rowStart, ScreenWidth) == 0) continue;
        const bool allTaken = ForEachChangedPixel(screen.data() + rowStart, shown.data() + rowStart, [&](int x) {
            if (count == MaxPixels) return false;
            changedAt_[count++] = static_cast<std::uint16_t>(rowStart + static_cast<std::size_t>(x));
            return true;
        });
        if (!allTaken) return false;
    }
    // Counted per colour, then each colour's blocks placed after the one before.
    colourStart_.fill(0);
    // Counting one slot up lets the running sum below leave each colour's start in its own slot:
    // two pixels of colour 0 and three of colour 1 give starts 0, 2, 5.
    for (std::size_t i = 0; i < count; ++i) ++colourStart_[screen[changedAt_[i]] + 1];
    for (int colour = 0; colour < PaletteEntries; ++colour) colourStart_[colour + 1] += colourStart_[colour];
    // The fill positions advance in a copy, because OfColour still needs the starts.
    std::array<std::uint16_t, PaletteEntries> next{};
    std::copy_n(colourStart_.begin(), PaletteEntries, next.begin());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = changedAt_[i];
        shown[at] = screen[at];
        blocks_[next[screen[at]]++] = BlockOf(at, map);
    }
    count_ = count;
    return true;
}

std::span<const FillBlock> ChangedBlocks::OfColour(int colour) const {
    // After Clear or a refused Collect, colourStart_ may still describe an earlier frame, so it
    // must not be read.
    if (count_ == 0) return {};
    const std::size_t from = colourStart_[colour];
    return {blocks_.data() + from, colourStart_[colour + 1] - from};
}

}  // namespace vuv
