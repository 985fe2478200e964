// A 64-bit division: in 16-bit code g++ calls __udivdi3, which no library supplies there. The
// freestanding check must refuse this file.
#include <cstdint>

std::uint64_t Quotient(std::uint64_t a, std::uint64_t b) { return a / b; }
