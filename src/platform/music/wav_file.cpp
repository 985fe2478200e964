#include "platform/music/wav_file.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vuv {
namespace {

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t BitsPerSample = 16;
constexpr std::uint32_t HeaderBytes = 44;
constexpr std::uint32_t FormatChunkBytes = 16;
// RIFF sizes are 32-bit; the whole file must stay below 4 GiB.
constexpr std::uint64_t MaxDataBytes = 0xFFFFFFFFull - HeaderBytes;

void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

WavFile::WavFile(std::uint32_t sampleRate, std::uint16_t channels) : sampleRate_(sampleRate), channels_(channels) {}

WavFile::~WavFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool WavFile::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error_ = std::strerror(errno);
        return false;
    }
    return WriteHeader(0);
}

bool WavFile::WriteHeader(std::uint32_t dataBytes) {
    const std::uint32_t blockAlign = channels_ * BitsPerSample / 8;
    std::array<std::uint8_t, HeaderBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    PutLittle(&header[4], HeaderBytes - 8 + dataBytes, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    PutLittle(&header[16], FormatChunkBytes, 4);
    PutLittle(&header[20], PcmFormat, 2);
    PutLittle(&header[22], channels_, 2);
    PutLittle(&header[24], sampleRate_, 4);
    PutLittle(&header[28], sampleRate_ * blockAlign, 4);
    PutLittle(&header[32], blockAlign, 2);
    PutLittle(&header[34], BitsPerSample, 2);
    std::memcpy(&header[36], "data", 4);
    PutLittle(&header[40], dataBytes, 4);
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

void WavFile::Append(const std::int16_t* values, std::size_t samples) {
    if (file_ == nullptr || !error_.empty()) return;
    const std::size_t count = samples * channels_;
    if (dataBytes_ + count * sizeof(std::int16_t) > MaxDataBytes) {
        Fail("the audio is longer than a WAV file can hold");
        return;
    }
    // WAV samples are little-endian whatever the host's order.
    std::array<std::uint8_t, 4096> bytes;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t chunk = std::min(count - done, bytes.size() / 2);
        for (std::size_t i = 0; i < chunk; ++i)
            PutLittle(&bytes[2 * i], static_cast<std::uint16_t>(values[done + i]), 2);
        if (std::fwrite(bytes.data(), 1, 2 * chunk, file_) != 2 * chunk) {
            Fail(std::strerror(errno));
            return;
        }
        done += chunk;
    }
    dataBytes_ += count * sizeof(std::int16_t);
}

bool WavFile::Finish() {
    if (file_ == nullptr) return false;
    if (error_.empty()) {
        if (std::fseek(file_, 0, SEEK_SET) != 0) {
            Fail(std::strerror(errno));
        } else {
            WriteHeader(static_cast<std::uint32_t>(dataBytes_));
        }
    }
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0 && error_.empty()) error_ = std::strerror(errno);
    return error_.empty();
}

void WavFile::Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
}

}  // namespace vuv
