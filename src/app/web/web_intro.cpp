// The intro as a WebAssembly module for the page: a run set up from the page's URL values in
// the recorder's syntax, one frame per call of step (the page keeps the time), the Screen and
// the palette read by the page straight from the module's memory.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/record_args.hpp"
#include "app/web/web_exports.hpp"
#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "display/refresh.hpp"
#include "driver/intro.hpp"
#include "platform/headless/key_script.hpp"
#include "platform/host/console_text.hpp"
#include "platform/music/tune_renderer.hpp"
#include "platform/web/web_platform.hpp"
#include "text/glyph.hpp"

namespace {

// The page's values are given to the recorder's parser as its options. Without ?frames= the
// run is endless; the recorder's largest frame count then only bounds the frames keys name.
constexpr const char* EndlessFrames = "100000000";
// Longer values are refused before parsing: a message quoting them would be unreadable.
constexpr std::size_t LongestValue = 10'000;

vuv::Intro intro;  // static: the run's whole state, as on every platform
std::optional<vuv::WebPlatform> platform;
vuv::RecordOptions options;
vuv::KeyScript keys;
std::vector<char> argumentText;
std::string message;
bool running = false;
vuv::Screen prompt{};
vuv::ColourTable widened{};
std::string exitText;

// The line the page shows before the first run, centred in the intro's own font: "TAP" on a
// touch screen. Its shades of blue are too dark to read on black (2.4:1 at best), so every
// pixel of it takes the font's pale highlight, entry 128 (4.7:1).
constexpr std::string_view PromptLine = "CLICK OR PRESS A KEY";
constexpr std::string_view TouchPromptLine = "TAP";
constexpr std::uint8_t PromptColour = 128;
constexpr int PromptRow = (vuv::ScreenHeight - vuv::CellHeight) / 2;

void PressScriptedKeys(std::uint64_t frame) {
    keys.PressesAfter(frame, [](std::uint8_t code) { platform->PressKey(code); });
}

// "--keys: ..." from the parser, as the page's parameter "keys=...".
std::string PageMessage(std::string_view parserMessage) {
    if (!parserMessage.starts_with("--")) return std::string(parserMessage);
    return std::string(parserMessage.substr(2));
}

// The page's words, each ended by a NUL byte: "--frames" "260" "--noise" "5ac3" ...
std::vector<std::string> SplitArguments(std::size_t bytes) {
    std::vector<std::string> words;
    std::string_view text(argumentText.data(), std::min(bytes, argumentText.size()));
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        words.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return words;
}

std::optional<std::string> TooLong(const std::vector<std::string>& words) {
    for (std::size_t i = 1; i < words.size(); i += 2) {
        if (words[i].size() > LongestValue) {
            return words[i - 1].substr(2) + ": " + std::to_string(words[i].size()) + " characters, at most " +
                   std::to_string(LongestValue);
        }
    }
    return std::nullopt;
}

}  // namespace

// Room for the page's words, the size it asks for.
VUV_WEB_EXPORT("argument_buffer") char* ArgumentBuffer(std::size_t bytes) {
    argumentText.assign(bytes, '\0');
    return argumentText.data();
}

// Reads the words in the argument buffer (pairs of an option and its value, --frames among
// them only when the page was given one). Returns 1 when they are good; otherwise 0, and
// message holds the one line that says what is wrong.
VUV_WEB_EXPORT("configure") int Configure(std::size_t bytes) {
    std::vector<std::string> words = SplitArguments(bytes);
    if (const auto tooLong = TooLong(words)) {
        message = *tooLong;
        return 0;
    }
    bool framesGiven = false;
    for (std::size_t i = 0; i < words.size(); i += 2) framesGiven = framesGiven || words[i] == "--frames";
    if (!framesGiven) {
        words.emplace_back("--frames");
        words.emplace_back(EndlessFrames);
    }
    const vuv::RecordArgsResult parsed = vuv::ParseRecordArgs(words);
    if (!parsed.Options) {
        message = PageMessage(parsed.Error);
        return 0;
    }
    options = *parsed.Options;
    message.clear();
    return 1;
}

