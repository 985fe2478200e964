// vuvadeva-record --video, checked from outside with FFmpeg's own tools: streams and codecs,
// every frame at its time, the lossless file's pictures and samples against --png and --wav,
// the lossy files' pictures within a PSNR, and failures that leave nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/process_runner.hpp"

namespace vuv::test {
namespace {

namespace fs = std::filesystem;

// Records short runs and has ffprobe and ffmpeg read the files back, so the recorder's own code is
// not its judge. Record gives each run the same noise, which makes a PNG or WAV from one run a
// fair reference for a video from another. Streams and VideoTimes read what a file says about
// itself; DecodedFrames and ScaledPng both give raw RGB bytes, to be compared exactly or through
// Psnr.
const std::string Recorder = std::string(VUV_BINARY_DIR) + "/src/app/vuvadeva-record";
constexpr const char* Noise = "5ac3e1094f7b26d8";
constexpr int Frames = 40;
// About 14.27 ms a frame, or 70.09 frames a second.
constexpr double FrameSeconds = 1796.0 / 125875.0;
constexpr std::size_t WavHeaderBytes = 44;

// Puts the noise in front of the caller's arguments, so tests must not give their own.
ProcessResult Record(const ScratchDir& scratch, std::vector<std::string> args) {
    args.insert(args.begin(), {"--noise", Noise});
    return Run(Recorder, args, scratch);
}

using Fields = std::map<std::string, std::string>;

// ffprobe's view of each stream, in the file's order.
std::vector<Fields> Streams(const fs::path& file) {
    // -count_frames makes ffprobe decode the streams and fill in nb_read_frames. The compact form
    // prints a stream per line, as key=value items parted by "|".
    const std::string text =
        Capture("ffprobe -v error -count_frames -show_entries stream -of compact=p=0 " + ShellQuote(file.string()));
    std::vector<Fields> streams;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Fields fields;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, '|');) {
            // Splits at the first "=" only, so a value may hold more of them; items without one
            // are skipped.
            const std::size_t eq = item.find('=');
            if (eq != std::string::npos) fields[item.substr(0, eq)] = item.substr(eq + 1);
        }
        streams.push_back(fields);
    }
    return streams;
}

