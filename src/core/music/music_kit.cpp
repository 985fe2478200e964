#include "music/music_kit.hpp"

namespace vuv {

bool HscMusicKit::MusicProbe() { return hardware_.DetectChip(); }

void HscMusicKit::MusicStop() {
    if (!playing_) return;
    hardware_.StopTicks();
    playing_ = false;
    hardware_.ResetChip();
}

void HscMusicKit::MusicStart(MusicModuleView module) {
    MusicStop();
    if (LoadModule(player_, module, hardware_) != ModuleCheck::Accepted) return;
    playing_ = true;
    hardware_.StartTicks();
}

void HscMusicKit::MusicTick() {
    if (playing_) PlayTick(player_, hardware_);
}

}  // namespace vuv
