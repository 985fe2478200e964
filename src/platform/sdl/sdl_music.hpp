#pragma once
// The music kit on Linux: the tune played on an emulated OPL2 through an SDL audio device.

#include "platform/services.hpp"

namespace vuv {

class SdlMusic {
public:
    SdlMusic() = default;
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;
    ~SdlMusic();

    // Initialises SDL's audio on its own (video must come up without it), opens a device and
    // readies the player. False when any of it fails; the intro then runs silent.
    bool Probe();
    void Stop();
    void Start(MusicModuleView module);
};

}  // namespace vuv
