#pragma once
// Plays the module once on a silent chip, for facts about the song without rendering audio.

#include <cstdint>
#include <optional>
#include <vector>

#include "services/platform.hpp"

namespace vuv {

struct SongPass {
    // Ticks from the start until the player reports the song's end.
    std::uint64_t Ticks = 0;
    // The order entries in the order the player reached them; the last is where it went on
    // after the end.
    std::vector<unsigned> Orders;
};

// Empty when the player refuses the module.
std::optional<SongPass> PlaySilently(MusicModuleView module);

}  // namespace vuv
