// The recorder as its users run it: arguments, outputs, exit statuses and a whole run.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>

#include "data/exit_line.hpp"
#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "data/page_script.hpp"
#include "driver/intro.hpp"
#include "message/console_text.hpp"
#include "platform/headless/headless_platform.hpp"
#include "script/scripted_run.hpp"
#include "support/folder_entries.hpp"
#include "support/frame_pictures.hpp"
#include "support/hostile_text.hpp"
#include "support/process_runner.hpp"
#include "support/screen_golden.hpp"
#include "text/step_text.hpp"

namespace vuv {
namespace {

using test::ProcessResult;
using test::ReadFile;
using test::ScratchDir;

// The program from the build tree, run as a process of its own, so that these tests see the exit
// status and both output streams just as a shell would.
const std::string Recorder = std::string(VUV_BINARY_DIR) + "/src/app/vuvadeva-record";

ProcessResult Record(const ScratchDir& scratch, std::vector<std::string> args) {
    return test::Run(Recorder, args, scratch);
}

TEST(Recorder, RejectsBadArgumentsWithOneLineAndNoFiles) {
    // The second member is a piece of text that the error line must contain: the option at fault
    // or, where that would say too little, the words of the reason.
    const struct {
        std::vector<std::string> args;
        std::string names;
    } cases[] = {
        {{}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--frames", "10", "--speed", "2"}, "--speed"},
        {{"--frames", "10", "--noise", "abc"}, "--noise"},
        {{"--frames", "10", "--noise", "0g"}, "--noise"},
        {{"--frames", "10", "--noise", "0"}, "--noise"},
        {{"--frames", "10", "--keys", "5:enter"}, "--keys"},
        {{"--frames", "10", "--keys", "9-3:space"}, "--keys"},
        {{"--frames", "10", "--keys", "5"}, "--keys"},
        {{"--frames", "10", "--keys", "5:0x80"}, "--keys"},
        {{"--frames", "10", "--keys", "5:0x00"}, "--keys"},
        {{"--frames", "10", "--keys", "1:space,,2:esc"}, "--keys"},
        {{"--frames", "10", "--screen", ""}, "--screen"},
        {{"--frames", "5\n"}, "'5\\n'"},
        {{"--frames", "10", "--frames", "10"}, "given twice"},
        {{"--frames", "10", "--keys", "18446744073709551616:space"}, "too large"},
        {{"--frames", "10", "--keys", "11:space"}, "after the last frame"},
        {{"--frames", "10", "--attract=0"}, "--attract"},
        {{"--frames", "10", "--attract=8s"}, "--attract"},
        {{"--frames", "10", "--attract="}, "--attract"},
    };
    for (const auto& c : cases) {
        ScratchDir scratch;
        std::vector<std::string> args = c.args;
        const auto screen = scratch / "out.bin";
        const auto png = scratch / "out.png";
        // Output files are added so that the test can prove they are not created. A row that gives
        // --screen itself is left alone, since a second one would fail as given twice and hide the
        // error under test. With these additions the row without arguments tests a missing
        // --frames; the truly empty command line has a test of its own below.
        if (std::find(args.begin(), args.end(), "--screen") == args.end()) {
            args.insert(args.end(), {"--screen", screen.string(), "--png", png.string()});
        }
        const ProcessResult r = Record(scratch, args);
        EXPECT_EQ(r.status, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        // Exactly one line feed. In the row whose frame count is 5 followed by a line feed,
        // printing the argument unescaped would make it two.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Standard output stays empty on an error, so a program reading it through a pipe gets no
        // stray text.
        EXPECT_EQ(r.out, "");
        EXPECT_FALSE(std::filesystem::exists(screen)) << c.names;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.names;
    }
}

TEST(Recorder, WithoutArgumentsShowsItsUsage) {
    ScratchDir scratch;
    const ProcessResult r = Record(scratch, {});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the message begins with the usage text.
    EXPECT_EQ(r.err.rfind("usage: vuvadeva-record --frames N", 0), 0u) << r.err;
}

TEST(Recorder, HostileArgumentTextsGiveOneSafeLineThroughEveryOption) {
    ScratchDir scratch;
    // One folder serves all texts and options, because no run may leave anything in it; it is
    // checked again after each run.
    for (const std::string& text : test::HostileTexts) {
        // Paths in a folder that does not exist, so that none is made.
        const std::string inMissingFolder = (scratch / "missing").string() + "/" + text;
        const std::vector<std::vector<std::string>> cases = {
            {"--frames", text},
            {"--frames", "5", "--noise", text},
            {"--frames", "5", "--keys", text},
            {"--frames", "5", "--keys", "1:" + text},
            {"--frames", "5", "--screen", inMissingFolder},
            {"--frames", "5", "--png", inMissingFolder},
            {"--frames", "5", "--wav", inMissingFolder},
            {"--frames", "5", "--video", text},
            {"--frames", "5", "--video", inMissingFolder + ".mkv"},
            {"--frames", "5", "--video", "a.mkv", "--video-size", text},
            {"--frames", "5", "--" + text},
            {"--frames", "5", text},
        };
        for (const std::vector<std::string>& args : cases) {
            const ProcessResult r = Record(scratch, args);
            // The exact status differs between rows: a malformed argument gives 2, a path that
            // cannot be written gives 1. What they share is that none succeeds.
            EXPECT_NE(r.status, 0);
            // A failure prints the argument before the last and the length of the error text, not
            // the text itself, which may hold the very control characters being tested.
            EXPECT_TRUE(test::IsOneSafeLine(r.err)) << args[args.size() - 2] << ": " << r.err.size() << " bytes";
            EXPECT_EQ(test::FolderEntries(scratch.path()), std::vector<std::string>{});
        }
    }
}

TEST(Recorder, NamesTheFileItCannotWrite) {
    ScratchDir scratch;
    const std::string missing = (scratch / "no-such-dir" / "screen.bin").string();
    const ProcessResult r = Record(scratch, {"--frames", "3", "--noise", "00", "--screen", missing});
    // Status 1, not 2: the arguments are well formed and it is the writing that fails. The message
    // must carry both the path and the system's reason.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
}

TEST(Recorder, EscEndsTheRunThereWithTheExitLine) {
    ScratchDir scratch;
    // Esc after frame 40 has to end a run of 500 frames with the same screen as a plain run of 40
    // frames. Both runs need the same noise, or their screens could differ for reasons that have
    // nothing to do with Esc.
    const ProcessResult early = Record(
        scratch, {"--frames", "500", "--noise", "3c", "--keys", "40:esc", "--screen", (scratch / "esc.bin").string()});
    EXPECT_EQ(early.status, 0);
    // Checked twice on purpose: first against the shared data, converted from code page 437 to
    // UTF-8, then against the literal text. The second check still notices when the data itself is
    // changed by mistake.
    EXPECT_EQ(early.out, Cp437ToUtf8(std::span(ExitLine.data(), ExitLineShown)));
    EXPECT_EQ(early.out, "VUVADEVA \u25A0 +41-31-970-4418");

    const ProcessResult plain =
        Record(scratch, {"--frames", "40", "--noise", "3c", "--screen", (scratch / "plain.bin").string()});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, "");  // no Esc, no exit line
    EXPECT_EQ(ReadFile(scratch / "esc.bin"), ReadFile(scratch / "plain.bin"));
}

// The frames after which attract mode presses Space in a run of the driver: each new scene
// (RestartScene reads noise) follows a Space after that frame's work.
std::vector<std::uint64_t> AttractPresses(std::uint32_t seconds, const std::vector<std::uint8_t>& noise,
                                          std::uint64_t frames) {
    auto intro = std::make_unique<Intro>();
    HeadlessOptions options;
    options.Noise = noise;
    // The attract mode is built from the page state of this very Intro, so the Intro has to exist
    // before the platform's options are put together.
    options.Attract = AttractMode(seconds, intro->Text.PageState);
    HeadlessPlatform platform(std::move(options));
    // Starting comes before the first count is taken, so noise read during the start is not
    // mistaken for a key press.
    StartIntro(*intro, platform);
    std::vector<std::uint64_t> presses;
    for (std::uint64_t frame = 1; frame <= frames; ++frame) {
        // The count is compared across one step: if it grew, that step began a new scene, and the
        // frame's number, counted from 1, goes into the list.
        const std::uint64_t reads = platform.NoiseReads();
        StepIntro(*intro, platform);
        if (platform.NoiseReads() != reads) presses.push_back(frame);
    }
    return presses;
}

// Attract mode is the same core and the same latch as a script: its run is, byte for byte, the
// run whose --keys presses Space after the frames it pressed it.
TEST(Recorder, AnAttractRunIsTheRunThatScriptsItsSpaces) {
    constexpr std::uint64_t Frames = 2200;
    const std::vector<std::uint64_t> presses = AttractPresses(1, {0x5A, 0xC3, 0xE1}, Frames);
    // Five pages, then restarts four seconds apart.
    ASSERT_GE(presses.size(), 7u);
    // Indices 5 and 6 are the sixth and seventh presses, the first two that come after the five
    // pages. The assertion above makes sure that both exist.
    EXPECT_EQ(presses[6] - presses[5], 4 * AttractWaitFrames(1));
    std::string keys;
    // Builds one item per press: presses after frames 120 and 300, say, would give
    // 120:space,300:space.
    for (const std::uint64_t frame : presses) keys += (keys.empty() ? "" : ",") + std::to_string(frame) + ":space";

    ScratchDir scratch;
    // The same three noise bytes and the same frame count as in the AttractPresses call above. If
    // they drift apart, the presses found there no longer belong to this run.
    const std::vector<std::string> common = {"--frames", std::to_string(Frames), "--noise", "5ac3e1"};
    // Runs the recorder once with the common arguments followed by the given mode, and names both
    // outputs after the run. The mode is taken by value because the lambda inserts into it.
    auto run = [&](const std::string& name, std::vector<std::string> mode) {
        mode.insert(mode.begin(), common.begin(), common.end());
        mode.insert(mode.end(),
                    {"--screen", (scratch / (name + ".bin")).string(), "--wav", (scratch / (name + ".wav")).string()});
        const ProcessResult r = Record(scratch, mode);
        EXPECT_EQ(r.status, 0) << r.err;
    };
    run("attract", {"--attract=1"});
    run("scripted", {"--keys", keys});
    run("plain", {});
    EXPECT_EQ(ReadFile(scratch / "attract.bin"), ReadFile(scratch / "scripted.bin"));
    EXPECT_EQ(ReadFile(scratch / "attract.wav"), ReadFile(scratch / "scripted.wav"));
    // Guards against an empty success: if neither run had pressed a key, the two comparisons above
    // would still hold, but both screens would then equal the plain run's.
    EXPECT_NE(ReadFile(scratch / "attract.bin"), ReadFile(scratch / "plain.bin"));
}

// The PNG's pixels as 8-bit RGB, read back with libpng; empty when it is no PNG.
std::vector<std::uint8_t> PngPixels(const std::filesystem::path& path, png_uint_32& width, png_uint_32& height) {
    png_image image{};
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE computes the byte count from it. The 0 passed as row stride below then means
    // tightly packed rows, which is what the test's index arithmetic relies on.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return {};
    // Set on success alone; after a failed read the caller keeps the values it passed in.
    width = image.width;
    height = image.height;
    return rgb;
}

// The recorder shows what the driver's golden run shows at that frame, and the PNG shows those
// pixels through the palette.
TEST(Recorder, AFixedRunGivesItsGoldenScreenAndItsPicture) {
    ScratchDir scratch;
    const test::GoldenRun& run = test::GoldenRuns.front();
    // The arguments are derived from the same golden run whose checksums are read below, so that
    // the recorder repeats the driver's run up to the chosen frame.
    std::vector<std::string> args = test::RecorderArgs(run, test::RecorderScreenFrame);
    args.insert(args.end(),
                {"--screen", (scratch / "screen.bin").string(), "--png", (scratch / "screen.png").string()});
    const ProcessResult r = Record(scratch, args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::uint8_t> screen = test::ReadBytes(scratch / "screen.bin");
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(ScreenBytes));
    const auto golden = test::ReadScreenGoldens()[run.Name];
    // The frame number is used as an index below, so the list must be longer than it. A run with
    // no golden entries stops here too.
    ASSERT_GT(golden.size(), test::RecorderScreenFrame) << test::ScreenGoldenFile.string();
    const std::string pinned = test::LineChecksum(golden[test::RecorderScreenFrame]);
    // Goldens are stored as checksums, which can say that a screen is wrong but not where. On a
    // mismatch the expected and actual screens are therefore handed over to be written as
    // pictures.
    if (test::Hex32(test::Crc32(screen)) != pinned) {
        test::ScreenFrame actual{};
        std::copy(screen.begin(), screen.end(), actual.begin());
        ADD_FAILURE() << "the screen after frame " << test::RecorderScreenFrame << " of " << run.Name
                      << " is not the golden one " << pinned
                      << test::WriteFramePictures(
                             "recorder-" + run.Name + "-frame" + std::to_string(test::RecorderScreenFrame),
                             test::ExpectedScreen(run.Name, test::RecorderScreenFrame, pinned), actual);
    }

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    const std::vector<std::uint8_t> rgb = PngPixels(scratch / "screen.png", width, height);
    // Three bytes per pixel. This also catches a PNG that could not be read, since PngPixels then
    // returns nothing, and it keeps the loop below within bounds.
    ASSERT_EQ(rgb.size(), 3 * screen.size());
    EXPECT_EQ(width, static_cast<png_uint_32>(ScreenWidth));
    EXPECT_EQ(height, static_cast<png_uint_32>(ScreenHeight));
    // Wrong components are counted and reported once, as a check inside the loop could print a
    // failure for each byte of the picture.
    std::size_t wrong = 0;
    for (std::size_t p = 0; p < screen.size(); ++p) {
        for (std::size_t c = 0; c < 3; ++c) {
            // A screen byte is a palette entry of three components: the value 2 takes components
            // 6, 7 and 8. They are widened before being compared with the PNG's 8-bit values.
            wrong += rgb[3 * p + c] != WidenComponent(IntroPalette[3 * std::size_t{screen[p]} + c]);
        }
    }
    EXPECT_EQ(wrong, 0u) << "colour components that are not the screen's through the palette";
}

// The text a page leaves on an empty screen: its glyph pixels alone.
std::unique_ptr<Screen> PageAlone(std::uint16_t cursor) {
    auto screen = std::make_unique<Screen>();
    TextState text;
    // The cursor must be the index of a page's first script entry. From there the text is stepped
    // with no field drawn beneath it until the page is no longer being typed.
    text.ScriptCursor = cursor;
    while (text.PageState == PageState::Typing) StepText(text, *screen, PageScript, FontSheet);
    return screen;
}

std::string TextPixels(const std::string& screen) {
    std::string text = screen;
    // Entries below FirstTextColour belong to the field and become 0. The cast matters where char
    // is signed: there a pixel of 200 would read as -56 and be dropped as if it were field.
    for (char& p : text) p = static_cast<std::uint8_t>(p) >= FirstTextColour ? p : 0;
    return text;
}

// Fixed noise: a scene can fling every charge off the screen for a while (see
// StepField.SomeScenesLeaveTheScreenEmptyForAWhile), so the last check holds for chosen noise.
TEST(Recorder, HeldSpaceTypesAllFivePagesThenLeavesTheFieldClean) {
    const std::string noise = "5ac3e1094f7b26d8";
    // With Space pressed after every frame each page moves on as soon as it is complete.
    std::vector<std::uint16_t> starts = {0};
    for (std::size_t i = 0; i < PageScript.size(); ++i) {
        if (PageScript[i] == EndPage) starts.push_back(static_cast<std::uint16_t>(i + 1));
    }
    // Five starts mean four EndPage entries, so the last page ends in some other way. If it ended
    // with EndPage too, a sixth start would appear past the script's end.
    ASSERT_EQ(starts.size(), 5u);
    ScratchDir scratch;
    const auto screen = (scratch / "screen.bin").string();
    for (std::size_t page = 0; page < 5; ++page) {
        // One script entry is used per frame, so the index where the next page starts is also the
        // number of frames needed to finish this one.
        const std::size_t end = page + 1 < 5 ? starts[page + 1] : PageScript.size();
        std::vector<std::string> args = {"--frames", std::to_string(end), "--noise", noise, "--screen", screen};
        // Space is held up to the frame before the last. A press after the last frame could
        // already turn the page that is to be compared. The first page needs no keys, as there is
        // no page to leave.
        if (page > 0) args.insert(args.end(), {"--keys", "1-" + std::to_string(end - 1) + ":space"});
        const ProcessResult r = Record(scratch, args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto expected = PageAlone(starts[page]);
        // Without this, a page that types nothing would match a screen that shows no text.
        ASSERT_TRUE(std::any_of(expected->begin(), expected->end(), [](std::uint8_t p) { return p != 0; }));
        EXPECT_EQ(TextPixels(ReadFile(screen)), std::string(expected->begin(), expected->end())) << "page " << page + 1;
    }

    // Past the last page every Space restarts the field and no text comes back.
    const std::size_t last = PageScript.size();
    // The presses stop 200 frames before the end of the run, so the last restarted field has time
    // to appear before the screen is saved.
    const ProcessResult r = Record(scratch, {"--frames", std::to_string(last + 300), "--noise", noise, "--keys",
                                             "1-" + std::to_string(last + 100) + ":space", "--screen", screen});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string after = ReadFile(screen);
    EXPECT_EQ(TextPixels(after), std::string(ScreenBytes, '\0'));
    // The check for text would pass on a blank screen as well; this one asks that the field be
    // there.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](char p) { return p != 0; }));
}

}  // namespace
}  // namespace vuv
