#pragma once
// The music kit for the headless recorder: each displayed frame renders exactly the audio of
// that frame's time, 1 / 70.086 s, into an audio sink (a WAV file, a video).

#include <cstdint>
#include <vector>

#include "platform/headless/headless_platform.hpp"
#include "platform/music/audio_sink.hpp"
#include "platform/music/tune_renderer.hpp"

namespace vuv {

// The display's refresh, 70.086 Hz, as a fraction.
inline constexpr std::uint64_t RefreshNumerator = 125875;
inline constexpr std::uint64_t RefreshDenominator = 1796;

// The sample frame at which display frame n ends: floor(n * rate / 70.086).
constexpr std::uint64_t DisplayFrameEnd(std::uint64_t frame) {
    return frame * TuneRenderer::SampleRate * RefreshDenominator / RefreshNumerator;
}

class FrameClockedTune final : public FrameClockedMusic {
public:
    // Appends to out, which must be ready and outlive this kit.
    explicit FrameClockedTune(AudioSink& out);

    bool MusicProbe() override { return true; }
    void MusicStop() override { renderer_.Stop(); }
    void MusicStart(MusicModuleView module) override { renderer_.Start(module); }
    // Silence while no tune plays, so the file always lasts as long as the frames.
    void AdvanceFrame() override;

private:
    AudioSink& out_;
    TuneRenderer renderer_;
    std::vector<std::int16_t> buffer_;
    std::uint64_t frames_ = 0;
};

}  // namespace vuv
