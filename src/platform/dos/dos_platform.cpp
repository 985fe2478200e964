#include "platform/dos/dos_platform.hpp"

#include "platform/dos/dos_calls.hpp"
#include "platform/dos/interrupts.hpp"
#include "platform/dos/opl2.hpp"
#include "platform/dos/paired_step_field.hpp"
#include "services/key_latch.hpp"

namespace {

// The interrupt routines reach their state through these; each is set before its vector is.
vuv::KeyLatch* g_keyLatch = nullptr;
vuv::HscPlayback* g_musicKit = nullptr;
std::uint16_t g_musicTick = 0;  // written only with the timer vector not ours, or inside it
// Set when the timer routine finds the display in retrace. Once the tune writes to the chip the
// routine runs longer than the retrace signal stays on, and a WaitRetrace polling around it
// would miss that retrace and wait a whole refresh more; so the routine looks as well: at its
// start and end and on both sides of each chip write. (A read of 3DAh also resets the attribute
// controller's flip-flop; the routine runs only while the tune plays, never in a mode switch.)
volatile std::uint8_t g_retraceSeen = 0;

constexpr std::uint16_t InputStatus1 = 0x3DA;
constexpr std::uint8_t VerticalRetrace = 0x08;

void NoteRetrace() {
    if ((vuv::dos::InPort(InputStatus1) & VerticalRetrace) != 0) g_retraceSeen = 1;
}

}  // namespace

extern "C" void vuv_key_interrupt() {
    using namespace vuv::dos;
    constexpr std::uint16_t KeyboardData = 0x60;
    constexpr std::uint16_t SystemControlB = 0x61;
    constexpr std::uint8_t AcknowledgeBit = 0x80;
    constexpr std::uint16_t MasterPicCommand = 0x20;
    constexpr std::uint8_t EndOfInterrupt = 0x20;

    const std::uint8_t byte = InPort(KeyboardData);
    if (g_keyLatch != nullptr) vuv::KeyHandler(*g_keyLatch, byte);
    const std::uint8_t control = InPort(SystemControlB);
    OutPort(SystemControlB, control | AcknowledgeBit);
    OutPort(SystemControlB, control);
    OutPort(MasterPicCommand, EndOfInterrupt);
}

extern "C" void vuv_timer_interrupt() {
    NoteRetrace();
    ++g_musicTick;
    if (g_musicKit != nullptr) g_musicKit->MusicTick();
    NoteRetrace();
}

