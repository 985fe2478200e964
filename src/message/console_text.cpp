/*
 * Each input byte yields exactly one character, in order.
 */
#include "message/console_text.hpp"

namespace vuv {

std::string Cp437ToUtf8(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Both substitutes take three bytes in UTF-8, so the spare four cover two.
    text.reserve(bytes.size() + 4);
    for (const std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            text.push_back(static_cast<char>(b));
        } else if (b == 0xFE) {
            text += "\u25A0";
        } else {
            text += "\uFFFD";
        }
    }
    return text;
}

}  // namespace vuv
