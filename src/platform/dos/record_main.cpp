// VVREC.EXE: the DOS intro run without its operator. The real display path (mode 13h, the
// palette, A000h) with scripted noise and keys; the Screen read back from display memory.

#include <new>

#include "driver/intro.hpp"
#include "platform/dos/dos_calls.hpp"
#include "platform/dos/dos_platform.hpp"
#include "platform/dos/interrupts.hpp"
#include "platform/dos/vvrec_args.hpp"

namespace {

using namespace vuv::dos;

constexpr std::uint8_t ExitOk = 0;
constexpr std::uint8_t ExitOutputFailed = 1;
constexpr std::uint8_t ExitBadArguments = 2;
constexpr std::uint16_t CommandTailLength = 0x80;  // in the PSP; the tail itself follows
// The tail follows its length byte, so 127 bytes from 81h run to FFh, the last byte of the
// 256-byte PSP.
constexpr std::size_t CommandTailBytes = 127;

// Raw static storage: vuv_main constructs the Intro in it with placement new, and its destructor
// is not called.
alignas(vuv::Intro) std::uint8_t g_introStorage[sizeof(vuv::Intro)];
VvrecOptions g_options;
char g_tail[CommandTailBytes + 1];

// The last frame, copied out of display memory before the text mode overwrites it.
alignas(16) __attribute__((section(".far.screen"))) std::uint8_t g_savedScreen[vuv::ScreenBytes];

std::uint16_t SegmentOf(const void* farObject) {
    return static_cast<std::uint16_t>(DataSegment() + 0x1000 + (reinterpret_cast<std::uintptr_t>(farObject) >> 4));
}

void SaveScreen(const vuv::Screen&) { CopyFarBytes(SegmentOf(g_savedScreen), vuv::Screen::Segment, vuv::ScreenBytes); }

void ReadCommandTail() {
    const std::uint8_t length = ReadFarByte(vuv_psp_segment, CommandTailLength);
    std::size_t n = 0;
    // Stops at the stated length, at 127 characters or at a carriage return, whichever comes
    // first. n is therefore at most 127, and the closing zero still fits in g_tail's 128 bytes.
    for (; n < length && n < CommandTailBytes; ++n) {
        const char c =
            static_cast<char>(ReadFarByte(vuv_psp_segment, static_cast<std::uint16_t>(CommandTailLength + 1 + n)));
        if (c == '\r') break;
        g_tail[n] = c;
    }
    g_tail[n] = 0;
}

// Decimal digits of value into text, which holds at least 11 bytes.
const char* Decimal(std::uint32_t value, char* text) {
    // Digits are written backwards from the end, so the result usually starts inside text, not at
    // its beginning: 407 fills text[9], text[8] and text[7] and returns text + 7. The largest
    // value, 4294967295, takes all ten places before the zero byte.
    char* p = text + 10;
    *p = 0;
    // The test comes after the first digit, so 0 gives one digit and not an empty text.
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

void Say(const char* a, const char* b = "", const char* c = "", const char* d = "") {
    for (const char* part : {a, b, c, d}) WriteOut(StandardOutput, part);
    WriteOut(StandardOutput, "\r\n");
}

bool WriteScreenFile(const char* path) {
    std::uint16_t handle = 0;
    if (!CreateFile(path, handle)) {
        Say("VVREC: cannot write ", path);
        return false;
    }
    const bool written = WriteFile(handle, {0, SegmentOf(g_savedScreen)}, vuv::ScreenBytes);
    // Closed in a statement of its own, so that a failed write still gives the handle back.
    const bool closed = CloseFile(handle);
    if (!written || !closed) {
        Say("VVREC: cannot write ", path, ": disk full?");
        DeleteFile(path);
        return false;
    }
    return true;
}

}  // namespace

// The start-up code leaves this result in AL for DOS function 4Ch, which makes it the program's
// exit code.
extern "C" int vuv_main() {
    GuardDosBreaks();
    ReadCommandTail();
    VvrecArgsError error{};
    if (!ParseVvrecArgs(g_tail, g_options, error)) {
        Say("VVREC: ", error.Option, ": ", error.Problem);
        return ExitBadArguments;
    }

    std::uint8_t startUpKeys[16];
    std::size_t startUpCount = 0;
    // Keys due after 0 frames go in through the options, because the frame loop first asks about
    // frame 1.
    for (std::size_t k = 0; k < g_options.KeyCount; ++k) {
        if (PressesAfter(g_options.Keys[k], 0)) startUpKeys[startUpCount++] = g_options.Keys[k].Code;
    }
    DosOptions dos;
    // The spans own nothing; g_options and startUpKeys both outlive the platform.
    dos.Noise = std::span<const std::uint8_t>(g_options.Noise.data(), g_options.NoiseBytes);
    dos.ScriptedKeys = true;
    dos.StartUpKeys = std::span<const std::uint8_t>(startUpKeys, startUpCount);
    dos.Paced = g_options.Paced;
    dos.BeforeTextMode = SaveScreen;
    DosPlatform platform(dos);
    vuv::Intro* intro = new (g_introStorage) vuv::Intro;

    vuv::StartUp(*intro, platform);
    vuv::RestartScene(intro->Field, platform.ScreenMemory(), platform);
    const std::uint32_t firstTick = BiosTicks();
    bool running = true;
    std::uint32_t frames = 0;
    while (running && frames < g_options.Frames) {
        vuv::RunFrame(*intro, platform);
        ++frames;
        // Keys are pressed before DispatchKey, so one due after frame 5 is there for the dispatch
        // that follows frame 5.
        for (std::size_t k = 0; k < g_options.KeyCount; ++k) {
            if (PressesAfter(g_options.Keys[k], frames)) platform.PressKey(g_options.Keys[k].Code);
        }
        running = vuv::DispatchKey(*intro, platform);
    }
    const std::uint32_t ticks = BiosTicks() - firstTick;
    if (running) {  // the frames ran out before an Esc: leave as Shutdown does, without the line
        if (intro->NoMusic != 1) platform.MusicStop();
        platform.SetTextMode();
        platform.ReleaseKeyHandler();
    }

    if (g_options.Paced) {
        // Each number needs its own buffer, since Say uses both pointers in one call.
        char framesText[11];
        char ticksText[11];
        Say(Decimal(frames, framesText), " frames in ", Decimal(ticks, ticksText), " timer ticks");
    }
    // Without a screen path nothing is written, and the run counts as a success.
    bool written = true;
    if (g_options.ScreenPath != nullptr) written = WriteScreenFile(g_options.ScreenPath);
    return written ? ExitOk : ExitOutputFailed;
}
