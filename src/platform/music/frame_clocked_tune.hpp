#pragma once
// The music kit for the headless recorder: each displayed frame renders exactly the audio of
// that frame's time, 1 / 70.086 s, into a WAV file.

#include <cstdint>
#include <vector>

#include "platform/headless/headless_platform.hpp"
#include "platform/music/tune_renderer.hpp"
#include "platform/music/wav_file.hpp"

namespace vuv {

// The display's refresh, 70.086 Hz, as a fraction.
inline constexpr std::uint64_t RefreshNumerator = 125875;
inline constexpr std::uint64_t RefreshDenominator = 1796;

// The sample frame at which display frame n ends: floor(n * rate / 70.086).
constexpr std::uint64_t DisplayFrameEnd(std::uint64_t frame) {
    return frame * TuneRenderer::SampleRate * RefreshDenominator / RefreshNumerator;
}

// The most display frames whose audio fits one WAV file: the largest n whose
// DisplayFrameEnd(n) is at most WavFile::MaxFrames.
constexpr std::uint64_t LongestWavRecording() {
    const std::uint64_t maxFrames = WavFile::MaxFrames(TuneRenderer::OutputChannels);
    return ((maxFrames + 1) * RefreshNumerator - 1) / (TuneRenderer::SampleRate * RefreshDenominator);
}

class FrameClockedTune final : public FrameClockedMusic {
public:
    // Appends to out, which must be open and outlive this kit.
    explicit FrameClockedTune(WavFile& out);

    bool MusicProbe() override { return true; }
    void MusicStop() override { renderer_.Stop(); }
    void MusicStart(MusicModuleView module) override { renderer_.Start(module); }
    // Silence while no tune plays, so the file always lasts as long as the frames.
    void AdvanceFrame() override;

private:
    WavFile& out_;
    TuneRenderer renderer_;
    std::vector<std::int16_t> buffer_;
    std::uint64_t frames_ = 0;
};

}  // namespace vuv
