/*
 * Sets the video encoder up to match the display and the tune, and passes each block of samples on
 * to the sinks present. A video is opened, fed frames and samples, then finished, and its file is
 * committed only once the encoder has completed it.
 */
#include "app/record_video.hpp"

#include <cstdio>
#include <utility>

#include "display/refresh.hpp"
#include "platform/music/tune_renderer.hpp"

namespace vuv {

bool RecordVideo::Open(const VideoOptions& options, OutputPlace place) {
    VideoSettings settings;
    settings.Format = options.Format;
    settings.Size = options.Size;
    // Frames a second is the refresh period turned over.
    settings.FramesPerSecondNumerator = RefreshPeriodDenominator;
    settings.FramesPerSecondDenominator = RefreshPeriodNumerator;
    settings.SampleRate = TuneRenderer::SampleRate;
    settings.Channels = TuneRenderer::OutputChannels;
    // The encoder writes through the file's descriptor, so the file has to be open first.
    return out_.Open(std::move(place)) && encoder_.Open(fileno(out_.Stream()), out_.Seekable(), settings);
}

bool RecordVideo::Finish() { return encoder_.Finish() && out_.Commit(); }

AudioSplit::AudioSplit(std::initializer_list<AudioSink*> sinks) {
    for (AudioSink* sink : sinks) {
        if (sink != nullptr) sinks_.push_back(sink);
    }
}

void AudioSplit::Append(const std::int16_t* values, std::size_t samples) {
    for (AudioSink* sink : sinks_) sink->Append(values, samples);
}

}  // namespace vuv
