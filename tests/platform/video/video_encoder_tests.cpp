// The video file under its temporary name until it is complete, and what an unfinished or
// failed one leaves behind: nothing.

#include "platform/video/video_encoder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

VideoSettings Settings(VideoFormat format) {
    VideoSettings s;
    s.Format = format;
    s.Size = {320, 240};
    s.FramesPerSecondNumerator = 125875;
    s.FramesPerSecondDenominator = 1796;
    s.SampleRate = 49716;
    s.Channels = 2;
    return s;
}

TEST(VideoEncoder, WritesUnderATemporaryNameAndRenamesOnlyAtTheEnd) {
    for (const VideoFormat format : {VideoFormat::Mp4, VideoFormat::WebM, VideoFormat::Mkv}) {
        const ScratchDir scratch;
        const fs::path path = scratch / "run.video";
        const fs::path part = scratch / "run.video.part";
        const Screen screen{};
        const ColourTable palette{};
        const std::vector<std::int16_t> silence(2 * 710);
        {
            VideoEncoder encoder;
            ASSERT_TRUE(encoder.Open(path.string(), Settings(format))) << encoder.Error();
            for (int frame = 0; frame < 3; ++frame) {
                encoder.AddAudio(silence.data(), 709);
                encoder.AddFrame(screen, palette);
            }
            EXPECT_TRUE(fs::exists(part));
            EXPECT_FALSE(fs::exists(path));
            ASSERT_TRUE(encoder.Finish()) << encoder.Error();
        }
        EXPECT_TRUE(fs::exists(path));
        EXPECT_FALSE(fs::exists(part));
        EXPECT_GT(fs::file_size(path), 0u);
    }
}

TEST(VideoEncoder, AnUnfinishedOrFailedFileIsRemoved) {
    const ScratchDir scratch;
    const Screen screen{};
    const ColourTable palette{};
    {
        VideoEncoder dropped;
        ASSERT_TRUE(dropped.Open((scratch / "dropped.mkv").string(), Settings(VideoFormat::Mkv)));
        dropped.AddFrame(screen, palette);
    }
    // The final name is taken by a folder: the rename at the end fails.
    fs::create_directory(scratch / "taken.mp4");
    VideoEncoder blocked;
    ASSERT_TRUE(blocked.Open((scratch / "taken.mp4").string(), Settings(VideoFormat::Mp4)));
    blocked.AddFrame(screen, palette);
    EXPECT_FALSE(blocked.Finish());
    EXPECT_EQ(blocked.Error(), "Is a directory");

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(scratch.path())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken.mp4"});
    EXPECT_TRUE(fs::is_empty(scratch / "taken.mp4"));
}

TEST(VideoEncoder, AnUnwritablePlaceFailsAtOpen) {
    const ScratchDir scratch;
    VideoEncoder encoder;
    EXPECT_FALSE(encoder.Open((scratch / "no-such-dir" / "a.webm").string(), Settings(VideoFormat::WebM)));
    EXPECT_EQ(encoder.Error(), "No such file or directory");
    EXPECT_FALSE(encoder.Finish());
}

}  // namespace
}  // namespace vuv
