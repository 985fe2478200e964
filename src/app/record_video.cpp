#include "app/record_video.hpp"

#include "platform/music/frame_clocked_tune.hpp"

namespace vuv {

bool RecordVideo::Open(const VideoOptions& options) {
    VideoSettings settings;
    settings.Format = options.Format;
    settings.Size = options.Size;
    settings.FramesPerSecondNumerator = RefreshNumerator;
    settings.FramesPerSecondDenominator = RefreshDenominator;
    settings.SampleRate = TuneRenderer::SampleRate;
    settings.Channels = TuneRenderer::OutputChannels;
    return encoder_.Open(options.Path, settings);
}

AudioSplit::AudioSplit(std::initializer_list<AudioSink*> sinks) {
    for (AudioSink* sink : sinks) {
        if (sink != nullptr) sinks_.push_back(sink);
    }
}

void AudioSplit::Append(const std::int16_t* samples, std::size_t frames) {
    for (AudioSink* sink : sinks_) sink->Append(samples, frames);
}

}  // namespace vuv
