#pragma once
// The PC's I/O ports, the interrupt flag and memory outside the data segment, for real mode.
// GS is the scratch segment register of the far accesses; FS belongs to the Screen.

#include <cstdint>

namespace vuv::dos {

inline std::uint8_t InPort(std::uint16_t port) {
    std::uint8_t value;
    asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void OutPort(std::uint16_t port, std::uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

// Reads the port Times times and forgets the values: a pause of so many bus cycles, unrolled,
// since at 386 speed the loop around each read would cost more than the read.
template <int Times>
void ReadPortTimes(std::uint16_t port) {
    asm volatile(".rept %c[times]\n\tinb %w[port], %%al\n\t.endr" : : [times] "i"(Times), [port] "d"(port) : "eax");
}

inline void DisableInterrupts() { asm volatile("cli" : : : "memory"); }
inline void EnableInterrupts() { asm volatile("sti" : : : "memory"); }

// A real-mode address as an interrupt vector stores it: offset, then segment.
struct FarPointer {
    std::uint16_t Offset;
    std::uint16_t Segment;
};

inline std::uint16_t CodeSegment() {
    std::uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

inline std::uint16_t DataSegment() {
    std::uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

inline std::uint8_t ReadFarByte(std::uint16_t segment, std::uint16_t offset) {
    std::uint8_t value;
    asm volatile("movw %w1, %%gs\n\tmovb %%gs:(%2), %0" : "=q"(value) : "r"(segment), "r"(std::uint32_t{offset}));
    return value;
}

inline void WriteFarByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
    asm volatile("movw %w0, %%gs\n\tmovb %2, %%gs:(%1)" : : "r"(segment), "r"(std::uint32_t{offset}), "q"(value));
}

inline std::uint16_t ReadFarWord(std::uint16_t segment, std::uint16_t offset) {
    std::uint16_t value;
    asm volatile("movw %w1, %%gs\n\tmovw %%gs:(%2), %0" : "=r"(value) : "r"(segment), "r"(std::uint32_t{offset}));
    return value;
}

// The BIOS's count of timer ticks since midnight (0040:006Ch), 18.2 a second: the system
// timer's interrupts, as long as the routine in place chains to the BIOS's. Read until two
// reads agree, since a tick may carry between the bytes of one.
inline std::uint32_t BiosTicks() {
    constexpr std::uint16_t BiosDataSegment = 0x40;
    constexpr std::uint16_t BiosTickCount = 0x6C;
    const auto read = [] {
        std::uint32_t ticks = 0;
        for (int i = 3; i >= 0; --i) {
            ticks = (ticks << 8) | ReadFarByte(BiosDataSegment, static_cast<std::uint16_t>(BiosTickCount + i));
        }
        return ticks;
    };
    std::uint32_t ticks = read();
    for (std::uint32_t again = read(); again != ticks; again = read()) ticks = again;
    return ticks;
}

// The segment of an object in the linker script's .far section (16-byte aligned): its address
// counts from DS's base, past the data segment's 64 KiB; its bytes are at offset 0 there.
inline std::uint16_t FarSegmentOf(const void* farObject) {
    return static_cast<std::uint16_t>(DataSegment() + (reinterpret_cast<std::uintptr_t>(farObject) >> 4));
}

// The offset of a near object or function inside its segment.
template <typename T>
std::uint16_t NearOffset(T* object) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace vuv::dos

namespace vuv::dos {

// Copies bytes between two segments, each from offset 0.
inline void CopyFarBytes(std::uint16_t toSegment, std::uint16_t fromSegment, std::uint16_t count) {
    std::uint32_t si = 0;
    std::uint32_t di = 0;
    std::uint32_t cx = count;
    asm volatile(
        "pushw %%ds\n\tpushw %%es\n\t"
        "movw %w3, %%es\n\tmovw %w4, %%ds\n\t"
        "rep movsb\n\t"
        "popw %%es\n\tpopw %%ds"
        : "+S"(si), "+D"(di), "+c"(cx)
        : "r"(toSegment), "r"(fromSegment)
        : "memory");
}

}  // namespace vuv::dos
