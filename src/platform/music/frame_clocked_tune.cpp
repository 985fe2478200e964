/*
 * Renders each display frame's samples into one reused buffer and passes them to the sink.
 */
#include "platform/music/frame_clocked_tune.hpp"

namespace vuv {

// A frame takes 709 or 710 samples, so the extra one covers rounding.
FrameClockedTune::FrameClockedTune(AudioSink& out)
    : out_(out), buffer_((DisplayFrameEnd(1) + 1) * TuneRenderer::OutputChannels) {}

void FrameClockedTune::AdvanceFrame() {
    const std::uint64_t count = DisplayFrameEnd(frames_ + 1) - DisplayFrameEnd(frames_);
    ++frames_;
    renderer_.Render(buffer_.data(), count);
    out_.Append(buffer_.data(), count);
}

}  // namespace vuv
