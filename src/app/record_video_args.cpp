/*
 * Parses the video options one at a time, then checks them together. Each function returns nothing
 * on success and otherwise the text of the problem. ParseVideoOption fills the VideoOptions that
 * CheckVideoOptions reads after the last option, so their order does not matter.
 */
#include "app/record_video_args.hpp"

#include <charconv>

#include "message/message_text.hpp"
#include "platform/host/output_file.hpp"

namespace vuv {
namespace {

bool ParseSide(std::string_view text, int& value) {
    // from_chars would accept a minus sign for an int.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early means trailing characters, as in 640p.
    return ec == std::errc{} && end == text.data() + text.size();
}

std::optional<std::string> ParseSize(std::string_view text, VideoSize& size) {
    const std::string quoted = Quoted(text);
    const std::size_t x = text.find('x');
    // The first x splits the text, so 640x480x2 leaves 480x2 as the height, which ParseSide
    // refuses. A bad height can leave the new width in size.
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), size.Width) ||
        !ParseSide(text.substr(x + 1), size.Height)) {
        return quoted + " is not WIDTHxHEIGHT";
    }
    if (auto problem = VideoSizeProblem(size)) return quoted + " " + *problem;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseVideoOption(std::string_view name, std::string_view value, VideoOptions& video) {
    if (name == "--video-size") {
        // Size has a default, so only this flag shows that a size was given.
        video.SizeGiven = true;
        return ParseSize(value, video.Size);
    }
    // An empty Path means no video, so an empty name cannot be stored.
    if (value.empty()) return "empty file name";
    // Standard output has no name to tell the format by: it gets the default one.
    const std::optional<VideoFormat> format =
        value == StandardOutputName ? VideoOptions{}.Format : VideoFormatForPath(value);
    if (!format) return Quoted(value) + " does not end in .mp4, .webm or .mkv";
    video.Path = value;
    video.Format = *format;
    return std::nullopt;
}

std::optional<std::string> CheckVideoOptions(const VideoOptions& video, std::uint64_t frames) {
    if (video.Path.empty()) {
        if (video.SizeGiven) return "--video-size: needs --video";
        return std::nullopt;
    }
    if (frames == 0) return "--video: needs at least one frame (--frames 1 or more)";
    return std::nullopt;
}

}  // namespace vuv