// Turns a ratio such as "1/125875" into a number. The text must hold a slash.
double Fraction(const std::string& text) {
    const std::size_t slash = text.find('/');
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

// The video packets' presentation times, in time-base units, in display order.
std::vector<long long> VideoTimes(const fs::path& file) {
    std::istringstream text(Capture("ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " +
                                    ShellQuote(file.string())));
    std::vector<long long> times;
    for (long long t; text >> t;) times.push_back(t);
    // Packets are stored in decoding order, which differs from display order where a codec uses
    // frames that refer to later ones.
    std::sort(times.begin(), times.end());
    return times;
}

// Decoded frames (numbered from 0) as 8-bit RGB, one after the other.
std::string DecodedFrames(const fs::path& file, const std::vector<int>& frames) {
    std::string select;
    // For frames 0 and 19 this gives eq(n\,0)+eq(n\,19), where "+" acts as "or". The backslash
    // keeps the comma from ending the filter.
    for (const int f : frames) select += (select.empty() ? "" : "+") + std::string("eq(n\\,") + std::to_string(f) + ")";
    // "-vsync 0" passes the chosen frames on as they are; otherwise ffmpeg could repeat some to
    // fill the gaps in time. They come out in the file's order, whatever the order of the list.
    return Capture("ffmpeg -v error -i " + ShellQuote(file.string()) + " -vf " + ShellQuote("select=" + select) +
                   " -vsync 0 -f rawvideo -pix_fmt rgb24 -");
}

// The recorder's --png after the given number of frames, scaled by ImageMagick's nearest-pixel
// sampling: an implementation of its own to compare with.
std::string ScaledPng(const ScratchDir& scratch, int frames, const std::string& size) {
    const fs::path png = scratch / ("ref-" + std::to_string(frames) + ".png");
    EXPECT_EQ(Record(scratch, {"--frames", std::to_string(frames), "--png", png.string()}).status, 0);
    // The "!" forces the exact size, even where it changes the picture's proportions.
    return Capture("convert " + ShellQuote(png.string()) + " -sample " + size + "! -depth 8 rgb:-");
}

double Psnr(const std::string& a, const std::string& b) {
    // Missing or differently sized pictures score 0, which fails the threshold instead of reading
    // past the end.
    if (a.size() != b.size() || a.empty()) return 0;
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        squares += d * d;
    }
    // Equal pictures have no error to divide by.
    if (squares == 0) return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

// What ffprobe must report for a file of this name. The values are text because they are compared
// with ffprobe's own words.
struct Format {
    const char* Name;
    const char* Video;
    const char* PixelFormat;
    const char* Audio;
    // The lossy formats are expected at 48000, while FLAC keeps the 49716 samples a second of the
    // WAV.
    const char* SampleRate;
    bool ExactTimes;  // timestamps in 1/125875 s; otherwise in milliseconds
};

// clang-format off
constexpr Format Formats[] = {
    {"run.mp4",  "h264", "yuv420p", "aac",  "48000", true},
    {"run.webm", "vp9",  "yuv420p", "opus", "48000", false},
    {"run.mkv",  "ffv1", "bgr0",    "flac", "49716", false},
};
// clang-format on

TEST(RecordVideo, EachFormatHoldsItsCodecsAndEveryFrameAtItsTime) {
    for (const Format& f : Formats) {
        SCOPED_TRACE(f.Name);
        const ScratchDir scratch;
        const fs::path file = scratch / f.Name;
        const ProcessResult run = Record(scratch, {"--frames", std::to_string(Frames), "--video", file.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");

        const std::vector<Fields> streams = Streams(file);
        // Asserted, as the next lines index both streams; the video must come first.
        ASSERT_EQ(streams.size(), 2u);
        const Fields& video = streams[0];
        const Fields& audio = streams[1];
        EXPECT_EQ(video.at("codec_name"), f.Video);
        EXPECT_EQ(video.at("width"), "1600");
        EXPECT_EQ(video.at("height"), "1200");
        EXPECT_EQ(video.at("pix_fmt"), f.PixelFormat);
        EXPECT_EQ(video.at("nb_read_frames"), std::to_string(Frames));
        EXPECT_EQ(audio.at("codec_name"), f.Audio);
        EXPECT_EQ(audio.at("sample_rate"), f.SampleRate);
        EXPECT_EQ(audio.at("channels"), "2");

        // Frame n is shown from n x 1796/125875 s: exactly in MP4, within a millisecond in
        // Matroska, whose timestamps count milliseconds.
        const double timeBase = Fraction(video.at("time_base"));
        const std::vector<long long> times = VideoTimes(file);
        ASSERT_EQ(times.size(), static_cast<std::size_t>(Frames));
        for (int n = 0; n < Frames; ++n) {
            // Frame 39 is due at 556.46 ms, which Matroska can only store as a whole millisecond.
            const double tolerance = f.ExactTimes ? 1e-9 : 0.001;
            EXPECT_NEAR(static_cast<double>(times[n]) * timeBase, n * FrameSeconds, tolerance) << n;
        }

        // The sound starts with the first frame and lasts as long as the frames, give or take
        // the lossy encoders' last block.
        const double start = std::stod(audio.at("start_time"));
        EXPECT_NEAR(start, 0, 0.01);
        // Decodes without a rate option, so the samples keep the stream's own rate and can be
        // divided by it below.
        const std::string samples =
            Capture("ffmpeg -v error -i " + ShellQuote(file.string()) + " -map 0:a -f s16le -ac 2 -");
        const double seconds = static_cast<double>(samples.size() / 4) / std::stod(f.SampleRate);
        // 40 frames last about 0.571 s. One AAC block of 1024 samples at 48000 is 21 ms, which
        // fits in the tolerance.
        EXPECT_NEAR(seconds, Frames * FrameSeconds, 0.025);
    }
}

TEST(RecordVideo, Mp4CountsTimeInTheDisplaysOwnRate) {
    const ScratchDir scratch;
    const fs::path file = scratch / "rate.mp4";
    ASSERT_EQ(Record(scratch, {"--frames", "20", "--video", file.string()}).status, 0);
    const Fields video = Streams(file).at(0);
    EXPECT_EQ(video.at("r_frame_rate"), "125875/1796");
    EXPECT_EQ(video.at("avg_frame_rate"), "125875/1796");
    EXPECT_EQ(video.at("time_base"), "1/125875");
    const std::vector<long long> times = VideoTimes(file);
    ASSERT_EQ(times.size(), 20u);
    // With this time base a frame lasts exactly 1796 units, so the comparison needs no tolerance
    // and rounding cannot add up.
    for (std::size_t n = 0; n < times.size(); ++n) EXPECT_EQ(times[n], 1796 * static_cast<long long>(n));
    EXPECT_NEAR(std::stod(video.at("duration")), 20 * FrameSeconds, 1e-6);
}

TEST(RecordVideo, LosslessMkvHoldsThePngsPicturesAndTheWavsSamples) {
    const ScratchDir scratch;
    const fs::path mkv = scratch / "lossless.mkv";
    const fs::path wav = scratch / "lossless.wav";
    const ProcessResult run =
        Record(scratch, {"--frames", std::to_string(Frames), "--video", mkv.string(), "--wav", wav.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    // Decoded frames count from 0 and --png counts frames run, so 0, 19 and 39 here pair with 1,
    // 20 and 40 in shown.
    const std::string decoded = DecodedFrames(mkv, {0, Frames / 2 - 1, Frames - 1});
    const std::size_t frameBytes = 1600 * 1200 * 3;
    ASSERT_EQ(decoded.size(), 3 * frameBytes);
    const int shown[] = {1, Frames / 2, Frames};
    for (int i = 0; i < 3; ++i) {
        const std::string expected = ScaledPng(scratch, shown[i], "1600x1200");
        EXPECT_TRUE(decoded.compare(i * frameBytes, frameBytes, expected) == 0) << "frame " << shown[i];
    }

    const std::string wavBytes = ReadFile(wav);
    // Neither channels nor rate are converted, so the bytes can be set against the WAV's directly.
    const std::string samples = Capture("ffmpeg -v error -i " + ShellQuote(mkv.string()) + " -map 0:a -f s16le -");
    ASSERT_GT(wavBytes.size(), WavHeaderBytes);
    EXPECT_EQ(samples.size(), wavBytes.size() - WavHeaderBytes);
    EXPECT_TRUE(samples == wavBytes.substr(WavHeaderBytes));
    // Two silent recordings would also be equal, so the sound must hold something other than
    // zeros.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](char c) { return c != 0; }));
}

TEST(RecordVideo, OtherSizesScaleByNearestPixel) {
    // 640x480: each pixel 2 wide and 2 or 3 tall.
    const ScratchDir scratch;
    const fs::path mkv = scratch / "small.mkv";
    ASSERT_EQ(Record(scratch, {"--frames", "30", "--video", mkv.string(), "--video-size", "640x480"}).status, 0);
    const Fields video = Streams(mkv).at(0);
    EXPECT_EQ(video.at("width"), "640");
    EXPECT_EQ(video.at("height"), "480");
    // Frame 29 is the thirtieth, the one --png shows after 30 frames.
    EXPECT_TRUE(DecodedFrames(mkv, {29}) == ScaledPng(scratch, 30, "640x480"));
}

TEST(RecordVideo, LossyLastFrameIsCloseToThePicture) {
    for (const char* name : {"close.mp4", "close.webm"}) {
        SCOPED_TRACE(name);
        const ScratchDir scratch;
        const fs::path file = scratch / name;
        ASSERT_EQ(Record(scratch, {"--frames", std::to_string(Frames), "--video", file.string()}).status, 0);
        // 35 dB allows a mean squared error of about 20.6, or some 4.5 steps of 255 per colour
        // value.
        EXPECT_GE(Psnr(DecodedFrames(file, {Frames - 1}), ScaledPng(scratch, Frames, "1600x1200")), 35.0);
    }
}

TEST(RecordVideo, OnStandardOutputAVideoIsAFragmentedMp4) {
    const ScratchDir scratch;
    const fs::path piped = scratch / "piped.mp4";
    // Through a pipe, which cannot go back: the index cannot be written at the end.
    const std::string command =
        ShellQuote(Recorder) + " --noise " + Noise + " --frames 30 --video - | cat > " + ShellQuote(piped.string());
    // With pipefail a failing recorder fails the pipeline; otherwise only the status of cat would
    // count.
    ASSERT_EQ(std::system(("bash -o pipefail -c " + ShellQuote(command)).c_str()), 0);
    const std::vector<Fields> streams = Streams(piped);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].at("codec_name"), "h264");
    EXPECT_EQ(streams[0].at("nb_read_frames"), "30");
    EXPECT_EQ(streams[1].at("codec_name"), "aac");
    EXPECT_NE(ReadFile(piped).find("moof"), std::string::npos);  // a movie fragment
}

TEST(RecordVideo, EscEndsTheVideoWithTheLastFrameRun) {
    const ScratchDir scratch;
    const fs::path file = scratch / "esc.mkv";
    const ProcessResult run =
        Record(scratch, {"--frames", "200", "--keys", "12:esc", "--video", file.string(), "--video-size", "320x240"});
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("VUVADEVA"), std::string::npos);
    // Esc in frame 12 of 200 still leaves that frame in the video, so 12 are counted and not 11.
    EXPECT_EQ(Streams(file).at(0).at("nb_read_frames"), "12");
}

TEST(RecordVideo, FailuresSayWhyInOneLineAndLeaveNothingBehind) {
    const ScratchDir scratch;
    const std::string missingDir = (scratch / "no-such-dir" / "x.mp4").string();
    // A folder under a valid video name: the ending is accepted, and the failure comes from
    // opening it.
    fs::create_directory(scratch / "taken.mkv");
    const std::string taken = (scratch / "taken.mkv").string();
    const std::string wav = (scratch / "beside.wav").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--video", missingDir}, 1, "vuvadeva-record: cannot write '" + missingDir + "': No such file or directory\n"},
        {{"--video", taken, "--video-size", "320x240"},
         1,
         "vuvadeva-record: cannot write '" + taken + "': Is a directory\n"},
        {{"--video", (scratch / "x.avi").string()},
         2,
         "vuvadeva-record: --video: '" + (scratch / "x.avi").string() + "' does not end in .mp4, .webm or .mkv\n"},
        // The video's failure at the start leaves no WAV file either.
        {{"--video", missingDir, "--wav", wav},
         1,
         "vuvadeva-record: cannot write '" + missingDir + "': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult run = Record(scratch, args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_EQ(run.err, c.message);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(scratch.path()))
            left.push_back(entry.path().filename().string());
        // Only the folder made above may remain, with neither a temporary file nor the WAV from
        // the last case beside it.
        EXPECT_EQ(left, std::vector<std::string>{"taken.mkv"}) << c.message;
        EXPECT_TRUE(fs::is_empty(taken));
    }
}

TEST(RecordVideo, AProgressLineShowsOnATerminalOnly) {
    // A run long enough to notice (the tune takes most of its time), with or without a video;
    // script(1) gives it a terminal.
    const ScratchDir scratch;
    // 12000 frames are about 171 s of recording, meant to take the recorder longer than the delay
    // before its line first shows.
    const std::vector<std::string> args = {"--frames", "12000", "--wav", (scratch / "long.wav").string()};
    std::string command = ShellQuote(Recorder);
    for (const std::string& a : args) command += " " + ShellQuote(a);
    // -c names the command to run, -e passes on its status, and the typescript file is thrown away
    // to /dev/null.
    const std::string onTerminal = Capture("script -qec " + ShellQuote(command) + " /dev/null");
    EXPECT_NE(onTerminal.find("\rvuvadeva-record: frame "), std::string::npos) << onTerminal;
    EXPECT_NE(onTerminal.find(" of 12000 ("), std::string::npos) << onTerminal;
    // It is erased at the end: the last thing written is a carriage return.
    ASSERT_FALSE(onTerminal.empty());
    EXPECT_EQ(onTerminal.back(), '\r');

    // The name is qualified because testing::Test has a private member called Run, which would
    // hide the function inside a test body.
    const ProcessResult piped = test::Run(Recorder, args, scratch);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace vuv::test
