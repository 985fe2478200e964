#pragma once
// What each kind of file is made of: the muxer, the two encoders and their settings.

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <span>

#include "platform/video/video_format.hpp"

namespace vuv {

struct CodecOption {
    const char* Name;
    const char* Value;
};

struct CodecRecipe {
    const char* Muxer;
    const char* VideoCodec;
    AVPixelFormat PixelFormat;
    std::span<const CodecOption> VideoOptions;
    const char* AudioCodec;
    std::int64_t AudioBitRate;  // 0 for a lossless codec
    std::span<const CodecOption> AudioOptions;
    std::span<const CodecOption> MuxerOptions;        // for a regular file
    std::span<const CodecOption> StreamMuxerOptions;  // for a pipe or a device (Matroska streams as it is)
    // Opus packets start before zero by the encoder's priming, which libavformat 59 would fix
    // by shifting every stream, the pictures too. Starting the samples' timestamps at the
    // priming's length keeps the first packet at zero; the muxer still writes the priming as
    // the codec delay, which players skip.
    bool AudioStartsAfterPriming;
};

const CodecRecipe& RecipeFor(VideoFormat format);

// The options as FFmpeg takes them; the caller frees it with av_dict_free.
AVDictionary* OptionDictionary(std::span<const CodecOption> options);

}  // namespace vuv
