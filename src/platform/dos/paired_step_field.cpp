// StepField for the 386, where 800 records' arithmetic does not fit one refresh at 3000 cycles.
//
// RestartScene makes each follower a copy of its leader that starts FollowerDelay frames later,
// and the field does not change within a scene, so a follower retraces its leader's path pixel
// for pixel. The leaders are stepped in full; the pixel each lands on is kept for FollowerDelay
// frames, and the follower adds its colour step there. The Screen comes out exactly as from
// the full step; only the followers' own records stay as RestartScene left them.
//
// The leaders' moves touch no pixel, so they need not wait for the frame: WaitRetrace moves
// them one by one while the refresh before it runs out (MoveLeadersAhead), and the frame itself
// moves the rest and adds the colour steps. A scene's restart then shares its refresh with
// little more than the steps. The core calls RestartScene only between a frame's StepField and
// the next WaitRetrace, so no leader is moved ahead in a scene that is about to end.
//
// The loops are written out in 386 code: gcc's version spills the centre and the offsets to
// the stack and spends about 95 instructions a pair, these about 70. They do the arithmetic of
// field/record_step.hpp (MoveRecord, PixelOffset, AddColourStep) step for step; the screen
// comparisons with the native build, paced and not, hold the two together.

#include "platform/dos/paired_step_field.hpp"

#include <cstddef>

#include "field/record_step.hpp"
#include "platform/dos/pc_io.hpp"

