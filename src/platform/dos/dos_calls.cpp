/*
 * Wraps each DOS or video BIOS call in inline assembly: the function number goes in AH, and
 * results come back in registers or the carry flag. Near pointers go out as offsets in the
 * program's own DS; the two calls that take a FarPointer change DS only around the interrupt.
 */
#include "platform/dos/dos_calls.hpp"

namespace vuv::dos {
namespace {

std::uint16_t Length(const char* text) {
    std::uint16_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // namespace

FarPointer GetVector(std::uint8_t vector) {
    std::uint16_t segment;
    std::uint16_t offset;
    // DOS returns the vector in ES:BX, so ES is copied out and then restored for the compiled
    // code, which relies on it.
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w0\n\tpopw %%es"
                 : "=&r"(segment), "=b"(offset)
                 : "a"(std::uint16_t(0x3500 | vector))
                 : "memory");
    return {offset, segment};
}

void SetVector(std::uint8_t vector, FarPointer routine) {
    asm volatile("pushw %%ds\n\tmovw %w2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(std::uint16_t(0x2500 | vector)), "d"(routine.Offset), "r"(routine.Segment)
                 : "memory");
}

// Some BIOSes return a value in AX and are not careful with the other registers.
void SetVideoMode(std::uint8_t mode) {
    std::uint32_t ax = mode;
    // EBP may be the frame pointer and can't be listed as a clobber, so it is saved by hand.
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
}

std::uint8_t GetVideoMode() {
    std::uint32_t ax = 0x0F00;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    // AL holds the mode and AH the column count: 5003h gives mode 03h.
    return static_cast<std::uint8_t>(ax);
}

void PrintDollarString(const char* text) {
    asm volatile("int $0x21" : : "a"(std::uint16_t(0x0900)), "d"(NearOffset(text)) : "memory");
}

bool CreateFile(const char* path, std::uint16_t& handle) {
    bool failed;
    std::uint16_t ax = 0x3C00;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "c"(std::uint16_t(0)), "d"(NearOffset(path)) : "memory");
    // On failure this is DOS's error code, not a handle, so use it only when the result is true.
    handle = ax;
    return !failed;
}

bool WriteFile(std::uint16_t handle, FarPointer bytes, std::uint16_t count) {
    bool failed;
    std::uint16_t ax = 0x4000;
    asm volatile("pushw %%ds\n\tmovw %w5, %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "=@ccc"(failed)
                 : "b"(handle), "c"(count), "d"(bytes.Offset), "r"(bytes.Segment)
                 : "memory");
    // A full disk leaves carry clear but returns a smaller count in AX, so both are checked.
    return !failed && ax == count;
}

bool CloseFile(std::uint16_t handle) {
    bool failed;
    std::uint16_t ax = 0x3E00;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "b"(handle) : "memory");
    return !failed;
}

void DeleteFile(const char* path) {
    std::uint16_t ax = 0x4100;
    asm volatile("int $0x21" : "+a"(ax) : "d"(NearOffset(path)) : "memory", "cc");
}

void ExitProcess(std::uint8_t code) {
    asm volatile("int $0x21" : : "a"(std::uint16_t(0x4C00 | code)) : "memory");
    __builtin_unreachable();
}

void WriteOut(std::uint16_t handle, const char* text) {
    WriteFile(handle, {NearOffset(text), DataSegment()}, Length(text));
}

}  // namespace vuv::dos
