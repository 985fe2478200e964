#pragma once
// The music kit on Linux: the tune played on an emulated OPL2 through an SDL audio device.

#include <cstdint>
#include <memory>

#include "services/platform.hpp"

namespace vuv {

class TuneRenderer;

class SdlMusic final : public MusicKit {
public:
    // About 20 ms of audio per device buffer at the renderer's rate.
    static constexpr std::uint16_t BufferSamples = 1024;

    SdlMusic();
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;
    ~SdlMusic();

    // Initialises SDL's audio on its own (video must come up without it), opens a device and
    // readies the player. False when any of it fails; the intro then runs silent.
    bool MusicProbe() override;
    // Silences the chip and stops rendering at once; nothing when nothing plays.
    void MusicStop() override;
    // Plays the module from its first order entry, from the audio thread, without end.
    void MusicStart(MusicModuleView module) override;

private:
    static void FillBuffer(void* self, std::uint8_t* stream, int bytes);
    void Close();

    std::unique_ptr<TuneRenderer> renderer_;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 while none is open
    bool audioInitialised_ = false;
};

}  // namespace vuv
