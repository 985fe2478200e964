// The tune as a WebAssembly module for the page's audio worklet: the recorder's music kit, the
// own HSC player on the same Woody OPL2 as the native intro, rendered one display frame's
// samples at a time. The emulator's output depends on how its samples are asked for (it looks
// at the voices once per call), so asking for them in the recorder's pieces is what makes them
// the recorder's --wav, sample for sample.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/web/web_exports.hpp"
#include "data/music_module.hpp"
#include "platform/music/audio_sink.hpp"
#include "platform/music/recording_music_kit.hpp"

namespace {

constexpr std::size_t Channels = vuv::TuneRenderer::OutputChannels;
// One display frame's samples, with room to spare: 709 or 710 of them.
constexpr std::size_t LargestFrame = 1024;
static_assert(vuv::FrameEndSample(1) < LargestFrame);

// The samples of the frame rendered last, for the worklet to read out of the module's memory.
class FrameBlock final : public vuv::AudioSink {
public:
    void Append(const std::int16_t* values, std::size_t samples) override {
        samples_ = std::min(samples, LargestFrame);
        std::copy(values, values + samples_ * Channels, values_.begin());
    }
    const std::int16_t* Values() const { return values_.data(); }
    std::size_t Samples() const { return samples_; }

private:
    std::array<std::int16_t, LargestFrame * Channels> values_{};
    std::size_t samples_ = 0;
};

FrameBlock block;
std::optional<vuv::RecordingMusicKit> kit;

}  // namespace

VUV_WEB_EXPORT("sample_rate") std::uint32_t SampleRate() { return vuv::TuneRenderer::SampleRate; }

// A new kit for each run, so that a run's pieces are counted from its start as the recorder's.
VUV_WEB_EXPORT("start") void Start() {
    kit.emplace(block);
    kit->MusicStart(vuv::MusicModule);
}

VUV_WEB_EXPORT("stop") void Stop() {
    if (kit) kit->MusicStop();
}

// Renders the next display frame's samples, left and right interleaved, into the block that
// block_values points at, and returns how many there are; silence while nothing plays.
VUV_WEB_EXPORT("render_frame") std::size_t RenderFrame() {
    if (!kit) kit.emplace(block);
    kit->AppendFrameAudio();
    return block.Samples();
}

VUV_WEB_EXPORT("block_values") const std::int16_t* BlockValues() { return block.Values(); }
