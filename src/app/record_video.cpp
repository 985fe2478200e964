#include "app/record_video.hpp"

#include "display/refresh.hpp"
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
    return encoder_.Open(options.Path, settings);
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
