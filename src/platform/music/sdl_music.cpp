#include "platform/music/sdl_music.hpp"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include "platform/music/tune_renderer.hpp"

namespace vuv {

namespace {

// libasound reports every failed device lookup on stderr; a machine without a sound card is
// no error here, the intro just runs silent.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

SdlMusic::SdlMusic() = default;

SdlMusic::~SdlMusic() { Close(); }

bool SdlMusic::MusicProbe() {
    if (device_ != 0) return true;
    if (!audioInitialised_) {
        snd_lib_error_set_handler(&IgnoreAlsaMessage);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        audioInitialised_ = true;
    }
    if (!renderer_) renderer_ = std::make_unique<TuneRenderer>();

    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(TuneRenderer::SampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = TuneRenderer::OutputChannels;
    wanted.samples = BufferSamples;
    wanted.callback = &SdlMusic::FillBuffer;
    wanted.userdata = this;
    // No changes allowed: SDL converts to whatever the device takes, so the renderer keeps
    // its exact rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        // Quitting SDL's audio waits for its ALSA device watcher (up to 100 ms), but keeping
        // it would leave that thread polling for devices all through a silent run.
        Close();
        renderer_.reset();
        return false;
    }
    return true;
}

void SdlMusic::MusicStop() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    const bool playing = renderer_->Playing();
    if (playing) renderer_->Stop();
    SDL_UnlockAudioDevice(device_);
    if (playing) SDL_PauseAudioDevice(device_, 1);
}

void SdlMusic::MusicStart(MusicModuleView module) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    renderer_->Start(module);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

// SDL holds the device lock while it calls back, so MusicStart and MusicStop never overlap a
// render.
void SdlMusic::FillBuffer(void* self, std::uint8_t* stream, int bytes) {
    auto* music = static_cast<SdlMusic*>(self);
    const auto samples = static_cast<std::size_t>(bytes) / (TuneRenderer::OutputChannels * sizeof(std::int16_t));
    music->renderer_->Render(reinterpret_cast<std::int16_t*>(stream), samples);
}

void SdlMusic::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
}

}  // namespace vuv