namespace vuv::dos {
namespace {

constexpr std::uint8_t KeyboardVector = 0x09;
constexpr std::uint8_t TimerVector = 0x08;
constexpr std::uint8_t GraphicsMode = 0x13;  // 320 x 200, 256 colours
constexpr std::uint8_t TextMode = 0x03;      // 80 x 25, 16 colours
constexpr std::uint16_t DacWriteIndex = 0x3C8;
constexpr std::uint16_t DacData = 0x3C9;
constexpr std::uint16_t TimerPorts = 0x40;  // counters 0, 1, 2, then the control port

std::uint8_t TimerPortByte(NoiseSource source) {
    return InPort(static_cast<std::uint16_t>(TimerPorts + static_cast<std::uint8_t>(source)));
}

}  // namespace

void GuardDosBreaks() {
    constexpr std::uint8_t BreakVector = 0x23;
    constexpr std::uint8_t CriticalErrorVector = 0x24;
    SetVector(BreakVector, EntryAddress(&vuv_break_entry));
    SetVector(CriticalErrorVector, EntryAddress(&vuv_critical_entry));
}

void DosPlatform::InstallKeyHandler(KeyLatch& latch) {
    run_.InstallKeyHandler(latch);
    if (options_.Scripted) return;
    g_keyLatch = &latch;
    SavedKeyVector = GetVector(KeyboardVector);
    SetVector(KeyboardVector, EntryAddress(&vuv_key_entry));
    keyVectorTaken_ = true;
}

void DosPlatform::ReleaseKeyHandler() {
    if (keyVectorTaken_) SetVector(KeyboardVector, SavedKeyVector);
    keyVectorTaken_ = false;
    g_keyLatch = nullptr;
    run_.ReleaseKeyHandler();
}

// FS points at the display memory from here on; the Screen's accessors rely on it.
void DosPlatform::SetGraphicsMode() {
    SetVideoMode(GraphicsMode);
    asm volatile("movw %w0, %%fs" : : "r"(Screen::Segment));
    run_.AtGraphicsMode();
}

// No interrupt routine may run between the index and the last of the 768 bytes.
void DosPlatform::LoadPalette(const ColourTable& table) {
    DisableInterrupts();
    OutPort(DacWriteIndex, 0);
    for (const std::uint8_t component : table) OutPort(DacData, component);
    EnableInterrupts();
}

// The refresh's idle time goes into the coming frame's field, up to the retrace: seen by a
// read here, or by the timer routine while the wait went on. A frame whose work ended within
// the retrace the last wait found (a short one on a fast machine) first lets that retrace end,
// or it would take no refresh at all.
void DosPlatform::WaitRetrace() {
    if (options_.Paced) {
        while ((InPort(InputStatus1) & VerticalRetrace) != 0) {
        }
        g_retraceSeen = 0;
        MoveLeadersAhead(InputStatus1, VerticalRetrace, g_retraceSeen);
        while (g_retraceSeen == 0 && (InPort(InputStatus1) & VerticalRetrace) == 0) {
        }
    }
    run_.AtRetrace();
}

void DosPlatform::SetTextMode() {
    if (options_.BeforeTextMode != nullptr) options_.BeforeTextMode(screen_);
    SetVideoMode(TextMode);
}

std::uint8_t DosPlatform::ReadNoiseByte(NoiseSource source) { return run_.ReadNoiseByte(source, TimerPortByte); }

bool DosMusicHardware::DetectChip() { return ProbeOpl2(); }

void DosMusicHardware::WriteRegister(std::uint8_t reg, std::uint8_t value) {
    if (log_ != nullptr) log_->NoteWrite(g_musicTick, reg, value);
    NoteRetrace();
    UpdateOpl2(reg, value);
    NoteRetrace();
}

void DosMusicHardware::ResetChip() {
    if (log_ != nullptr) log_->NoteReset(g_musicTick);
    ResetOpl2();
}

void DosMusicHardware::StartTicks() {
    savedTimerVector_ = GetVector(TimerVector);
    SetPreviousTimer(savedTimerVector_);
    SetVector(TimerVector, EntryAddress(&vuv_timer_entry));
    timerVectorTaken_ = true;
}

// The timer routine never runs inside the main flow's code, so once the vector is back no
// tick of the player runs or will run.
void DosMusicHardware::StopTicks() {
    if (timerVectorTaken_) SetVector(TimerVector, savedTimerVector_);
    timerVectorTaken_ = false;
}

bool DosPlatform::MusicProbe() { return music_.MusicProbe(); }

// The log ends with the tune: the kit's own silencing reset is not the player's.
void DosPlatform::MusicStop() {
    hardware_.SetLog(nullptr);
    music_.MusicStop();
}

// The driver has just stopped the kit (nothing plays at start-up), so the tick count starts
// from the tune's first tick.
void DosPlatform::MusicStart(MusicModuleView module) {
    g_musicTick = 0;
    g_musicKit = &music_;
    hardware_.SetLog(options_.Log);
    music_.MusicStart(module);
}

// The shown bytes are the ExitLine's, and its stored "$" follows them: DOS's print-string
// service prints the line where it is stored.
void DosPlatform::PrintExitLine(std::span<const std::uint8_t> shown) {
    PrintDollarString(reinterpret_cast<const char*>(shown.data()));
}

}  // namespace vuv::dos
