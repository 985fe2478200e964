#pragma once
// The music kit on Linux: the tune played on an emulated OPL2 through an SDL audio device.

#include <cstdint>
#include <future>
#include <memory>
#include <thread>

#include "services/platform.hpp"

namespace vuv {

class TuneRenderer;

class SdlMusic final : public MusicKit {
public:
    // About twelve device buffers a second at the renderer's 49,716 Hz: 82 ms of latency,
    // which a tune started at start-up and stopped at exit never shows, for a fourth of the
    // wake-ups of 1,024 samples and, measured, about a third less of the audio thread's CPU.
    static constexpr std::uint16_t BufferSamples = 4096;

    SdlMusic();
    SdlMusic(const SdlMusic&) = delete;
    SdlMusic& operator=(const SdlMusic&) = delete;
    ~SdlMusic();

    // Begins the probe on a thread of its own, so that the window opens meanwhile: SDL's ALSA
    // start-up reads its configuration and looks for devices, and giving it back after a
    // failure waits for SDL's device watcher, which sleeps in steps of 100 ms. Call it before
    // SDL's video starts, on the thread that starts it.
    void BeginProbe();
    // The probe's answer, waited for (and begun here when nobody began it): SDL's audio on its
    // own (video must come up without it), a device open and the player ready. False when any
    // of it fails; the intro then runs silent.
    bool MusicProbe() override;
    // Silences the chip and stops rendering at once; nothing when nothing plays.
    void MusicStop() override;
    // Plays the module from its first order entry, from the audio thread, without end.
    void MusicStart(MusicModuleView module) override;

private:
    static void FillBuffer(void* self, std::uint8_t* stream, int bytes);
    void RunProbe(std::promise<bool> answer);
    bool OpenDevice();
    void Close();

    std::unique_ptr<TuneRenderer> renderer_;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 while none is open
    bool audioInitialised_ = false;
    std::thread prober_;
    std::future<bool> probed_;
    bool answered_ = false;
    bool answer_ = false;
};

}  // namespace vuv
