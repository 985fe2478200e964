#pragma once
// A recorded run as a video file with its sound, written through FFmpeg's libraries: the
// format follows VideoFormat, the pictures are scaled by nearest pixel, and the file appears
// under its name only when it is complete.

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

// The name a video has until Finish gives it its own: beside it, with ".part" added.
std::string TemporaryVideoPath(const std::string& path);

class VideoEncoder {
public:
    VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    // Without a successful Finish no file is left behind.
    ~VideoEncoder();

    // Opens both encoders and creates the file under a temporary name beside path; false with
    // Error() set when a codec is missing or the file cannot be created.
    bool Open(const std::string& path, const VideoSettings& settings);
    // The next frame: the screen through the palette. Once anything has failed, later frames
    // and samples are dropped and Finish fails.
    void AddFrame(const Screen& screen, const ColourTable& palette);
    // Whole sample frames, in step with the pictures.
    void AddAudio(const std::int16_t* samples, std::size_t frames);
    // Drains the encoders, completes the file and gives it its name; false with Error() set.
    bool Finish();

    const std::string& Error() const { return error_; }

private:
    struct Tracks;
    std::unique_ptr<Tracks> tracks_;
    std::string error_;
};

}  // namespace vuv
