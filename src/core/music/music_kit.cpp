/*
 * Runs the player behind one flag, set only once a module has loaded and checked by both tick and
 * stop.
 */
#include "music/music_kit.hpp"

namespace vuv {

bool HscPlayback::MusicProbe() { return hardware_.DetectChip(); }

void HscPlayback::MusicStop() {
    if (!playing_) return;
    // Ticks end first, so none can write to the chip after its reset.
    hardware_.StopTicks();
    playing_ = false;
    hardware_.ResetChip();
}

void HscPlayback::MusicStart(MusicModuleView module) {
    MusicStop();
    if (LoadModule(player_, module, hardware_) != ModuleCheck::Accepted) return;
    playing_ = true;
    hardware_.StartTicks();
}

void HscPlayback::MusicTick() {
    if (playing_) PlayTick(player_, hardware_);
}

}  // namespace vuv
