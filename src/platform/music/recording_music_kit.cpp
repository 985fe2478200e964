/*
 * Feeds the sink one display frame of rendered audio per call.
 */
#include "platform/music/recording_music_kit.hpp"

namespace vuv {

RecordingMusicKit::RecordingMusicKit(AudioSink& out)
    : out_(out), buffer_((FrameEndSample(1) + 1) * TuneRenderer::OutputChannels) {}

void RecordingMusicKit::AppendFrameAudio() {
    // Subtracting rounded end positions keeps rounding errors from adding up over frames.
    const std::uint64_t count = FrameEndSample(frames_ + 1) - FrameEndSample(frames_);
    ++frames_;
    renderer_.Render(buffer_.data(), count);
    out_.Append(buffer_.data(), count);
}

}  // namespace vuv
