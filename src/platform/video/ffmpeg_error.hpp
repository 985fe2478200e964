#pragma once
// FFmpeg's error codes as the one-line reasons the recorder prints.

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace vuv {

inline std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace vuv
