#pragma once
// A recorded run as a video with its sound, written through FFmpeg's libraries onto a
// descriptor its owner opened: the format follows VideoFormat, the pictures are scaled by
// nearest pixel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/video/video_format.hpp"

namespace vuv {

struct VideoSettings {
    VideoFormat Format = VideoFormat::Mp4;
    VideoSize Size = DefaultVideoSize;
    int FramesPerSecondNumerator = 0;  // the frame rate as an exact fraction
    int FramesPerSecondDenominator = 1;
    int SampleRate = 0;  // of the interleaved 16-bit samples given to AddAudio
    int Channels = 0;
};

class VideoEncoder {
public:
    VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder();

    // Opens both encoders and writes the container's header to descriptor, which stays open
    // until after Finish; seekable says whether it is a regular file that may be gone back
    // on, else the format's streaming form is written. False with Error() set when a codec is
    // missing or the write fails.
    bool Open(int descriptor, bool seekable, const VideoSettings& settings);
    // The next frame: the screen through the palette. Once anything has failed, later frames
    // and samples are dropped and Finish fails.
    void AddFrame(const Screen& screen, const ColourTable& palette);
    // Whole sample frames, in step with the pictures.
    void AddAudio(const std::int16_t* samples, std::size_t frames);
    // Drains the encoders and writes the rest; false with Error() set.
    bool Finish();

    // Whether anything has failed: the rest of the run would be lost work.
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    struct Tracks;
    std::unique_ptr<Tracks> tracks_;
    std::string error_;
};

}  // namespace vuv
