// StepField for the 386, where 800 records' arithmetic does not fit one refresh at 3000 cycles.
//
// RestartScene makes each follower a copy of its leader that starts FollowerDelay frames later,
// and the field does not change within a scene, so a follower retraces its leader's path pixel
// for pixel. The leaders are stepped in full; the pixel each lands on is kept for FollowerDelay
// frames, and the follower adds its colour step there. The Screen comes out exactly as from
// the full step; only the followers' own records stay as RestartScene left them.
//
// The pair loop is written out in 386 code: gcc's version spills the centre and the offsets to
// the stack and spends about 95 instructions a pair, this one about 68. It does the arithmetic
// of field/record_step.hpp (MoveRecord, PixelOffset, AddColourStep) step for step; the screen
// comparisons with the native build hold the two together.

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

// The leaders' pixels of the last TrailFrames frames, one slot of ChargePairs offsets a frame.
alignas(16) __attribute__((section(".far.trail"))) ScreenOffset g_trail[TrailFrames * ChargePairs];
std::uint16_t g_slot = 0;

}  // namespace

// Registers in the loop: ESI the leader (its follower follows it), DI the pair's slot entry in
// GS, BX a pixel's offset in FS (the Screen).
void StepField(ChargeField& field, Screen& /*screen: FS*/) {
    const FieldPoint centre = field.FieldCentre;
    g_slot = static_cast<std::uint16_t>((g_slot + 1) % TrailFrames);
    std::uint32_t record = reinterpret_cast<std::uintptr_t>(field.Records.data());
    const std::uint32_t end = record + ChargePairs * PairBytes;
    std::uint32_t slotOffset = static_cast<std::uint32_t>(g_slot * SlotBytes);
    const std::uint16_t trailSegment = dos::FarSegmentOf(g_trail);
    asm volatile(
        "movw %[trailSegment], %%gs\n"
        // The follower first: its slot still holds the leader's pixel of TrailFrames frames ago.
        // Colour steps on one pixel add up modulo 128 in any order, so the Screen is the same.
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
        // PixelOffset from the whole pixels, the high words, kept in the slot; AddColourStep.
        "movw %c[positionX]+2(%%esi), %%bx\n\t"
        "cmpw %[width], %%bx\n\t"
        "jae 23f\n\t"
        "movw %c[positionY]+2(%%esi), %%ax\n\t"
        "cmpw %[height], %%ax\n\t"
        "jae 23f\n\t"
        "imulw %[width], %%ax, %%ax\n\t"
        "addw %%ax, %%bx\n\t"
        "movw %%bx, %%gs:(%%di)\n\t"
        "movb %%fs:(%%bx), %%al\n\t"
        "cmpb %[firstText], %%al\n\t"
        "jae 6f\n\t"
        "addb %c[colourStep](%%esi), %%al\n\t"
        "andb %[colourMask], %%al\n\t"
        "movb %%al, %%fs:(%%bx)\n"
        "6:\n\t"
        "addw %[slotEntry], %%di\n\t"
        "addl %[pairBytes], %%esi\n\t"
        "cmpl %[end], %%esi\n\t"
        "jne 0b\n\t"
        "jmp 9f\n"
        // Out of the way of the usual path: records not yet started, offsets to clamp, a leader
        // off the Screen.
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
        "25:\n\t"
        "decw %c[delay]+%c[recordBytes](%%esi)\n\t"
        "jmp 4b\n"
        "9:"
        : "+S"(record), "+D"(slotOffset)
        : [trailSegment] "m"(trailSegment), [end] "m"(end), [centreX] "m"(centre.X), [centreY] "m"(centre.Y),
          [positionX] "i"(offsetof(ChargeRecord, PositionX)), [positionY] "i"(offsetof(ChargeRecord, PositionY)),
          [velocityX] "i"(offsetof(ChargeRecord, VelocityX)), [velocityY] "i"(offsetof(ChargeRecord, VelocityY)),
          [offsetX] "i"(offsetof(ChargeRecord, OffsetX)), [offsetY] "i"(offsetof(ChargeRecord, OffsetY)),
          [colourStep] "i"(offsetof(ChargeRecord, ColourStep)), [strength] "i"(offsetof(ChargeRecord, Strength)),
          [delay] "i"(offsetof(ChargeRecord, StartDelay)), [recordBytes] "i"(sizeof(ChargeRecord)),
          [pairBytes] "i"(PairBytes), [slotEntry] "i"(sizeof(ScreenOffset)), [clamp] "i"(ClampLimit),
          [clampSpan] "i"(ClampSpan), [distanceShift] "i"(DistanceShift), [factorShift] "i"(FactorShift),
          [kickShift] "i"(KickShift), [width] "i"(ScreenWidth), [height] "i"(ScreenHeight), [noPixel] "i"(NoPixel),
          [firstText] "i"(FirstTextColour), [colourMask] "i"(FieldColourMask)
        : "eax", "ebx", "ecx", "edx", "cc", "memory");
}

}  // namespace vuv
