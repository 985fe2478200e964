// Placeholder until the player lands: no audio device is ever found.
#include "platform/sdl/sdl_music.hpp"

namespace vuv {

SdlMusic::~SdlMusic() = default;
bool SdlMusic::Probe() { return false; }
void SdlMusic::Stop() {}
void SdlMusic::Start(MusicModuleView) {}

}  // namespace vuv
