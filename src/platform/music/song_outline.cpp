#include "platform/music/song_outline.hpp"

#include <adplug/hsc.h>
#include <adplug/silentopl.h>

#include <memory>

#include "platform/music/memory_file_provider.hpp"

namespace vuv {
namespace {

// 50 orders of 64 rows at 16 ticks a row is the longest song the player can hold.
constexpr std::uint64_t MaxSongTicks = 50 * 64 * 16;
// Order bytes from here up are jumps or the end mark, not patterns.
constexpr unsigned OrderJump = 0x80;

}  // namespace

std::optional<SongOutline> OutlineSong(MusicModuleView module) {
    CSilentopl chip;
    auto player = std::make_unique<ChscPlayer>(&chip);  // 59 KB: too big for the stack
    if (!player->load("tune.hsc", MemoryFileProvider(module))) return std::nullopt;

    SongOutline song;
    bool more = true;
    while (more && song.Ticks <= MaxSongTicks) {
        more = player->update();
        // Past the last entry the position rests on the end mark until the next row wraps it.
        const unsigned order = player->getorder();
        const bool atPattern = player->getpattern() < OrderJump;
        if (atPattern && (song.Orders.empty() || song.Orders.back() != order)) song.Orders.push_back(order);
        if (more) ++song.Ticks;
    }
    // A jump in the last row reports the end on the tick that plays that row, which still
    // sounds for the rest of its ticks: the pass ends where the row it goes on with is played.
    const unsigned goOn = player->getorder();
    while (player->getrow() == 0 && player->getorder() == goOn && song.Ticks <= MaxSongTicks) {
        ++song.Ticks;
        player->update();
    }
    return song;
}

}  // namespace vuv
