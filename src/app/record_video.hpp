#pragma once
// The recorder's --video output: the encoder set to the display's refresh and the tune's
// sample format, fed each frame's picture and, as an audio sink, the tune's samples, and
// written as every other output is.

#include <initializer_list>
#include <string>
#include <vector>

#include "app/record_video_args.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/host/output_file.hpp"
#include "platform/music/audio_sink.hpp"
#include "platform/video/video_encoder.hpp"

namespace vuv {

class RecordVideo final : public AudioSink {
public:
    // Starts the output in its place and writes the container's header; false with Error() set.
    bool Open(const VideoOptions& options, OutputPlace place);
    // The screen as the frame just run left it, shown for one refresh.
    void AddFrame(const HeadlessPlatform& platform) {
        encoder_.AddFrame(platform.ScreenBytes(), platform.LoadedPalette());
    }
    void Append(const std::int16_t* values, std::size_t samples) override { encoder_.AddAudio(values, samples); }
    // Completes the video and commits the output; false with Error() set.
    bool Finish();
    bool Failed() const { return encoder_.Failed(); }
    const std::string& Error() const { return encoder_.Failed() ? encoder_.Error() : out_.Error(); }

private:
    // Declared first, so that the encoder is gone before the output is dropped.
    OutputFile out_;
    VideoEncoder encoder_;
};

// The tune's samples to every sink given that is there: the WAV file, the video or both.
class AudioSplit final : public AudioSink {
public:
    explicit AudioSplit(std::initializer_list<AudioSink*> sinks);
    bool Empty() const { return sinks_.empty(); }
    void Append(const std::int16_t* values, std::size_t samples) override;

private:
    std::vector<AudioSink*> sinks_;
};

}  // namespace vuv
