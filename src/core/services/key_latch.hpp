#pragma once
// The one-byte latch between the key handler and the frame loop.

#include <cstdint>

namespace vuv {

inline constexpr std::uint8_t KeyEsc = 0x01;    // set-1 make code of Esc
inline constexpr std::uint8_t KeySpace = 0x39;  // set-1 make code of Space

// Holds the make code of the latest key press, or 0. The key handler may run on another
// thread than the frame loop, so every access is one indivisible byte load or store; the
// compiler builtins give that without <atomic>, which a freestanding build lacks.
class KeyLatch {
public:
    std::uint8_t Read() const { return __atomic_load_n(&code_, __ATOMIC_ACQUIRE); }
    void Store(std::uint8_t code) { __atomic_store_n(&code_, code, __ATOMIC_RELEASE); }

private:
    std::uint8_t code_ = 0;
};

// One byte from the keyboard: a make code (bit 7 clear) replaces whatever the latch holds;
// break codes, prefix bytes (E0h, E1h) and controller replies are ignored.
constexpr bool IsMakeCode(std::uint8_t portByte) { return (portByte & 0x80u) == 0; }

inline void KeyHandler(KeyLatch& latch, std::uint8_t portByte) {
    if (IsMakeCode(portByte)) latch.Store(portByte);
}

}  // namespace vuv
