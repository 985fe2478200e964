#include "message/message_text.hpp"

namespace vuv {
namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr char32_t FirstC1 = 0x80;
constexpr char32_t LastC1 = 0x9F;
constexpr std::string_view Cut = "...";
constexpr std::size_t ShownEachEnd = QuotedTextBytes / 2;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The lead bytes of UTF-8's longer characters: their range, length, the bits they carry and
// the smallest code point a character of that length may hold (below it is an overlong form).
struct LeadByte {
    unsigned char First;
    unsigned char Last;
    std::size_t Length;
    unsigned char Bits;
    char32_t Lowest;
};
constexpr LeadByte LeadBytes[] = {
    {0xC2, 0xDF, 2, 0x1F, 0x80}, {0xE0, 0xEF, 3, 0x0F, 0x800}, {0xF0, 0xF4, 4, 0x07, 0x10000}};
constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char32_t FirstSurrogate = 0xD800;
constexpr char32_t LastSurrogate = 0xDFFF;

// The length of the valid UTF-8 character at the start of text (no overlong form, no
// surrogate, nothing past U+10FFFF), with its code point; 0 when the first byte starts none.
std::size_t CharacterAt(std::string_view text, char32_t& point) {
    const auto lead = static_cast<unsigned char>(text[0]);
    for (const LeadByte& form : LeadBytes) {
        if (lead < form.First || lead > form.Last) continue;
        if (text.size() < form.Length) return 0;
        point = lead & form.Bits;
        for (std::size_t i = 1; i < form.Length; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (!IsContinuation(byte)) return 0;
            point = (point << 6) | (byte & 0x3F);
        }
        const bool surrogate = point >= FirstSurrogate && point <= LastSurrogate;
        return point < form.Lowest || point > LastCodePoint || surrogate ? 0 : form.Length;
    }
    return 0;
}

void AppendHex(std::string& out, unsigned char byte) {
    out += "\\x";
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t point = 0;
            const std::size_t length = CharacterAt(text.substr(i), point);
            if (length == 0 || (point >= FirstC1 && point <= LastC1)) {
                // A C1 control shows both its bytes; a stray byte only itself.
                for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
                    AppendHex(out, static_cast<unsigned char>(text[i + k]));
                }
                i += length == 0 ? 1 : length;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        if (c == '\'' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < FirstPrintable || byte == Delete) {
            AppendHex(out, byte);
        } else {
            out += c;
        }
        ++i;
    }
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    if (text.size() <= QuotedTextBytes) {
        AppendEscaped(quoted, text);
    } else {
        // Cut between characters, not inside one.
        std::size_t headEnd = ShownEachEnd;
        while (headEnd > 0 && IsContinuation(static_cast<unsigned char>(text[headEnd]))) --headEnd;
        std::size_t tailStart = text.size() - ShownEachEnd;
        while (tailStart < text.size() && IsContinuation(static_cast<unsigned char>(text[tailStart]))) ++tailStart;
        AppendEscaped(quoted, text.substr(0, headEnd));
        quoted += Cut;
        AppendEscaped(quoted, text.substr(tailStart));
    }
    return quoted + "'";
}

}  // namespace vuv
