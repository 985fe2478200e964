// The intro as a WebAssembly module for the page: a run set up from the page's URL values in
// the recorder's syntax, one frame per call of step (the page keeps the time), the Screen and
// the palette read by the page straight from the module's memory.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/common/run_values_text.hpp"
#include "app/web/web_exports.hpp"
#include "data/font_sheet.hpp"
#include "data/intro_palette.hpp"
#include "display/refresh.hpp"
#include "driver/intro.hpp"
#include "message/console_text.hpp"
#include "message/message_text.hpp"
#include "platform/music/tune_renderer.hpp"
#include "platform/web/web_platform.hpp"
#include "script/scripted_run.hpp"
#include "text/glyph.hpp"

namespace {

// Longer values are refused before parsing: a message quoting them would be unreadable.
constexpr std::size_t LongestValue = 10'000;

// One URL parameter as the page hands it over: its name and its value, each a string of its own.
struct PageValue {
    std::string Name;
    std::string Value;
};

vuv::Intro intro;  // static: the run's whole state, as on every platform
std::optional<vuv::WebPlatform> platform;
vuv::RunValues values;
bool framesGiven = false;
std::vector<std::uint32_t> keyWork;
std::vector<PageValue> pageValues;
std::vector<char> valueText;
std::string message;
bool running = false;
vuv::Screen prompt{};
std::string exitText;

// The line the page shows before the first run, centred in the intro's own font: "TAP" on a
// touch screen. Its shades of blue are too dark to read on black (2.4:1 at best), so every
// pixel of it takes the font's pale highlight, entry 128 (4.7:1).
constexpr std::string_view PromptLine = "CLICK OR PRESS A KEY";
constexpr std::string_view TouchPromptLine = "TAP";
constexpr std::uint8_t PromptColour = 128;
constexpr int PromptRow = (vuv::ScreenHeight - vuv::CellHeight) / 2;

// C0 controls, DEL and the C1 controls (U+0080..U+009F, as UTF-8): a URL value holding one is
// refused whole, since no value of a run has any.
bool HoldsControl(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
    }
    return false;
}

// The page's parameter, parsed as the recorder parses its option of the same name; nullopt
// when it is good, else what is wrong. keyList: the value the keys came from.
std::optional<std::string> ParseValue(const PageValue& given, std::string_view& keyList) {
    const std::string_view value = given.Value;
    if (value.size() > LongestValue) {
        return std::to_string(value.size()) + " characters, at most " + std::to_string(LongestValue);
    }
    if (HoldsControl(value)) return vuv::Quoted(value) + " holds a control character";
    if (given.Name == "frames") {
        framesGiven = true;
        return vuv::ParseFramesValue(value, values);
    }
    if (given.Name == "noise") return vuv::ParseNoiseValue(value, values);
    if (given.Name == "keys") {
        keyList = value;
        return vuv::ParseKeysValue(value, values);
    }
    // ?attract alone (or empty) is the default wait, as --attract without a value.
    if (given.Name == "attract") return vuv::ParseAttractOption({"--attract", value, !value.empty()}, values);
    return "is not a parameter of the run";
}

// The page's values as the recorder's options; the one line that says what is wrong, or nullopt.
std::optional<std::string> ReadPageValues() {
    values = {};
    framesGiven = false;
    std::string_view keyList;
    for (std::size_t i = 0; i < pageValues.size(); ++i) {
        const std::string& name = pageValues[i].Name;
        for (std::size_t j = 0; j < i; ++j) {
            if (pageValues[j].Name == name) return name + ": given twice";
        }
        if (auto problem = ParseValue(pageValues[i], keyList)) return name + ": " + *problem;
    }
    // Without ?frames= the run is endless; the recorder's largest frame count then only
    // bounds the frames keys name.
    if (!framesGiven) values.Frames = vuv::MaxFrames;
    if (auto late = vuv::LateKeys(values, keyList)) return "keys: " + *late;
    return std::nullopt;
}

}  // namespace

// Forgets the values handed over so far: a new configuration begins.
VUV_WEB_EXPORT("clear_values") void ClearValues() { pageValues.clear(); }

// Room for one parameter's name and value, the size the page asks for.
VUV_WEB_EXPORT("value_buffer") char* ValueBuffer(std::size_t bytes) {
    valueText.assign(bytes, '\0');
    return valueText.data();
}

