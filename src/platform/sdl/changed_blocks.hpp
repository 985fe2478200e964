#pragma once
// The Screen pixels that differ from what the window shows, as the blocks of window pixels
// that show them, grouped by colour: what the X server is asked to fill in a frame of few
// changes, one request per colour.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/sdl/window_layout.hpp"

namespace vuv {

// Calls visit(x) for each column x where the two Screen rows differ, left to right, while it
// returns true; false when it stopped. Compared in words of eight pixels first: most do not
// differ.
template <typename Visit>
bool ForEachChangedPixel(const std::uint8_t* row, const std::uint8_t* shownRow, Visit visit) {
    constexpr int WordPixels = 8;
    for (int word = 0; word < ScreenWidth; word += WordPixels) {
        if (std::memcmp(row + word, shownRow + word, WordPixels) == 0) continue;
        for (int x = word; x < word + WordPixels; ++x) {
            if (row[x] != shownRow[x] && !visit(x)) return false;
        }
    }
    return true;
}

// Where each Screen column and row begins in the window (see the presenter's maps): Screen
// column x covers window columns [Columns[x], Columns[x + 1]) right of Box.X, and so on.
struct BlockMap {
    Rect Box{};
    std::span<const int, ScreenWidth + 1> Columns;
    std::span<const int, ScreenHeight + 1> Rows;
};

class ChangedBlocks {
public:
    // A frame that changes more pixels than this (a new page, a new field) costs the server
    // less as whole rows of an image.
    static constexpr std::size_t MaxPixels = 4096;

    void Clear() { count_ = 0; }
    // Takes the pixels of screen that differ from shown and copies them into shown. False,
    // with nothing taken and shown as it was, when there are more than MaxPixels.
    bool Collect(const Screen& screen, Screen& shown, const BlockMap& map);
    std::span<const FillBlock> All() const { return {blocks_.data(), count_}; }
    std::span<const FillBlock> OfColour(int colour) const;

private:
    std::array<std::uint16_t, MaxPixels> changedAt_{};  // Screen offsets
    std::array<FillBlock, MaxPixels> blocks_{};
    std::size_t count_ = 0;
    std::array<std::uint16_t, PaletteEntries + 1> colourStart_{};  // colour i's: [start[i], start[i + 1])
};

}  // namespace vuv
