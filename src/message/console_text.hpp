#pragma once
// The exit line as a Linux console shows it: code page 437 bytes turned into UTF-8.

#include <cstdint>
#include <span>
#include <string>

namespace vuv {

// Printable ASCII stays as it is and FEh becomes U+25A0 (the small filled square);
// any other byte becomes U+FFFD, since the intro prints nothing else.
std::string Cp437ToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace vuv
