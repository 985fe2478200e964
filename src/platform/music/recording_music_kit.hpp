#pragma once
// The music kit for a run without an audio device: the tune rendered in step with the
// displayed frames, exactly the audio of each frame's 1796/125875 s, into an audio sink
// (a WAV file, a video).

#include <cstdint>
#include <vector>

#include "display/refresh.hpp"
#include "platform/music/audio_sink.hpp"
#include "platform/music/tune_renderer.hpp"
#include "platform/music/wav_file.hpp"
#include "services/platform.hpp"

namespace vuv {

// The sample at which display frame n ends: floor(n x rate x period), exact in integers.
constexpr std::uint64_t FrameEndSample(std::uint64_t frame) {
    return frame * TuneRenderer::SampleRate * RefreshPeriodNumerator / RefreshPeriodDenominator;
}

// The most display frames whose audio fits one WAV file: the largest n whose
// FrameEndSample(n) is at most WavFile::MaxSamples.
constexpr std::uint64_t LongestWavRecording() {
    const std::uint64_t maxSamples = WavFile::MaxSamples(TuneRenderer::OutputChannels);
    return ((maxSamples + 1) * RefreshPeriodDenominator - 1) / (TuneRenderer::SampleRate * RefreshPeriodNumerator);
}

class RecordingMusicKit final : public MusicKit {
public:
    // Appends to out, which must be ready and outlive this kit.
    explicit RecordingMusicKit(AudioSink& out);

    bool MusicProbe() override { return true; }
    void MusicStop() override { renderer_.Stop(); }
    void MusicStart(MusicModuleView module) override { renderer_.Start(module); }

    // Appends the next display frame's audio; silence while no tune plays, so the file always
    // lasts as long as the frames run.
    void AppendFrameAudio();

private:
    AudioSink& out_;
    TuneRenderer renderer_;
    std::vector<std::int16_t> buffer_;
    std::uint64_t frames_ = 0;
};

}  // namespace vuv
