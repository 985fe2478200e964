#pragma once
// One encoder and the container stream it fills: frames go in, packets go to the output.

#include <span>
#include <string>

#include "platform/video/codec_recipe.hpp"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace vuv {

class MediaOutput;

class EncodedStream {
public:
    EncodedStream() = default;
    EncodedStream(const EncodedStream&) = delete;
    EncodedStream& operator=(const EncodedStream&) = delete;
    ~EncodedStream();

    // Finds the encoder by its FFmpeg name and adds a stream for it; the caller then fills
    // Context() and calls Open.
    bool Create(MediaOutput& output, const char* codecName, std::string& error);
    const AVCodec* Codec() const { return codec_; }
    AVCodecContext* Context() { return context_; }

    bool Open(std::span<const CodecOption> options, std::string& error);
    // Encodes one frame, or with nullptr drains the encoder, and writes what comes out.
    bool Encode(const AVFrame* frame, std::string& error);

private:
    MediaOutput* output_ = nullptr;
    const AVCodec* codec_ = nullptr;
    AVCodecContext* context_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace vuv
