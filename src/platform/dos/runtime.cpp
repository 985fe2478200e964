// What g++ calls even in a freestanding build: the memory functions and a few C++ ABI entries.
// Compiled with -fno-builtin and -fno-tree-loop-distribute-patterns, so these loops stay loops.

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos_calls.hpp"

extern "C" {

void* memset(void* destination, int value, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(destination);
    while (count-- != 0) *d++ = static_cast<std::uint8_t>(value);
    return destination;
}

void* memcpy(void* destination, const void* source, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    while (count-- != 0) *d++ = *s++;
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    if (d < s) return memcpy(destination, source, count);
    while (count-- != 0) d[count] = s[count];
    return destination;
}

int memcmp(const void* a, const void* b, std::size_t count) {
    const auto* x = static_cast<const std::uint8_t*>(a);
    const auto* y = static_cast<const std::uint8_t*>(b);
    for (std::size_t i = 0; i < count; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// A call through an interface's pure entry is a bug; stop rather than run on.
void __cxa_pure_virtual() { vuv::dos::ExitProcess(255); }

}  // extern "C"
