/*
 * Renders the music one frame at a time into a reused buffer and appends it to the WAV file.
 */
#include "platform/music/wav_music_kit.hpp"

namespace vuv {

WavMusicKit::WavMusicKit(WavFile& out) : out_(out), buffer_((FrameEndSample(1) + 1) * TuneRenderer::OutputChannels) {}

void WavMusicKit::AppendFrameAudio() {
    // The difference of two running ends, so successive frames join without a gap or overlap.
    const std::uint64_t count = FrameEndSample(frames_ + 1) - FrameEndSample(frames_);
    ++frames_;
    renderer_.Render(buffer_.data(), count);
    out_.Append(buffer_.data(), count);
}

}  // namespace vuv
