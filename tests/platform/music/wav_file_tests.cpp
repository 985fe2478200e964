// The WAV writer announces its length before the first sample, so it can write to a pipe.

#include "platform/music/wav_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/music/recording_music_kit.hpp"

namespace vuv {
namespace {

constexpr std::uint32_t Rate = 8000;
// Two channels of 16-bit samples make four bytes a frame, the factor 4 in the sizes below.
constexpr std::uint16_t Channels = 2;
constexpr std::size_t HeaderBytes = WavFile::HeaderBytes;

// Goes from the highest byte down to the lowest, so the bytes 00 01 00 00 give 256. The cast keeps
// a char above 0x7F from being sign-extended over the other bytes. The string must hold at least
// four bytes from `at`.
std::uint32_t Little32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Writes `written` of `announced` frames of a fixed ramp through a pipe or a temporary file and
// returns the bytes that arrived.
std::string Record(bool rewindable, std::uint64_t announced, std::size_t written) {
    // Room for 64 frames, so `written` may be at most 64.
    std::array<std::int16_t, 2 * 64> ramp{};
    // The ramp runs from -16000 to 127 * 257 - 16000 = 16639, within 16 bits, and a step of 257
    // changes both bytes of a sample.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i * 257 - 16000);
    std::string bytes;
    auto feed = [&](std::FILE* out) {
        WavFile wav(Rate, Channels);
        EXPECT_TRUE(wav.Start(out, rewindable, announced)) << wav.Error();
        wav.Append(ramp.data(), written);
        EXPECT_TRUE(wav.Finish()) << wav.Error();
    };
    if (rewindable) {
        std::FILE* file = std::tmpfile();
        feed(file);
        // The size is the stream's position, so Finish has to leave it at the end of the audio
        // even after going back to the header.
        bytes.resize(static_cast<std::size_t>(std::ftell(file)));
        std::rewind(file);
        EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
        return bytes;
    }
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread reader([&] {
        char chunk[512];
        for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(n));
    });
    std::FILE* out = fdopen(ends[1], "wb");
    feed(out);
    // This closes the only write end of the pipe. The reader's loop ends when read returns 0, so
    // joining before this would never return.
    std::fclose(out);
    reader.join();
    close(ends[0]);
    return bytes;
}

TEST(WavFile, APipeGetsTheSameBytesAsAFile) {
    const std::string piped = Record(false, 64, 64);
    EXPECT_EQ(piped, Record(true, 64, 64));
    ASSERT_EQ(piped.size(), HeaderBytes + 64 * 4);
    EXPECT_EQ(Little32(piped, 40), 64u * 4);
    // The length at offset 4 leaves out the first eight bytes, the RIFF tag and the length itself.
    EXPECT_EQ(Little32(piped, 4), piped.size() - 8);
    // -16000 is 0xC180 in 16 bits, so a little-endian sample starts with 0x80.
    EXPECT_EQ(static_cast<std::uint8_t>(piped[HeaderBytes]), static_cast<std::uint8_t>(-16000 & 0xFF));
}

TEST(WavFile, AShortRunIsCutInAFileAndFilledWithSilenceOnAPipe) {
    const std::string file = Record(true, 64, 20);
    ASSERT_EQ(file.size(), HeaderBytes + 20 * 4);
    EXPECT_EQ(Little32(file, 40), 20u * 4);
    EXPECT_EQ(Little32(file, 4), file.size() - 8);

    // The header has already gone down the pipe and still promises 64 frames, so the 44 missing
    // ones arrive as 176 zero bytes.
    const std::string piped = Record(false, 64, 20);
    ASSERT_EQ(piped.size(), HeaderBytes + 64 * 4);
    EXPECT_EQ(Little32(piped, 40), 64u * 4);
    EXPECT_EQ(piped.substr(HeaderBytes, 20 * 4), file.substr(HeaderBytes));
    EXPECT_EQ(piped.substr(HeaderBytes + 20 * 4), std::string(44 * 4, '\0'));
}

TEST(WavFile, RefusesMoreThanItAnnouncedOrMoreThanTheFormatHolds) {
    std::FILE* sink = std::fopen("/dev/null", "wb");
    ASSERT_NE(sink, nullptr);
    const std::array<std::int16_t, 2 * 8> samples{};
    WavFile wav(Rate, Channels);
    ASSERT_TRUE(wav.Start(sink, false, 4));
    // Eight frames against four announced: the test sees the refusal at Finish, not here.
    wav.Append(samples.data(), 8);
    EXPECT_FALSE(wav.Finish());
    EXPECT_EQ(wav.Error(), "more audio than the header announces");

    // The same object starts again after its failure. The limit itself is accepted and one more is
    // refused, without any audio being written.
    EXPECT_TRUE(wav.Start(sink, false, WavFile::MaxSamples(Channels)));
    EXPECT_FALSE(wav.Start(sink, false, WavFile::MaxSamples(Channels) + 1));
    EXPECT_EQ(wav.Error(), "the audio is longer than a WAV file can hold");
    std::fclose(sink);
}

TEST(WavFile, TheLongestRecordingIsTheLastFrameCountWhoseAudioFits) {
    constexpr std::uint64_t Longest = LongestWavRecording();
    constexpr std::uint64_t Fits = WavFile::MaxSamples(TuneRenderer::OutputChannels);
    EXPECT_LE(FrameEndSample(Longest), Fits);
    EXPECT_GT(FrameEndSample(Longest + 1), Fits);
    // 4 GiB of 16-bit stereo at 49,716 Hz is about 6 hours.
    EXPECT_EQ(Longest / 70 / 3600, 6u);
}

}  // namespace
}  // namespace vuv
