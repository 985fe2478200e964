/*
 * Copies a text byte by byte between quotes, turning control bytes into visible escapes; bytes
 * from 0x80 up pass unchanged.
 */
#include "app/message_text.hpp"

namespace vuv {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;

}  // namespace

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    for (const char c : text) {
        // A plain char may be signed; without the cast, bytes from 0x80 up would compare below
        // 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (byte < FirstPrintable || byte == Delete) {
            quoted += "\\x";
            // Byte 0x1B becomes \x1b: the shift gives 1, the mask 11, the index of 'b'.
            quoted += HexDigits[byte >> 4];
            quoted += HexDigits[byte & 0x0F];
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

}  // namespace vuv
