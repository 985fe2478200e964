// VVREC.EXE: the DOS intro run without its operator. The real display path (mode 13h, the
// palette, A000h) with scripted noise and keys; the Screen read back from display memory.

#include <array>
#include <new>
#include <tuple>

#include "app/dos/vvrec_args.hpp"
#include "driver/exit_status.hpp"
#include "driver/intro.hpp"
#include "platform/dos/dos_calls.hpp"
#include "platform/dos/dos_platform.hpp"
#include "platform/dos/interrupts.hpp"

namespace {

using namespace vuv::dos;

using vuv::ExitBadArguments;
using vuv::ExitFailed;
using vuv::ExitOk;
constexpr int ExitMemoryOverwritten = 3;           // the DOS recorder's own: the memory after it
constexpr std::uint16_t CommandTailLength = 0x80;  // in the PSP; the tail itself follows
constexpr std::size_t CommandTailBytes = 127;

alignas(vuv::Intro) std::uint8_t g_introStorage[sizeof(vuv::Intro)];
VvrecOptions g_options;
char g_tail[CommandTailBytes + 1];

// The last frame, copied out of display memory before the text mode overwrites it.
alignas(16) __attribute__((section(".far.screen"))) std::uint8_t g_savedScreen[vuv::ScreenBytes];

// The player's chip events in the order they came, five bytes each: the tick (low byte first),
// a kind, the register and the value. Kept in memory and written out at the end, so the run
// itself makes no DOS call inside the timer interrupt.
class FarOplLog final : public OplLog {
public:
    static constexpr std::uint16_t EntryBytes = 5;
    static constexpr std::uint16_t Capacity = 64000 / EntryBytes;

    void NoteWrite(std::uint16_t tick, std::uint8_t reg, std::uint8_t value) override {
        Note(tick, KindWrite, reg, value);
    }
    void NoteReset(std::uint16_t tick) override { Note(tick, KindReset, 0, 0); }

    bool Overflowed() const { return overflowed_; }
    bool WriteText(std::uint16_t handle) const;

private:
    static constexpr std::uint8_t KindWrite = 0;
    static constexpr std::uint8_t KindReset = 1;

    void Note(std::uint16_t tick, std::uint8_t kind, std::uint8_t reg, std::uint8_t value) {
        if (count_ == Capacity) {
            overflowed_ = true;
            return;
        }
        const std::uint8_t entry[EntryBytes] = {static_cast<std::uint8_t>(tick), static_cast<std::uint8_t>(tick >> 8),
                                                kind, reg, value};
        const std::uint16_t segment = FarSegmentOf(entries_);
        for (std::uint16_t i = 0; i < EntryBytes; ++i) {
            WriteFarByte(segment, static_cast<std::uint16_t>(count_ * EntryBytes + i), entry[i]);
        }
        ++count_;
    }

