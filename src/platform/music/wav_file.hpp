#pragma once
// A 16-bit PCM WAV file written as the samples come; the header's sizes are filled in at
// Finish.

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
    ~WavFile();

    // Creates the file; false with Error() set when it cannot be written.
    bool Open(const std::string& path);
    // Appends whole sample frames; once a write fails the rest are dropped and Finish fails.
    void Append(const std::int16_t* samples, std::size_t frames) override;
    // Completes the header and closes the file; false with Error() set when any write failed.
    bool Finish();

    const std::string& Error() const { return error_; }

private:
    bool WriteHeader(std::uint32_t dataBytes);
    void Fail(const std::string& reason);

    std::uint32_t sampleRate_;
    std::uint16_t channels_;
    std::FILE* file_ = nullptr;
    std::uint64_t dataBytes_ = 0;
    std::string error_;
};

}  // namespace vuv
