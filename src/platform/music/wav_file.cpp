/*
 * Writes PCM audio to a stream whose header has to come first. Start puts out a header for the
 * announced length, Append turns values into little-endian bytes chunk by chunk, and Finish
 * settles any shortfall between the announced and the written count. The output goes through Put,
 * which records a failure in error_; once that is set, Append writes nothing more and Finish
 * returns false until the next Start clears it.
 */
#include "platform/music/wav_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vuv {
namespace {

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t BitsPerSample = WavFile::BytesPerSample * 8;
constexpr std::uint32_t FormatChunkBytes = 16;
constexpr std::size_t ChunkBytes = 4096;

// Stores the low `bytes` bytes of value, lowest first, and drops the rest: 0x1234 in two bytes
// becomes 34 12.
void PutLittle(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

WavFile::WavFile(std::uint32_t sampleRate, std::uint16_t channels) : sampleRate_(sampleRate), channels_(channels) {}

bool WavFile::Start(std::FILE* out, bool rewindable, std::uint64_t samples) {
    out_ = out;
    rewindable_ = rewindable;
    announced_ = samples;
    written_ = 0;
    error_.clear();
    // Checked before the header is built, because WriteHeader narrows the data size to 32 bits and
    // a longer length would wrap. In stereo the limit is (4294967295 - 44) / 4 = 1073741812
    // samples.
    if (samples > MaxSamples(channels_)) {
        Fail("the audio is longer than a WAV file can hold");
        return false;
    }
    // The stream need not be at its beginning: Finish seeks back to this position to rewrite the
    // header.
    start_ = rewindable ? std::ftell(out) : 0;
    return WriteHeader(samples);
}

bool WavFile::WriteHeader(std::uint64_t samples) {
    const std::uint32_t blockAlign = channels_ * BytesPerSample;
    const auto dataBytes = static_cast<std::uint32_t>(samples * blockAlign);
    std::array<std::uint8_t, HeaderBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    // The RIFF size leaves out its own tag and size field, 8 bytes in all. 1000 stereo samples are
    // 4000 data bytes, so 4036 is stored here and 4000 in the data chunk.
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
    return Put(header.data(), header.size());
}

bool WavFile::Put(const void* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, out_) != count) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

void WavFile::Append(const std::int16_t* values, std::size_t samples) {
    if (out_ == nullptr || !error_.empty()) return;
    // written_ never passes announced_, so the subtraction cannot wrap. An oversized batch is
    // refused whole, before any of it is written.
    if (samples > announced_ - written_) {
        Fail("more audio than the header announces");
        return;
    }
    // WAV samples are little-endian whatever the host's order.
    std::array<std::uint8_t, ChunkBytes> bytes;
    const std::size_t count = samples * channels_;
    std::size_t done = 0;
    while (done < count) {
        // Counts single channel values, not samples: at most 4096 / 2 = 2048 fit in the buffer at
        // a time.
        const std::size_t chunk = std::min(count - done, bytes.size() / BytesPerSample);
        for (std::size_t i = 0; i < chunk; ++i) {
            PutLittle(&bytes[BytesPerSample * i], static_cast<std::uint16_t>(values[done + i]), 2);
        }
        if (!Put(bytes.data(), BytesPerSample * chunk)) return;
        done += chunk;
    }
    // Reached only when the whole batch went out. After a partial write error_ is set, and Finish
    // no longer uses the count.
    written_ += samples;
}

bool WavFile::WriteSilence(std::uint64_t samples) {
    static constexpr std::array<std::uint8_t, ChunkBytes> Zeros{};
    std::uint64_t left = samples * channels_ * BytesPerSample;
    while (left > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, Zeros.size()));
        if (!Put(Zeros.data(), chunk)) return false;
        left -= chunk;
    }
    return true;
}

bool WavFile::Finish() {
    if (out_ == nullptr) return false;
    if (error_.empty() && written_ < announced_) {
        if (!rewindable_) {
            // The result can be ignored, since Put has already recorded any failure in error_,
            // which decides what Finish returns.
            WriteSilence(announced_ - written_);
        } else if (std::fseek(out_, start_, SEEK_SET) != 0 ||
                   (WriteHeader(written_) && std::fseek(out_, 0, SEEK_END) != 0)) {
            Fail(std::strerror(errno));  // a failed header write has failed already
        }
    }
    // Ends the use of the stream without closing it. From here Append does nothing and a second
    // Finish returns false, until Start is called again.
    out_ = nullptr;
    return error_.empty();
}

void WavFile::Fail(const std::string& reason) {
    // The first reason is kept, so a later failure cannot hide what went wrong first.
    if (error_.empty()) error_ = reason;
}

}  // namespace vuv
