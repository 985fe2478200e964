#pragma once
// The song's length and its path through the order list, found by playing the module once
// on a silent chip, without rendering audio.

#include <cstdint>
#include <optional>
#include <vector>

#include "services/platform.hpp"

namespace vuv {

struct SongOutline {
    // Ticks of one pass: from the start until the row the song goes on with after its end is
    // played (a jump in the last row sounds for the rest of that row's ticks).
    std::uint64_t Ticks = 0;
    // The order entries in the order the player reached them; the last is where it went on
    // after the end.
    std::vector<unsigned> Orders;
};

// Empty when the player refuses the module.
std::optional<SongOutline> OutlineSong(MusicModuleView module);

}  // namespace vuv
