/*
 * Decides the video format from a path's ending and checks whether a picture size can be encoded.
 * Both functions are pure and report through an optional, but in opposite senses: an empty result
 * means an unknown format from one and a usable size from the other.
 */
#include "platform/video/video_format.hpp"

#include <algorithm>
#include <cctype>

namespace vuv {
namespace {

// Only text is lowered, so ending must already be lower case. The cast matters because tolower is
// undefined for negative char values.
bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char e, char t) { return e == std::tolower(static_cast<unsigned char>(t)); });
}

}  // namespace

std::optional<VideoFormat> VideoFormatForPath(std::string_view path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    struct Ending {
        std::string_view Text;
        VideoFormat Format;
    };
    constexpr Ending Endings[] = {{".mp4", VideoFormat::Mp4}, {".webm", VideoFormat::WebM}, {".mkv", VideoFormat::Mkv}};
    for (const Ending& e : Endings) {
        // A bare ".mp4" is a hidden file's name, not a name with an ending.
        if (name.size() > e.Text.size() && EndsWithIgnoringCase(name, e.Text)) return e.Format;
    }
    return std::nullopt;
}

std::optional<std::string> VideoSizeProblem(VideoSize size) {
    const bool inRange = size.Width >= MinVideoSize.Width && size.Width <= MaxVideoSize.Width &&
                         size.Height >= MinVideoSize.Height && size.Height <= MaxVideoSize.Height;
    const auto text = [](VideoSize s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); };
    if (!inRange) return "is not from " + text(MinVideoSize) + " to " + text(MaxVideoSize);
    if (size.Width * 3 != size.Height * 4) return "is not 4:3";
    // A 4:3 size can still have an odd height: 324x243 passes the two checks above and is refused
    // here.
    if (size.Width % 2 != 0 || size.Height % 2 != 0) return "is not even both ways";
    return std::nullopt;
}

}  // namespace vuv
