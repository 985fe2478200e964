#pragma once
// A 16-bit PCM WAV stream written as the samples come. Its length is announced in the header
// before the first sample, so the stream may be a pipe that cannot go back.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/music/audio_sink.hpp"

namespace vuv {

class WavFile final : public AudioSink {
public:
    WavFile(std::uint32_t sampleRate, std::uint16_t channels);
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    static constexpr std::uint32_t HeaderBytes = 44;
    static constexpr std::uint32_t BytesPerSample = 2;  // per channel
    // The most samples (one value per channel each) one file can hold: RIFF sizes are 32-bit,
    // and the whole file stays below 4 GiB.
    static constexpr std::uint64_t MaxSamples(std::uint16_t channels) {
        return (0xFFFFFFFFull - HeaderBytes) / (channels * BytesPerSample);
    }

    // Writes the header for `samples` samples to out, which its owner keeps open until
    // after Finish; rewindable says whether out can seek back. False with Error() set when the
    // length does not fit or the write fails.
    bool Start(std::FILE* out, bool rewindable, std::uint64_t samples);
    // Appends whole samples, one value per channel each; once a write fails the rest are
    // dropped and Finish fails.
    void Append(const std::int16_t* values, std::size_t samples) override;
    // Ends a stream that got fewer samples than announced: a rewindable one gets its header
    // rewritten to the samples it holds, any other is filled up with silence. False with
    // Error() set when any write failed.
    bool Finish();

    const std::string& Error() const { return error_; }

private:
    bool WriteHeader(std::uint64_t samples);
    bool WriteSilence(std::uint64_t samples);
    bool Put(const void* bytes, std::size_t count);
    void Fail(const std::string& reason);

    std::uint32_t sampleRate_;
    std::uint16_t channels_;
    std::FILE* out_ = nullptr;
    bool rewindable_ = false;
    long start_ = 0;
    std::uint64_t announced_ = 0;
    std::uint64_t written_ = 0;
    std::string error_;
};

}  // namespace vuv
