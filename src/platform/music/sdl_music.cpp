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

SdlMusic::~SdlMusic() {
    if (prober_.joinable()) prober_.join();
    Close();
}

void SdlMusic::BeginProbe() {
    if (prober_.joinable() || answered_) return;
    // SDL's common start-up (D-Bus, its clock) must not run on two threads at once: done here,
    // before the probe's thread and SDL's video start theirs.
    SDL_Init(0);
    std::promise<bool> answer;
    probed_ = answer.get_future();
    prober_ = std::thread(&SdlMusic::RunProbe, this, std::move(answer));
}

bool SdlMusic::MusicProbe() {
    if (!answered_) {
        BeginProbe();
        answer_ = probed_.get();
        answered_ = true;
    }
    return answer_;
}

// The answer goes out first; after a failure SDL's audio is given back here, off the frame
// loop's way, rather than kept with its device watcher polling all through a silent run.
void SdlMusic::RunProbe(std::promise<bool> answer) {
    const bool opened = OpenDevice();
    answer.set_value(opened);
    if (!opened) Close();
}

bool SdlMusic::OpenDevice() {
    snd_lib_error_set_handler(&IgnoreAlsaMessage);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInitialised_ = true;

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
    if (device_ == 0) return false;
    renderer_ = std::make_unique<TuneRenderer>();  // the device is paused until MusicStart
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
