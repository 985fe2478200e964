/*
 * Pins down how ParseRecordArgs turns an argument list into either RecordOptions or one error
 * text, without running the recorder. Lists that must succeed go through Parse, which expects an
 * empty error and hands back the options, and Items flattens their key items into tuples for
 * comparison. Lists that must fail sit in tables beside their exact message, and those rows also
 * expect the result to hold no options. The tests share no state, so their order does not matter.
 */
#include "app/record_args.hpp"

#include <gtest/gtest.h>

#include <tuple>

#include "services/key_latch.hpp"

namespace vuv {
namespace {

// The key items as (first, last, code), in the order given.
std::vector<std::tuple<std::uint64_t, std::uint64_t, int>> Items(const RecordOptions& o) {
    // Tuples bring their own == and gtest can print them, so a wrong key list shows up in the
    // failure message element by element.
    std::vector<std::tuple<std::uint64_t, std::uint64_t, int>> items;
    for (const ScriptedKey& k : o.Keys) items.emplace_back(k.First, k.Last, k.Code);
    return items;
}

// For argument lists that should parse. A failure here does not stop the test: the unexpected
// error is reported, and value_or then supplies default options, so an empty optional is not read
// and the caller's own checks still run.
RecordOptions Parse(std::vector<std::string> args) {
    const RecordArgsResult result = ParseRecordArgs(args);
    EXPECT_EQ(result.Error, "");
    return result.Options.value_or(RecordOptions{});
}

TEST(RecordArgs, ReadsEveryOption) {
    // Hex digits may mix cases, in the noise as well as in a key code. A single frame such as
    // 4:0x1E becomes the range 4 to 4, and it may lie inside another item's range, here 3-5.
    const RecordOptions o = Parse({"--frames", "70", "--noise", "00Ff7a", "--keys", "0:esc,3-5:space,4:0x1E",
                                   "--screen", "s.bin", "--png", "p.png"});
    EXPECT_EQ(o.Frames, 70u);
    EXPECT_EQ(o.Noise, (std::vector<std::uint8_t>{0x00, 0xFF, 0x7A}));
    EXPECT_EQ(o.ScreenPath, "s.bin");
    EXPECT_EQ(o.PngPath, "p.png");
    const decltype(Items(o)) keys = {{0, 0, KeyEsc}, {3, 5, KeySpace}, {4, 4, 0x1E}};
    EXPECT_EQ(Items(o), keys);
}

TEST(RecordArgs, TheLastFrameMayStillHaveKeysAndHelpOrVersionNeedNothingElse) {
    // Key frames run from 0 up to and including the frame count, so with 10 frames both 0:esc and
    // the end of 1-10:space are accepted. The error table below has the other side of the limit,
    // 11:esc.
    EXPECT_EQ(Parse({"--frames", "10", "--keys", "0:esc,1-10:space"}).Keys.size(), 2u);
    // The frame count x would be an error in an ordinary run; asking for help must win over it.
    EXPECT_TRUE(Parse({"--help", "--frames", "x"}).HelpWanted);
    EXPECT_TRUE(Parse({"--version"}).VersionWanted);
}

TEST(RecordArgs, ValuesMayFollowAnEqualsSignAndDoubleDashEndsTheOptions) {
    // The first equals sign alone divides option from value, so --png=a=b.png names the file
    // a=b.png. The closing -- has nothing after it, which is allowed; an argument after it is
    // refused in the error table.
    const RecordOptions o = Parse({"--frames=70", "--keys=3:esc", "--png=a=b.png", "--video", "-", "--"});
    EXPECT_EQ(o.Frames, 70u);
    EXPECT_EQ(Items(o).size(), 1u);
    EXPECT_EQ(o.PngPath, "a=b.png");
    EXPECT_EQ(o.Video.Path, "-");  // standard output, in the default format
    EXPECT_EQ(o.Video.Format, VideoFormat::Mp4);
    EXPECT_EQ(Parse({"--frames", "1", "--screen", "--weird"}).ScreenPath, "--weird");  // a value as given
}

TEST(RecordArgs, OutputsAreListedWithTheirOptions) {
    const RecordOptions o = Parse({"--frames", "1", "--wav", "w", "--screen", "s"});
    // The list has a fixed order that does not follow the command line: --wav is given first here,
    // yet --screen comes out first. Outputs that were not asked for are absent, hence the size of
    // two.
    const std::vector<RecordOutput> outputs = RecordOutputs(o);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(std::string(outputs[0].Option) + "=" + outputs[0].Path, "--screen=s");
    EXPECT_EQ(std::string(outputs[1].Option) + "=" + outputs[1].Path, "--wav=w");
}

TEST(RecordArgs, KeepsKeyItemsInTheGivenOrder) {
    // The frames are out of order on purpose, and 2 also lies within 1-3. Sorting or merging the
    // items in the parser would break this.
    const RecordOptions o = Parse({"--frames", "9", "--keys", "2:0x1e,1-3:space,0:esc"});
    const decltype(Items(o)) keys = {{2, 2, 0x1E}, {1, 3, KeySpace}, {0, 0, KeyEsc}};
    EXPECT_EQ(Items(o), keys);
}

TEST(RecordArgs, ErrorsNameTheArgument) {
    // Messages are compared whole, so rewording one in the parser means changing its row here. The
    // check for late presses has to wait until the whole list is read, because one row gives
    // --keys before --frames 10. A range is late by its end: with 3 frames, 2-4:space is refused
    // although it starts in time.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames", "10", "--keys", "4-2:esc"}, "--keys: '4-2:esc' has a backwards frame range"},
        {{"--frames", "10", "--keys", "x:esc"}, "--keys: 'x:esc' has no frame number"},
        {{"--frames", "10", "--keys", "1:0x7g"}, "--keys: '1:0x7g' names no key (space, esc or 0x01..0x7f)"},
        {{"--frames", "10", "--noise", "123"}, "--noise: has an odd number of hex digits"},
        // Not hex is said first, whatever the number of characters.
        {{"--frames", "10", "--noise", "zzz"}, "--noise: 'zzz' is not hex digits"},
        {{"--frames", "10", "--noise", "\xE2\x80\xAE"}, "--noise: '\xE2\x80\xAE' is not hex digits"},
        {{"--frames", "10", "--png"}, "--png: missing value"},
        {{"--frames", "1e3"}, "--frames: '1e3' is not a whole number from 0 to 100000000"},
        {{"--noise", "00"}, "--frames: missing (the number of frames to run)"},
        {{"frames"}, "unexpected argument 'frames' (all are options)"},
        {{"--frames", "1", "--", "--png"}, "unexpected argument '--png' (all are options)"},
        {{"--frames=1", "--help=yes"}, "--help: takes no value"},
        {{"--frames="}, "--frames: '' is not a whole number from 0 to 100000000"},
        {{"--frames=1", "--png="}, "--png: empty file name"},
        // Each option once: a second would silently win, or (for --keys) silently add.
        {{"--frames", "10", "--frames", "20"}, "--frames: given twice"},
        {{"--frames", "10", "--keys", "1:esc", "--keys", "2:esc"}, "--keys: given twice"},
        {{"--frames", "10", "--png", "a.png", "--png", "b.png"}, "--png: given twice"},
        // Argument text is quoted with its control characters escaped: the message stays one line.
        {{"--frames", "5\n"}, "--frames: '5\\n' is not a whole number from 0 to 100000000"},
        {{"--frames", "1", "--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
        {{"--frames", "1", "--keys", "1:it's\t"}, "--keys: '1:it\\'s\\t' names no key (space, esc or 0x01..0x7f)"},
        // A number too large for its field says so.
        {{"--frames", "10", "--keys", "18446744073709551616:space"},
         "--keys: '18446744073709551616:space' has a frame number too large: at most 100000000"},
        {{"--frames", "10", "--keys", "1-100000001:space"},
         "--keys: '1-100000001:space' has a frame number too large: at most 100000000"},
        {{"--frames", "18446744073709551616"},
         "--frames: '18446744073709551616' is too large: at most 100000000 frames"},
        {{"--frames", "100000001"}, "--frames: '100000001' is too large: at most 100000000 frames"},
        // Presses after the last frame would never happen.
        {{"--keys", "10:space,11:esc", "--frames", "10"}, "--keys: '11:esc' comes after the last frame, 10"},
        {{"--frames", "3", "--keys", "0:esc,2-4:space,5:esc,6:esc,7:esc,8:esc"},
         "--keys: '2-4:space', '5:esc', '6:esc' and 2 more come after the last frame, 3"},
    };
    for (const auto& c : cases) {
        const RecordArgsResult result = ParseRecordArgs(c.args);
        // An error must come without options, so that a caller cannot start a run on a half-read
        // command line.
        EXPECT_FALSE(result.Options.has_value());
        EXPECT_EQ(result.Error, c.error);
    }
}

TEST(RecordArgs, VideoFormatFollowsTheNameAndTheSizeDefaultsTo1600x1200) {
    // The last ending of the path decides, in either case: dir.mkv/Run.WEBM is WebM, whatever the
    // folder is called. The last two rows are the largest and smallest sizes allowed, and one row
    // puts --video-size before --video to show that their order is free.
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
        // Each row holds just its video arguments; the required frame count is put in front of
        // them here.
        std::vector<std::string> args = {"--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RecordOptions o = Parse(args);
        EXPECT_EQ(o.Video.Format, c.format) << c.args[1];
        EXPECT_EQ(o.Video.Size, c.size) << c.args[1];
        EXPECT_FALSE(o.Video.Path.empty());
    }
    // An empty path is how the options say that no video is wanted. Zero frames are fine in that
    // case, while the error table below refuses them together with --video.
    EXPECT_TRUE(Parse({"--frames", "0"}).Video.Path.empty());
}

TEST(RecordArgs, VideoErrorsNameTheArgument) {
    // The size rows each fail for one reason. 642x482 is close to 4:3 but 3 * 642 is 1926 and 4 *
    // 482 is 1928; 996x747 is exactly 4:3 (2988 both ways) but has an odd height; 160x120 has the
    // right shape and is even but too small. A width too long for a number is reported as a
    // malformed size, not as one out of range.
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