// The buffer holds a parameter's name (its first nameBytes) and then its value (valueBytes),
// as the page's URL gave them: whatever bytes the value holds, it stays one value.
VUV_WEB_EXPORT("add_value") void AddValue(std::size_t nameBytes, std::size_t valueBytes) {
    const std::size_t held = valueText.size();
    nameBytes = std::min(nameBytes, held);
    valueBytes = std::min(valueBytes, held - nameBytes);
    pageValues.push_back(
        {std::string(valueText.data(), nameBytes), std::string(valueText.data() + nameBytes, valueBytes)});
}

// Reads the values handed over (frames among them only when the page was given one). Returns
// 1 when they are good; otherwise 0, and message holds the one line that says what is wrong.
VUV_WEB_EXPORT("configure") int Configure() {
    if (auto problem = ReadPageValues()) {
        message = *problem;
        return 0;
    }
    message.clear();
    return 1;
}

VUV_WEB_EXPORT("message") const char* Message() { return message.c_str(); }

// A new run from the top, as after a reload: StartUp and the first scene. silent: the page
// has no sound, or a fixed number of frames is to be run as fast as possible.
VUV_WEB_EXPORT("start") void Start(int silent) {
    intro = vuv::Intro{};
    keyWork.assign(2 * values.Keys.size(), 0);
    vuv::RunScript script{values.Noise, vuv::KeyScript(values.Keys, keyWork), {}};
    if (values.AttractSeconds != 0) script.Attract = vuv::AttractMode(values.AttractSeconds, intro.Text.PageState);
    platform.emplace(script, silent != 0);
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

// The canvas's pixels: a Screen as RGBA in the palette last taken. A frame changes a few
// thousand of the Screen's 64,000 bytes, so only the pixels of the bytes that changed since
// the last drawing are looked up again, eight bytes compared at a time.
namespace {
namespace canvas {

constexpr std::size_t Group = sizeof(std::uint64_t);
static_assert(vuv::ScreenBytes % Group == 0);

std::array<std::uint32_t, vuv::ScreenBytes> pixels{};
vuv::Screen drawn{};  // the Screen that pixels shows
std::array<std::uint32_t, vuv::PaletteEntries> colours{};

std::uint64_t GroupAt(const std::uint8_t* bytes) {
    std::uint64_t group = 0;
    std::memcpy(&group, bytes, Group);
    return group;
}

}  // namespace canvas
}  // namespace

VUV_WEB_EXPORT("canvas_pixels") const std::uint32_t* CanvasPixels() { return canvas::pixels.data(); }

// Takes the palette loaded by the run (or, before one, the IntroPalette), widened to 8-bit
// components, and shows the drawn Screen in it.
VUV_WEB_EXPORT("take_palette") void TakePalette() {
    const vuv::ColourTable& table = platform ? platform->LoadedPalette() : vuv::IntroPalette;
    for (std::size_t i = 0; i < canvas::colours.size(); ++i) {
        const std::uint32_t red = vuv::WidenComponent(table[3 * i]);
        const std::uint32_t green = vuv::WidenComponent(table[3 * i + 1]);
        const std::uint32_t blue = vuv::WidenComponent(table[3 * i + 2]);
        // Little-endian, as WebAssembly is: red is the pixel's first byte, alpha its last.
        canvas::colours[i] = 0xFF000000U | (blue << 16) | (green << 8) | red;
    }
    for (std::size_t i = 0; i < vuv::ScreenBytes; ++i) canvas::pixels[i] = canvas::colours[canvas::drawn[i]];
}

// Brings canvas_pixels up to the Screen at screen (the run's, or the prompt's).
VUV_WEB_EXPORT("draw_screen") void DrawScreen(const std::uint8_t* screen) {
    for (std::size_t i = 0; i < vuv::ScreenBytes; i += canvas::Group) {
        if (canvas::GroupAt(screen + i) == canvas::GroupAt(canvas::drawn.data() + i)) continue;
        std::memcpy(canvas::drawn.data() + i, screen + i, canvas::Group);
        for (std::size_t j = i; j < i + canvas::Group; ++j) canvas::pixels[j] = canvas::colours[screen[j]];
    }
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
VUV_WEB_EXPORT("frames_wanted") double FramesWanted() { return static_cast<double>(values.Frames); }
VUV_WEB_EXPORT("screen") const std::uint8_t* ScreenBytes() {
    return platform ? platform->ScreenBytes().data() : nullptr;
}
