#include "app/record_video.hpp"

#include "display/refresh.hpp"
#include "platform/host/output_file.hpp"
#include "platform/music/tune_renderer.hpp"

namespace vuv {

bool RecordVideo::Open(const VideoOptions& options) {
    VideoSettings settings;
    settings.Format = options.Format;
    settings.Size = options.Size;
    // Frames a second is the refresh period turned over.
    settings.FramesPerSecondNumerator = RefreshPeriodDenominator;
    settings.FramesPerSecondDenominator = RefreshPeriodNumerator;
    settings.SampleRate = TuneRenderer::SampleRate;
    settings.Channels = TuneRenderer::OutputChannels;
    if (!encoder_.Open(options.Path, settings)) return false;
    // A signal that ends the run takes the unfinished video with the other outputs.
    temporaryPath_ = TemporaryVideoPath(options.Path);
    RememberUnfinishedOutput(temporaryPath_);
    return true;
}

bool RecordVideo::Finish() {
    const bool finished = encoder_.Finish();
    ForgetUnfinishedOutput(temporaryPath_);
    return finished;
}

AudioSplit::AudioSplit(std::initializer_list<AudioSink*> sinks) {
    for (AudioSink* sink : sinks) {
        if (sink != nullptr) sinks_.push_back(sink);
    }
}

void AudioSplit::Append(const std::int16_t* values, std::size_t samples) {
    for (AudioSink* sink : sinks_) sink->Append(values, samples);
}

}  // namespace vuv
