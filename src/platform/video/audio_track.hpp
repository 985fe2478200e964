#pragma once
// The audio stream: 16-bit interleaved samples converted by libswresample to what the encoder
// takes (the same rate and format where it can, so FLAC keeps every sample) and handed over in
// the encoder's frame size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/video/codec_recipe.hpp"
#include "platform/video/encoded_stream.hpp"

struct AVAudioFifo;
struct AVFrame;
struct SwrContext;

namespace vuv {

struct AudioInput {
    int SampleRate;
    int Channels;
};

class AudioTrack {
public:
    AudioTrack() = default;
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;
    ~AudioTrack();

    bool Open(MediaOutput& output, const CodecRecipe& recipe, AudioInput input, std::string& error);
    // Sample frame n (from 0) is heard at n / SampleRate seconds.
    bool Append(const std::int16_t* samples, std::size_t frames, std::string& error);
    // Sends what the resampler and the queue still hold, the last frame short, and drains.
    bool Finish(std::string& error);

private:
    bool Queue(const std::uint8_t* const* in, int frames, std::string& error);
    // Encodes frames from the queue while it holds at least atLeast (1 or more) samples.
    bool SendQueued(int atLeast, std::string& error);

    EncodedStream stream_;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    AVFrame* frame_ = nullptr;      // one encoder frame
    AVFrame* converted_ = nullptr;  // the resampler's output before it is queued
    int frameSize_ = 0;
    std::int64_t next_ = 0;  // the next frame's timestamp, in samples at the encoder's rate
};

}  // namespace vuv
