#pragma once
// The three kinds of video file the recorder writes, chosen by the file name, and the picture
// sizes they accept.

#include <optional>
#include <string>
#include <string_view>

namespace vuv {

enum class VideoFormat {
    Mp4,   // H.264 and AAC, for sharing
    WebM,  // VP9 and Opus, for browsers
    Mkv,   // FFV1 in RGB and FLAC: every pixel and sample as recorded
};

// .mp4, .webm or .mkv in any case; nothing for any other name.
std::optional<VideoFormat> VideoFormatForPath(std::string_view path);

struct VideoSize {
    int Width;
    int Height;
    friend bool operator==(const VideoSize&, const VideoSize&) = default;
};

// Each 320x200 pixel 5 wide and 6 tall: the picture at 4:3 with every pixel the same shape.
inline constexpr VideoSize DefaultVideoSize{1600, 1200};
inline constexpr VideoSize MinVideoSize{320, 240};    // smaller would drop pixels
inline constexpr VideoSize MaxVideoSize{5120, 3840};  // within H.264's largest level

// Why the size cannot be used, or nothing when it can: it must be 4:3, lie between the
// smallest and the largest size, and be even both ways for the 4:2:0 chroma planes.
std::optional<std::string> VideoSizeProblem(VideoSize size);

}  // namespace vuv