VUV_WEB_EXPORT("message") const char* Message() { return message.c_str(); }

// A new run from the top, as after a reload: StartUp and the first scene. silent: the page
// has no sound, or a fixed number of frames is to be run as fast as possible.
VUV_WEB_EXPORT("start") void Start(int silent) {
    intro = vuv::Intro{};
    keys = vuv::KeyScript(options.Keys);
    platform.emplace(options.Noise, silent != 0, PressScriptedKeys);
    vuv::StartIntro(intro, *platform);
    running = true;
}

// One pass of the frame loop. Returns 1 while the run goes on, 0 once Esc has ended it.
VUV_WEB_EXPORT("step") int Step() {
    if (running) running = vuv::StepIntro(intro, *platform);
    return running ? 1 : 0;
}

// A key's set-1 make code into the latch; a break code or prefix byte is ignored, as by the
// keyboard handler.
VUV_WEB_EXPORT("press") void Press(unsigned code) {
    if (platform) platform->PressKey(static_cast<std::uint8_t>(code));
}

// The screen the page shows until the first run starts, in the IntroPalette's colours; touch:
// the page's pointer is a finger.
VUV_WEB_EXPORT("prompt_screen") const std::uint8_t* PromptScreen(int touch) {
    const std::string_view line = touch != 0 ? TouchPromptLine : PromptLine;
    const int column = (vuv::ScreenWidth - static_cast<int>(line.size()) * vuv::CellWidth) / 2;
    auto pen = static_cast<std::uint16_t>(PromptRow * vuv::ScreenWidth + column);
    prompt.fill(0);
    for (const char c : line)
        vuv::DrawGlyph(prompt, vuv::FontSheet, pen, vuv::GlyphIndex(static_cast<std::uint8_t>(c)));
    std::replace_if(
        prompt.begin(), prompt.end(), [](std::uint8_t colour) { return colour != 0; }, PromptColour);
    return prompt.data();
}

// The palette loaded by the run (or, before one, the IntroPalette) in 8-bit components.
VUV_WEB_EXPORT("widened_palette") const std::uint8_t* WidenedPalette() {
    const vuv::ColourTable& table = platform ? platform->LoadedPalette() : vuv::IntroPalette;
    for (std::size_t i = 0; i < table.size(); ++i) widened[i] = vuv::WidenComponent(table[i]);
    return widened.data();
}

// The rate the tune worklet renders at, for the page's audio context.
VUV_WEB_EXPORT("tune_sample_rate") std::uint32_t TuneSampleRate() { return vuv::TuneRenderer::SampleRate; }

// The exit line as UTF-8, as a console shows its code page 437; empty before Shutdown.
VUV_WEB_EXPORT("exit_text") const char* ExitText() {
    exitText = platform ? vuv::Cp437ToUtf8(platform->ExitLineBytes()) : std::string();
    return exitText.c_str();
}

VUV_WEB_EXPORT("screen_size") std::size_t ScreenSize() { return vuv::ScreenBytes; }
// One display refresh of mode 13h lasts numerator / denominator seconds: the page's frame grid.
VUV_WEB_EXPORT("refresh_numerator") std::uint32_t RefreshNumerator() { return vuv::RefreshPeriodNumerator; }
VUV_WEB_EXPORT("refresh_denominator") std::uint32_t RefreshDenominator() { return vuv::RefreshPeriodDenominator; }

VUV_WEB_EXPORT("frames") double Frames() { return platform ? static_cast<double>(platform->Retraces()) : 0; }
VUV_WEB_EXPORT("frames_wanted") double FramesWanted() { return static_cast<double>(options.Frames); }
VUV_WEB_EXPORT("screen") const std::uint8_t* ScreenBytes() {
    return platform ? platform->ScreenBytes().data() : nullptr;
}
