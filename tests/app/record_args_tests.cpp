#include <gtest/gtest.h>

#include "app/record_args.hpp"

namespace vuv {
namespace {

RecordOptions Parse(std::vector<std::string> args) {
    const RecordArgsResult result = ParseRecordArgs(args);
    EXPECT_EQ(result.Error, "");
    return result.Options.value_or(RecordOptions{});
}

TEST(RecordArgs, ReadsEveryOption) {
    const RecordOptions o = Parse({"--frames", "70", "--noise", "00Ff7a", "--keys", "0:esc,3-5:space,4:0x1E",
                                   "--screen", "s.bin", "--png", "p.png"});
    EXPECT_EQ(o.Frames, 70u);
    EXPECT_EQ(o.Noise, (std::vector<std::uint8_t>{0x00, 0xFF, 0x7A}));
    EXPECT_EQ(o.ScreenPath, "s.bin");
    EXPECT_EQ(o.PngPath, "p.png");
    EXPECT_EQ(KeysAfterFrame(o.Keys, 0), (std::vector<std::uint8_t>{0x01}));
    EXPECT_EQ(KeysAfterFrame(o.Keys, 3), (std::vector<std::uint8_t>{0x39}));
    EXPECT_EQ(KeysAfterFrame(o.Keys, 4), (std::vector<std::uint8_t>{0x39, 0x1E}));  // in the given order
    EXPECT_EQ(KeysAfterFrame(o.Keys, 6), (std::vector<std::uint8_t>{}));
}

TEST(RecordArgs, ALaterItemForTheSameFrameIsPressedLater) {
    const RecordOptions o = Parse({"--frames", "9", "--keys", "2:0x1e,1-3:space"});
    EXPECT_EQ(KeysAfterFrame(o.Keys, 2), (std::vector<std::uint8_t>{0x1E, 0x39}));
}

TEST(RecordArgs, ErrorsNameTheArgument) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames", "10", "--keys", "4-2:esc"}, "--keys: '4-2:esc' has a backwards frame range"},
        {{"--frames", "10", "--keys", "x:esc"}, "--keys: 'x:esc' has no frame number"},
        {{"--frames", "10", "--keys", "1:0x7g"}, "--keys: '1:0x7g' names no key (space, esc or 0x01..0x7f)"},
        {{"--frames", "10", "--noise", "123"}, "--noise: has an odd number of hex digits"},
        {{"--frames", "10", "--png"}, "--png: missing value"},
        {{"--frames", "1e3"}, "--frames: '1e3' is not a whole number from 0 to 100000000"},
        {{"--noise", "00"}, "--frames: missing (the number of frames to run)"},
        {{"frames"}, "unknown option 'frames'"},
    };
    for (const auto& c : cases) {
        const RecordArgsResult result = ParseRecordArgs(c.args);
        EXPECT_FALSE(result.Options.has_value());
        EXPECT_EQ(result.Error, c.error);
    }
}

TEST(RecordArgs, VideoFormatFollowsTheNameAndTheSizeDefaultsTo1600x1200) {
    const struct {
        std::vector<std::string> args;
        VideoFormat format;
        VideoSize size;
    } cases[] = {
        {{"--video", "run.mp4"}, VideoFormat::Mp4, {1600, 1200}},
        {{"--video", "dir.mkv/Run.WEBM"}, VideoFormat::WebM, {1600, 1200}},
        {{"--video-size", "640x480", "--video", "a/b.mkv"}, VideoFormat::Mkv, {640, 480}},
        {{"--video", "big.mp4", "--video-size", "5120x3840"}, VideoFormat::Mp4, {5120, 3840}},
        {{"--video", "small.mp4", "--video-size", "320x240"}, VideoFormat::Mp4, {320, 240}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RecordOptions o = Parse(args);
        EXPECT_EQ(o.Video.Format, c.format) << c.args[1];
        EXPECT_EQ(o.Video.Size, c.size) << c.args[1];
        EXPECT_FALSE(o.Video.Path.empty());
    }
    EXPECT_TRUE(Parse({"--frames", "0"}).Video.Path.empty());
}

TEST(RecordArgs, VideoErrorsNameTheArgument) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames", "5", "--video", "run.avi"}, "--video: 'run.avi' does not end in .mp4, .webm or .mkv"},
        {{"--frames", "5", "--video", "dir.mp4/"}, "--video: 'dir.mp4/' does not end in .mp4, .webm or .mkv"},
        {{"--frames", "5", "--video", ".mkv"}, "--video: '.mkv' does not end in .mp4, .webm or .mkv"},
        {{"--frames", "5", "--video", ""}, "--video: empty file name"},
        {{"--frames", "5", "--video"}, "--video: missing value"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "640x400"}, "--video-size: '640x400' is not 4:3"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "642x482"}, "--video-size: '642x482' is not 4:3"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "996x747"},
         "--video-size: '996x747' is not even both ways"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "160x120"},
         "--video-size: '160x120' is not from 320x240 to 5120x3840"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "99999999999x3"},
         "--video-size: '99999999999x3' is not WIDTHxHEIGHT"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "640X480"},
         "--video-size: '640X480' is not WIDTHxHEIGHT"},
        {{"--frames", "5", "--video", "a.mp4", "--video-size", "+640x480"},
         "--video-size: '+640x480' is not WIDTHxHEIGHT"},
        {{"--frames", "5", "--video-size", "640x480"}, "--video-size: needs --video"},
        {{"--frames", "0", "--video", "a.mp4"}, "--video: needs at least one frame (--frames 1 or more)"},
    };
    for (const auto& c : cases) {
        const RecordArgsResult result = ParseRecordArgs(c.args);
        EXPECT_FALSE(result.Options.has_value());
        EXPECT_EQ(result.Error, c.error);
    }
}

}  // namespace
}  // namespace vuv
