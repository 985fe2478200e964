// vuvadeva-record --wav: the tune of the recorded run, on the display's frame grid.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/music/recording_music_kit.hpp"
#include "support/golden_expect.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

using namespace test;  // the shared helpers of tests/support

namespace fs = std::filesystem;

// The RIFF header takes 12 bytes, the fmt chunk 24 and the data chunk's tag and size 8, so the
// samples start at byte 44.
constexpr std::size_t WavHeaderBytes = 44;
constexpr std::size_t BytesPerSample = 4;  // 16-bit stereo
constexpr double RefreshHz = 70.086;
constexpr double RefreshHzRounding = 1e-5;  // 70.086 is the refresh rounded to three places

// Every test runs in a folder of its own: ctest runs them side by side.
ProcessResult Record(const ScratchDir& scratch, const std::vector<std::string>& arguments) {
    return Run(VUV_RECORDER, arguments, scratch);
}

// Goes from the highest byte down, shifting each one in, so the bytes 10 00 (hex) give 16. The
// caller must keep at + bytes within b, and bytes at 4 or less to fit the result.
std::uint32_t Little(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(RecordWav, AFixedRunGivesItsGoldenAudioAndTheFramesLength) {
    const ScratchDir scratch;
    const fs::path wav = scratch / "a.wav";
    std::vector<std::string> args = RecorderWavRun;
    args.insert(args.end(), {"--wav", wav.string()});
    ASSERT_EQ(Record(scratch, args).status, 0);
    const std::vector<std::uint8_t> bytes = ReadBytes(wav);
    // Without a pinned checksum only this comparison is skipped; the checks below still run.
    if (const auto pinned = PinnedChecksum("recorder-wav")) {
        EXPECT_EQ(Hex32(Crc32(bytes)), Hex32(*pinned));
    }

    const std::uint64_t audioSamples = FrameEndSample(RecorderWavFrames);
    const double seconds = RecorderWavFrames / RefreshHz;
    EXPECT_NEAR(static_cast<double>(audioSamples) / TuneRenderer::SampleRate, seconds, seconds * RefreshHzRounding);
    // Asserted, not just expected, because the reads below index into the header.
    ASSERT_EQ(bytes.size(), WavHeaderBytes + audioSamples * BytesPerSample);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes in all.
    EXPECT_EQ(Little(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(Little(bytes, 22, 2), TuneRenderer::OutputChannels);
    EXPECT_EQ(Little(bytes, 24, 4), TuneRenderer::SampleRate);
    EXPECT_EQ(Little(bytes, 34, 2), 16u);
    EXPECT_EQ(Little(bytes, 40, 4), audioSamples * BytesPerSample);
    // A silent file would pass every size and header check above, so at least one sample byte must
    // be non-zero.
    EXPECT_TRUE(std::any_of(bytes.begin() + WavHeaderBytes, bytes.end(), [](std::uint8_t v) { return v != 0; }));
}

TEST(RecordWav, EscEndsTheAudioWithTheLastFrameRun) {
    const ScratchDir scratch;
    const fs::path wav = scratch / "esc.wav";
    // The run asks for 1000 frames but Esc comes at 120, so a recorder that ignored the key, or
    // padded the audio to the requested length, would give a larger file.
    const ProcessResult run =
        Record(scratch, {"--frames", "1000", "--noise", "5a3c", "--keys", "120:esc", "--wav", wav.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(wav), WavHeaderBytes + FrameEndSample(120) * BytesPerSample);
}

TEST(RecordWav, FailuresWriteNoFileAndSayWhy) {
    const ScratchDir scratch;
    const std::string missingDir = (scratch / "no-such-dir" / "x.wav").string();
    const fs::path stray = scratch / "stray.wav";
    struct Case {
        const char* What;
        std::vector<std::string> Arguments;
        int Exit;
        std::string Message;
        // Empty when the case names no output path; the existence check is then skipped.
        fs::path NotWritten;
    };
    // A file that cannot be opened exits with 1, a bad command line with 2. The stray path lies in
    // a folder that exists, so there only the rejected frame count can keep the file from
    // appearing.
    const Case cases[] = {
        {"unwritable",
         {"--frames", "10", "--wav", missingDir},
         1,
         "vuvadeva-record: cannot write '" + missingDir + "': No such file or directory\n",
         missingDir},
        {"no value", {"--frames", "10", "--wav"}, 2, "vuvadeva-record: --wav: missing value\n", {}},
        {"bad frames",
         {"--frames", "ten", "--wav", stray.string()},
         2,
         "vuvadeva-record: --frames: 'ten' is not a whole number from 0 to 100000000\n",
         stray},
    };
    for (const Case& c : cases) {
        const ProcessResult run = Record(scratch, c.Arguments);
        EXPECT_EQ(run.status, c.Exit) << c.What;
        EXPECT_EQ(run.err, c.Message) << c.What;
        if (!c.NotWritten.empty()) {
            EXPECT_FALSE(fs::exists(c.NotWritten)) << c.What;
        }
    }
}

}  // namespace
}  // namespace vuv
