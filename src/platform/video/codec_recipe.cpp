#include "platform/video/codec_recipe.hpp"

namespace vuv {
namespace {

// clang-format off
// Each encoder thread holds frames of its own, which at 5120x3840 are 30 MB each: a few
// threads keep the largest video's memory bounded whatever the machine's cores (see
// docs/performance.md), at little cost in speed.
constexpr const char* EncoderThreads = "4";

// H.264 at a constant quantiser low enough for sharp pixel edges, on x264's fastest preset
// (which also looks ahead no frame): at 1600x1200 even that makes only about twice real time
// on two cores (see docs/performance.md).
constexpr CodecOption X264Options[] = {
    {"preset", "ultrafast"}, {"qp", "18"}, {"threads", EncoderThreads},
};
// The moov index at the front, so a browser can start playing before the file has arrived.
constexpr CodecOption Mp4MuxerOptions[] = {{"movflags", "+faststart"}};
// Where the muxer cannot go back: an empty index first, then self-contained fragments of at
// most a second each, so that the muxer holds no more than a second of pictures.
constexpr CodecOption Mp4StreamOptions[] = {
    {"movflags", "+frag_keyframe+empty_moov+default_base_moof"}, {"frag_duration", "1000000"},
};

// VP9 at constant quality; rows in parallel, since the frame is large. No frames held back
// for look-ahead: at the realtime deadline they bought nothing but memory.
constexpr CodecOption Vp9Options[] = {
    {"crf", "32"}, {"b", "0"}, {"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"},
    {"lag-in-frames", "0"}, {"threads", EncoderThreads},
};

// FFV1 version 3: slices coded in parallel, each with a checksum.
constexpr CodecOption Ffv1Options[] = {
    {"level", "3"}, {"slicecrc", "1"},
};

// The native AAC encoder's quicker quantiser: at 192 kbit/s the difference does not show.
constexpr CodecOption AacOptions[] = {{"aac_coder", "fast"}};

const CodecRecipe Recipes[] = {
    {"mp4",      "libx264",    AV_PIX_FMT_YUV420P, X264Options, "aac",     192'000, AacOptions, Mp4MuxerOptions, Mp4StreamOptions, false},
    {"webm",     "libvpx-vp9", AV_PIX_FMT_YUV420P, Vp9Options,  "libopus", 160'000, {},         {},              {},               true},
    {"matroska", "ffv1",       AV_PIX_FMT_BGR0,    Ffv1Options, "flac",    0,       {},         {},              {},               false},
};
// clang-format on

}  // namespace

const CodecRecipe& RecipeFor(VideoFormat format) { return Recipes[static_cast<int>(format)]; }

AVDictionary* OptionDictionary(std::span<const CodecOption> options) {
    AVDictionary* dictionary = nullptr;
    for (const CodecOption& o : options) av_dict_set(&dictionary, o.Name, o.Value, 0);
    return dictionary;
}

}  // namespace vuv
