#include "platform/video/codec_recipe.hpp"

namespace vuv {
namespace {

// Each encoder thread holds frames of its own, which are large at the biggest sizes: a few
// threads keep the largest video's memory bounded whatever the machine's cores, at little cost
// in speed (the figures: docs/performance.md, "Video memory").
constexpr const char* EncoderThreads = "4";

// H.264 at a constant quantiser low enough for sharp pixel edges, on x264's fastest preset
// (which also looks ahead no frame): the slower presets make smaller files at a fraction of
// its speed (docs/performance.md).
constexpr CodecOption X264Options[] = {
    {"preset", "ultrafast"},
    {"qp", "18"},
    {"threads", EncoderThreads},
};
// The moov index at the front, so a browser can start playing before the file has arrived.
constexpr CodecOption Mp4MuxerOptions[] = {{"movflags", "+faststart"}};
// Where the muxer cannot go back: an empty index first, then self-contained fragments of at
// most a second each, so that the muxer holds no more than a second of pictures.
constexpr CodecOption Mp4StreamOptions[] = {
    {"movflags", "+frag_keyframe+empty_moov+default_base_moof"},
    {"frag_duration", "1000000"},
};

// VP9 at constant quality; rows in parallel, since the frame is large. No frames held back
// for look-ahead: at the realtime deadline they buy nothing but memory.
constexpr CodecOption Vp9Options[] = {
    {"crf", "32"},
    {"b", "0"},
    {"deadline", "realtime"},
    {"cpu-used", "8"},
    {"row-mt", "1"},
    {"lag-in-frames", "0"},
    {"threads", EncoderThreads},
};

// FFV1 version 3: slices coded in parallel, each with a checksum.
constexpr CodecOption Ffv1Options[] = {
    {"level", "3"},
    {"slicecrc", "1"},
};

// The native AAC encoder's quicker quantiser: at 192 kbit/s the difference does not show.
constexpr CodecOption AacOptions[] = {{"aac_coder", "fast"}};

// In the order of VideoFormat.
const CodecRecipe Recipes[] = {
    {
        .Muxer = "mp4",
        .VideoCodec = "libx264",
        .PixelFormat = AV_PIX_FMT_YUV420P,
        .VideoOptions = X264Options,
        .AudioCodec = "aac",
        .AudioBitRate = 192'000,
        .AudioOptions = AacOptions,
        .MuxerOptions = Mp4MuxerOptions,
        .StreamMuxerOptions = Mp4StreamOptions,
        .AudioStartsAfterPriming = false,
    },
    {
        .Muxer = "webm",
        .VideoCodec = "libvpx-vp9",
        .PixelFormat = AV_PIX_FMT_YUV420P,
        .VideoOptions = Vp9Options,
        .AudioCodec = "libopus",
        .AudioBitRate = 160'000,
        .AudioOptions = {},
        .MuxerOptions = {},
        .StreamMuxerOptions = {},
        .AudioStartsAfterPriming = true,
    },
    {
        .Muxer = "matroska",
        .VideoCodec = "ffv1",
        .PixelFormat = AV_PIX_FMT_BGR0,
        .VideoOptions = Ffv1Options,
        .AudioCodec = "flac",
        .AudioBitRate = 0,
        .AudioOptions = {},
        .MuxerOptions = {},
        .StreamMuxerOptions = {},
        .AudioStartsAfterPriming = false,
    },
};

}  // namespace

const CodecRecipe& RecipeFor(VideoFormat format) { return Recipes[static_cast<int>(format)]; }

AVDictionary* OptionDictionary(std::span<const CodecOption> options) {
    AVDictionary* dictionary = nullptr;
    for (const CodecOption& o : options) av_dict_set(&dictionary, o.Name, o.Value, 0);
    return dictionary;
}

}  // namespace vuv
