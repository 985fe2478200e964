#pragma once
// The recorder's video options: --video FILE (the format follows the name; standard output,
// which has none, gets MP4) and --video-size WxH.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/video/video_format.hpp"

namespace vuv {

struct VideoOptions {
    std::string Path;  // empty: no video
    VideoFormat Format = VideoFormat::Mp4;
    VideoSize Size = DefaultVideoSize;
    bool SizeGiven = false;
};

inline bool IsVideoOption(std::string_view name) { return name == "--video" || name == "--video-size"; }

// Reads one video option's value; the reason when it is not understood.
std::optional<std::string> ParseVideoOption(std::string_view name, std::string_view value, VideoOptions& video);

// What is wrong with the video options once the whole line is read, e.g. a size but no file.
std::optional<std::string> CheckVideoOptions(const VideoOptions& video, std::uint64_t frames);

}  // namespace vuv
