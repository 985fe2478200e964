// The encoder on a descriptor it is given: a file it may go back on gets the formats' seekable
// form, a pipe their streaming form, and a write that fails stops it with the reason.

#include "platform/video/video_encoder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScratchDir;

VideoSettings Settings(VideoFormat format) {
    VideoSettings s;
    s.Format = format;
    s.Size = {320, 240};
    // 125875/1796 is about 70.09 frames a second, so at 49716 Hz one frame lasts 49716 * 1796 /
    // 125875 = 709.35 samples; EncodeThreeFrames feeds 709 for each.
    s.FramesPerSecondNumerator = 125875;
    s.FramesPerSecondDenominator = 1796;
    s.SampleRate = 49716;
    s.Channels = 2;
    return s;
}

// Three silent black frames through the encoder onto descriptor.
bool EncodeThreeFrames(VideoEncoder& encoder, int descriptor, bool seekable, VideoFormat format) {
    const Screen screen{};
    const ColourTable palette{};
    // Interleaved stereo: 709 sample pairs take 1418 of these 1420 values.
    const std::vector<std::int16_t> silence(2 * 710);
    if (!encoder.Open(descriptor, seekable, Settings(format))) return false;
    for (int frame = 0; frame < 3; ++frame) {
        encoder.AddAudio(silence.data(), 709);
        encoder.AddFrame(screen, palette);
    }
    // Nothing is checked inside the loop, so a write that failed there has to show in the result
    // of Finish.
    return encoder.Finish();
}

TEST(VideoEncoder, EachFormatIsReadableFromAFileAndFromAPipe) {
    for (const VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM, VideoFormat::Mkv}) {
        SCOPED_TRACE(static_cast<int>(format));
        const ScratchDir scratch;
        const fs::path file = scratch / "file.video";
        const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        VideoEncoder toFile;
        EXPECT_TRUE(EncodeThreeFrames(toFile, fd, true, format)) << toFile.Error();
        close(fd);
        EXPECT_EQ(test::VideoFrames(file), "3");

        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::string piped;
        // A pipe holds a limited amount. Without a reader running alongside, the encoder's writes
        // would block once it is full and the test would hang.
        std::thread reader([&] {
            char chunk[4096];
            for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) piped.append(chunk, n);
        });
        VideoEncoder toPipe;
        EXPECT_TRUE(EncodeThreeFrames(toPipe, ends[1], false, format)) << toPipe.Error();
        // Closing the write end is what makes read return 0 and ends the reader's loop; joining
        // before this would wait forever. After the join, piped is complete.
        close(ends[1]);
        reader.join();
        close(ends[0]);
        const fs::path received = scratch / "piped.video";
        std::ofstream(received, std::ios::binary) << piped;
        EXPECT_EQ(test::VideoFrames(received), "3");
    }
}

TEST(VideoEncoder, AFailedWriteStopsItWithTheReason) {
    // Linux's /dev/full opens normally but fails each write with ENOSPC, whose message is the text
    // expected below.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    VideoEncoder encoder;
    EXPECT_FALSE(EncodeThreeFrames(encoder, full, false, VideoFormat::Mkv));
    EXPECT_TRUE(encoder.Failed());
    EXPECT_EQ(encoder.Error(), "No space left on device");
    close(full);
}

}  // namespace
}  // namespace vuv