namespace vuv {
namespace {

constexpr std::uint16_t TrailFrames = FollowerDelay;
constexpr std::uint16_t SlotBytes = ChargePairs * sizeof(ScreenOffset);
constexpr std::uint32_t PairBytes = 2 * sizeof(ChargeRecord);
// ClampAxis as one unsigned test: v + ClampLimit lies in 0..2 ClampLimit exactly when v needs
// no clamp, whatever the wrap.
constexpr std::uint32_t ClampSpan = 2 * static_cast<std::uint32_t>(ClampLimit);

struct LeaderPixels {
    ScreenOffset Trail[TrailFrames * ChargePairs];  // the last TrailFrames frames', a slot a frame
    ScreenOffset Moved[ChargePairs];                // the coming frame's, of the leaders moved for it
};

alignas(16) __attribute__((section(".far.trail"))) LeaderPixels g_pixels;
std::uint16_t g_slot = 0;
ChargeField* g_field = nullptr;  // the field of the last StepField, whose next frame may begin
std::uint16_t g_moved = 0;       // its leaders moved for the coming frame: 0 to g_moved - 1

// Moves leaders first to last - 1 one frame, keeping the pixel each lands on (or NoPixel) in
// Moved; with a port, stops before the next leader once a read of it shows one of the bits or
// the flag is set. Returns the leaders moved. Registers: ESI the leader, DI its entry of Moved
// in GS, BP the port.
std::uint16_t MoveLeaders(ChargeField& field, std::uint16_t first, std::uint16_t last, std::uint16_t stopPort = 0,
                          std::uint8_t stopBits = 0, const volatile std::uint8_t* stopFlag = nullptr) {
    const FieldPoint centre = field.FieldCentre;
    std::uint32_t record = reinterpret_cast<std::uintptr_t>(field.Records.data() + 2u * first);
    const std::uint32_t end = reinterpret_cast<std::uintptr_t>(field.Records.data() + 2u * last);
    const std::uint32_t firstEntry = offsetof(LeaderPixels, Moved) + first * sizeof(ScreenOffset);
    std::uint32_t moved = firstEntry;
    const std::uint16_t segment = dos::FarSegmentOf(&g_pixels);
    const std::uint32_t flagAddress = reinterpret_cast<std::uintptr_t>(stopFlag);
    asm volatile(
        "movw %[segment], %%gs\n\t"
        "movzwl %[stopPort], %%ebp\n\t"
        "cmpl %[end], %%esi\n\t"
        "je 9f\n"
        "0:\n\t"
        "testw %%bp, %%bp\n\t"
        "jz 7f\n\t"
        "movl %[stopFlag], %%edx\n\t"
        "cmpb $0, (%%edx)\n\t"
        "jne 9f\n\t"
        "movw %%bp, %%dx\n\t"
        "inb %%dx, %%al\n\t"
        "testb %[stopBits], %%al\n\t"
        "jnz 9f\n"
        "7:\n\t"
        "cmpw $0, %c[delay](%%esi)\n\t"
        "jne 20f\n\t"
        // MoveRecord: the clamped offsets, their squares summed and shifted, the kick, the move.
        "movl %c[positionX](%%esi), %%eax\n\t"
        "subl %[centreX], %%eax\n\t"
        "leal %c[clamp](%%eax), %%edx\n\t"
        "cmpl %[clampSpan], %%edx\n\t"
        "ja 21f\n"
        "1:\n\t"
        "movl %%eax, %c[offsetX](%%esi)\n\t"
        "imull %%eax\n\t"
        "movl %%eax, %%ebx\n\t"
        "movl %%edx, %%ecx\n\t"
        "movl %c[positionY](%%esi), %%eax\n\t"
        "subl %[centreY], %%eax\n\t"
        "leal %c[clamp](%%eax), %%edx\n\t"
        "cmpl %[clampSpan], %%edx\n\t"
        "ja 22f\n"
        "2:\n\t"
        "movl %%eax, %c[offsetY](%%esi)\n\t"
        "imull %%eax\n\t"
        "addl %%eax, %%ebx\n\t"
        "adcl %%edx, %%ecx\n\t"
        "shrdl %[distanceShift], %%ecx, %%ebx\n\t"
        "jz 3f\n\t"
        "movl %c[strength](%%esi), %%eax\n\t"
        "xorl %%edx, %%edx\n\t"
        "divl %%ebx\n\t"
        "shrl %[factorShift], %%eax\n\t"
        "movl %c[offsetX](%%esi), %%edx\n\t"
        "imull %%eax, %%edx\n\t"
        "sarl %[kickShift], %%edx\n\t"
        "addl %%edx, %c[velocityX](%%esi)\n\t"
        "movl %c[offsetY](%%esi), %%edx\n\t"
        "imull %%eax, %%edx\n\t"
        "sarl %[kickShift], %%edx\n\t"
        "addl %%edx, %c[velocityY](%%esi)\n"
        "3:\n\t"
        "movl %c[velocityX](%%esi), %%eax\n\t"
        "subl %%eax, %c[positionX](%%esi)\n\t"
        "movl %c[velocityY](%%esi), %%eax\n\t"
        "subl %%eax, %c[positionY](%%esi)\n\t"
        // PixelOffset from the whole pixels, the high words.
        "movw %c[positionX]+2(%%esi), %%bx\n\t"
        "cmpw %[width], %%bx\n\t"
        "jae 23f\n\t"
        "movw %c[positionY]+2(%%esi), %%ax\n\t"
        "cmpw %[height], %%ax\n\t"
        "jae 23f\n\t"
        "imulw %[width], %%ax, %%ax\n\t"
        "addw %%ax, %%bx\n\t"
        "movw %%bx, %%gs:(%%di)\n"
        "6:\n\t"
        "addw %[entry], %%di\n\t"
        "addl %[pairBytes], %%esi\n\t"
        "cmpl %[end], %%esi\n\t"
        "jne 0b\n\t"
        "jmp 9f\n"
        // Out of the way of the usual path: a leader not yet started, offsets to clamp, a
        // leader off the Screen.
        "20:\n\t"
        "decw %c[delay](%%esi)\n"
        "23:\n\t"
        "movw %[noPixel], %%gs:(%%di)\n\t"
        "jmp 6b\n"
        "21:\n\t"
        "testl %%eax, %%eax\n\t"
        "movl %[clamp], %%eax\n\t"
        "jns 1b\n\t"
        "negl %%eax\n\t"
        "jmp 1b\n"
        "22:\n\t"
        "testl %%eax, %%eax\n\t"
        "movl %[clamp], %%eax\n\t"
        "jns 2b\n\t"
        "negl %%eax\n\t"
        "jmp 2b\n"
        "9:"
        : "+S"(record), "+D"(moved)
        : [segment] "m"(segment), [end] "m"(end), [centreX] "m"(centre.X), [centreY] "m"(centre.Y),
          [stopPort] "m"(stopPort), [stopBits] "m"(stopBits), [stopFlag] "m"(flagAddress),
          [positionX] "i"(offsetof(ChargeRecord, PositionX)), [positionY] "i"(offsetof(ChargeRecord, PositionY)),
          [velocityX] "i"(offsetof(ChargeRecord, VelocityX)), [velocityY] "i"(offsetof(ChargeRecord, VelocityY)),
          [offsetX] "i"(offsetof(ChargeRecord, OffsetX)), [offsetY] "i"(offsetof(ChargeRecord, OffsetY)),
          [strength] "i"(offsetof(ChargeRecord, Strength)), [delay] "i"(offsetof(ChargeRecord, StartDelay)),
          [pairBytes] "i"(PairBytes), [entry] "i"(sizeof(ScreenOffset)), [clamp] "i"(ClampLimit),
          [clampSpan] "i"(ClampSpan), [distanceShift] "i"(DistanceShift), [factorShift] "i"(FactorShift),
          [kickShift] "i"(KickShift), [width] "i"(ScreenWidth), [height] "i"(ScreenHeight), [noPixel] "i"(NoPixel)
        : "eax", "ebx", "ecx", "edx", "ebp", "cc", "memory");
    return static_cast<std::uint16_t>((moved - firstEntry) / sizeof(ScreenOffset));
}

// AddColourStep for every pair: the follower first, at its leader's pixel of TrailFrames frames
// ago, which its slot entry still holds; then the leader at its pixel in Moved, which goes into
// the slot. Colour steps on one pixel add up modulo 128 in any order, so the Screen is the same.
// Registers: ESI the leader (its follower follows it), DI the slot entry and ECX the entry of
// Moved, both in GS; BX a pixel's offset in FS (the Screen).
void AddPairSteps(ChargeField& field, std::uint16_t slot) {
    std::uint32_t record = reinterpret_cast<std::uintptr_t>(field.Records.data());
    const std::uint32_t end = record + ChargePairs * PairBytes;
    std::uint32_t slotEntry = offsetof(LeaderPixels, Trail) + slot * SlotBytes;
    std::uint32_t moved = offsetof(LeaderPixels, Moved);
    const std::uint16_t segment = dos::FarSegmentOf(&g_pixels);
    asm volatile(
        "movw %[segment], %%gs\n"
        "0:\n\t"
        "cmpw $0, %c[delay]+%c[recordBytes](%%esi)\n\t"
        "jne 25f\n\t"
        "movw %%gs:(%%di), %%bx\n\t"
        "cmpw %[noPixel], %%bx\n\t"
        "je 4f\n\t"
        "movb %%fs:(%%bx), %%al\n\t"
        "cmpb %[firstText], %%al\n\t"
        "jae 4f\n\t"
        "addb %c[colourStep]+%c[recordBytes](%%esi), %%al\n\t"
        "andb %[colourMask], %%al\n\t"
        "movb %%al, %%fs:(%%bx)\n"
        "4:\n\t"
        "movw %%gs:(%%ecx), %%bx\n\t"
        "movw %%bx, %%gs:(%%di)\n\t"
        "cmpw %[noPixel], %%bx\n\t"
        "je 6f\n\t"
        "movb %%fs:(%%bx), %%al\n\t"
        "cmpb %[firstText], %%al\n\t"
        "jae 6f\n\t"
        "addb %c[colourStep](%%esi), %%al\n\t"
        "andb %[colourMask], %%al\n\t"
        "movb %%al, %%fs:(%%bx)\n"
        "6:\n\t"
        "addw %[entry], %%di\n\t"
        "addw %[entry], %%cx\n\t"
        "addl %[pairBytes], %%esi\n\t"
        "cmpl %[end], %%esi\n\t"
        "jne 0b\n\t"
        "jmp 9f\n"
        // A follower not yet started.
        "25:\n\t"
        "decw %c[delay]+%c[recordBytes](%%esi)\n\t"
        "jmp 4b\n"
        "9:"
        : "+S"(record), "+D"(slotEntry), "+c"(moved)
        : [segment] "m"(segment), [end] "m"(end), [colourStep] "i"(offsetof(ChargeRecord, ColourStep)),
          [delay] "i"(offsetof(ChargeRecord, StartDelay)), [recordBytes] "i"(sizeof(ChargeRecord)),
          [pairBytes] "i"(PairBytes), [entry] "i"(sizeof(ScreenOffset)), [noPixel] "i"(NoPixel),
          [firstText] "i"(FirstTextColour), [colourMask] "i"(FieldColourMask)
        : "eax", "ebx", "cc", "memory");
}

}  // namespace

void StepField(ChargeField& field, Screen& /*screen: FS*/) {
    g_field = &field;
    MoveLeaders(field, g_moved, ChargePairs);
    g_slot = static_cast<std::uint16_t>((g_slot + 1) % TrailFrames);
    AddPairSteps(field, g_slot);
    g_moved = 0;
}

namespace dos {

void MoveLeadersAhead(std::uint16_t stopPort, std::uint8_t stopBits, const volatile std::uint8_t& stopFlag) {
    if (g_field == nullptr) return;
    g_moved = static_cast<std::uint16_t>(g_moved +
                                         MoveLeaders(*g_field, g_moved, ChargePairs, stopPort, stopBits, &stopFlag));
}

}  // namespace dos
}  // namespace vuv