    alignas(16) static std::uint8_t entries_[Capacity * EntryBytes];
    std::uint16_t count_ = 0;
    bool overflowed_ = false;
};

alignas(16) __attribute__((section(".far.log"))) std::uint8_t FarOplLog::entries_[Capacity * EntryBytes];
FarOplLog g_oplLog;

// Digits of value into text, which holds at least 11 bytes.
char* Decimal(std::uint32_t value, char* text) {
    char* p = text + 10;
    *p = 0;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return p;
}

char* AppendHexByte(char* out, std::uint8_t value) {
    constexpr char Digits[] = "0123456789abcdef";
    *out++ = Digits[value >> 4];
    *out++ = Digits[value & 0xF];
    return out;
}

// One line per event in the trace format, "<tick> <register> <value>" or "<tick> reset".
bool FarOplLog::WriteText(std::uint16_t handle) const {
    constexpr std::uint16_t FlushAt = 480;
    char buffer[512];
    std::uint16_t used = 0;
    const std::uint16_t segment = FarSegmentOf(entries_);
    for (std::uint16_t n = 0; n < count_; ++n) {
        std::uint8_t entry[EntryBytes];
        for (std::uint16_t i = 0; i < EntryBytes; ++i) {
            entry[i] = ReadFarByte(segment, static_cast<std::uint16_t>(n * EntryBytes + i));
        }
        char digits[11];
        char* out = buffer + used;
        for (const char* d = Decimal(entry[0] | (entry[1] << 8), digits); *d != 0; ++d) *out++ = *d;
        *out++ = ' ';
        if (entry[2] == KindReset) {
            for (const char* w = "reset"; *w != 0; ++w) *out++ = *w;
        } else {
            out = AppendHexByte(out, entry[3]);
            *out++ = ' ';
            out = AppendHexByte(out, entry[4]);
        }
        *out++ = '\n';
        used = static_cast<std::uint16_t>(out - buffer);
        if (used >= FlushAt || n + 1 == count_) {
            if (!WriteFile(handle, {NearOffset(buffer), DataSegment()}, used)) return false;
            used = 0;
        }
    }
    return true;
}

std::array<std::uint32_t, 2 * std::tuple_size_v<decltype(VvrecOptions::Keys)>> g_keyWork;

void SaveScreen(const vuv::Screen&) {
    CopyFarBytes(FarSegmentOf(g_savedScreen), vuv::Screen::Segment, vuv::ScreenBytes);
}

void ReadCommandTail() {
    const std::uint8_t length = ReadFarByte(vuv_psp_segment, CommandTailLength);
    std::size_t n = 0;
    for (; n < length && n < CommandTailBytes; ++n) {
        const char c =
            static_cast<char>(ReadFarByte(vuv_psp_segment, static_cast<std::uint16_t>(CommandTailLength + 1 + n)));
        if (c == '\r') break;
        g_tail[n] = c;
    }
    g_tail[n] = 0;
}

void Say(const char* a, const char* b = "", const char* c = "", const char* d = "") {
    for (const char* part : {a, b, c, d}) WriteOut(StandardOutput, part);
    WriteOut(StandardOutput, "\r\n");
}

// "VVREC: --keys: '4' is not F:KEY or A-B:KEY": the subject as it was typed, between quotes.
void SayArgsError(const VvrecArgsError& error) {
    WriteOut(StandardOutput, "VVREC: ");
    WriteOut(StandardOutput, error.Option);
    WriteOut(StandardOutput, ": ");
    if (error.Problem.HasSubject) {
        char subject[CommandTailBytes + 1];
        std::size_t n = 0;
        for (; n < error.Problem.Subject.size() && n < CommandTailBytes; ++n) subject[n] = error.Problem.Subject[n];
        subject[n] = 0;
        Say("'", subject, "' ", error.Problem.Text);
    } else {
        Say(error.Problem.Text);
    }
}

// DOS heads each memory block with a one-paragraph arena header, 'M', or 'Z' for the last one.
// A write running past our far buffers destroys the header after our block first, and DOS
// walks the broken chain when the program ends.
bool ArenaAfterProgramIntact() {
    constexpr std::uint8_t MiddleBlock = 'M';
    constexpr std::uint8_t LastBlock = 'Z';
    constexpr std::uint16_t SizeField = 3;  // the block's paragraphs; the header is the one before the PSP
    const auto own = static_cast<std::uint16_t>(vuv_psp_segment - 1);
    if (ReadFarByte(own, 0) == LastBlock) return true;
    const auto next = static_cast<std::uint16_t>(vuv_psp_segment + ReadFarWord(own, SizeField));
    const std::uint8_t type = ReadFarByte(next, 0);
    return type == MiddleBlock || type == LastBlock;
}

// Creates the file, lets write fill it, closes it; on a failure says so and removes it.
template <typename Write>
bool WriteOutputFile(const char* path, Write write) {
    std::uint16_t handle = 0;
    if (!CreateFile(path, handle)) {
        Say("VVREC: cannot write ", path);
        return false;
    }
    const bool written = write(handle);
    const bool closed = CloseFile(handle);
    if (!written || !closed) {
        Say("VVREC: cannot write ", path, ": the disk is full");
        DeleteFile(path);
        return false;
    }
    return true;
}

bool WriteScreenFile(const char* path) {
    return WriteOutputFile(path, [](std::uint16_t handle) {
        return WriteFile(handle, {0, FarSegmentOf(g_savedScreen)}, vuv::ScreenBytes);
    });
}

bool WriteOplLogFile(const char* path) {
    if (g_oplLog.Overflowed()) Say("VVREC: the OPL log is full; ", path, " holds its first events");
    return WriteOutputFile(path, [](std::uint16_t handle) { return g_oplLog.WriteText(handle); });
}

}  // namespace

extern "C" int vuv_main() {
    GuardDosBreaks();
    ReadCommandTail();
    VvrecArgsError error{};
    if (!ParseVvrecArgs(g_tail, g_options, error)) {
        SayArgsError(error);
        return ExitBadArguments;
    }

    DosOptions dos;
    dos.Scripted = true;
    dos.Script.Noise = std::span<const std::uint8_t>(g_options.Noise.data(), g_options.NoiseBytes);
    dos.Script.Keys =
        vuv::KeyScript(std::span<const vuv::ScriptedKey>(g_options.Keys.data(), g_options.KeyCount), g_keyWork);
    dos.Paced = g_options.Paced;
    dos.BeforeTextMode = SaveScreen;
    if (g_options.OplLogPath != nullptr) dos.Log = &g_oplLog;
    DosPlatform platform(dos);
    vuv::Intro* intro = new (g_introStorage) vuv::Intro;

    vuv::StartIntro(*intro, platform);
    const std::uint32_t firstTick = BiosTicks();
    bool running = true;
    std::uint32_t frames = 0;
    while (running && frames < g_options.Frames) {
        running = vuv::StepIntro(*intro, platform);
        ++frames;
    }
    const std::uint32_t ticks = BiosTicks() - firstTick;
    if (running) {  // the frames ran out before an Esc: leave as Shutdown does, without the line
        if (intro->NoMusic != 1) platform.MusicStop();
        platform.SetTextMode();
        platform.ReleaseKeyHandler();
    }

    if (g_options.Paced) {
        char framesText[11];
        char ticksText[11];
        Say(Decimal(frames, framesText), " frames in ", Decimal(ticks, ticksText), " timer ticks");
    }
    bool written = true;
    if (g_options.ScreenPath != nullptr) written = WriteScreenFile(g_options.ScreenPath);
    if (g_options.OplLogPath != nullptr) written = WriteOplLogFile(g_options.OplLogPath) && written;
    if (!ArenaAfterProgramIntact()) {
        Say("VVREC: the memory after the program was overwritten");
        return ExitMemoryOverwritten;
    }
    return written ? ExitOk : ExitFailed;
}
