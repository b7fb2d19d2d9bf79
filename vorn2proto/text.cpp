/*
 * Turns raw bytes into printable text and finds where UTF-8 characters begin and end. Both public
 * escapers run the same loop, which tries decode_utf8_char at a byte of 0x80 or above and
 * otherwise works byte by byte; they differ in whether a C1 control or line separator is rewritten
 * or kept whole. No state is held between calls.
 */
#include "vorn2proto/text.h"

#include <fmt/format.h>

namespace vorn2proto::text {
namespace {

bool is_continuation(uint8_t b) { return (b & 0xc0) == 0x80; }

void escape_byte(std::string& out, uint8_t b) {
    switch (b) {
        case 0x00:
            out += "\\0";
            break;
        case 0x09:
            out += "\\t";
            break;
        case 0x0a:
            out += "\\n";
            break;
        case 0x0d:
            out += "\\r";
            break;
        case 0x5c:
            out += "\\\\";
            break;
        default:
            out += fmt::format("\\x{:02X}", b);
    }
}

// The range starts at 0x21, so a space is not plain and comes out as \x20; 0x5c is left out so
// that a backslash gets doubled.
bool is_plain_ascii(uint8_t b) { return b >= 0x21 && b <= 0x7e && b != 0x5c; }

enum class Form { Shown, Stored };

std::string escape(std::span<const uint8_t> bytes, Form form) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        if (b >= 0x80) {
            if (const auto c = decode_utf8_char(bytes.subspan(i))) {
                if (form == Form::Shown && is_unshowable(c->code_point))
                    out += unicode_escape(c->code_point);
                else
                    out.append(reinterpret_cast<const char*>(&bytes[i]), c->length);
                // A valid character is consumed whole. A byte that starts none falls through
                // below, becomes one \xHH, and decoding tries again at the next byte.
                i += c->length;
                continue;
            }
        }
        if (is_plain_ascii(b))
            out += static_cast<char>(b);
        else
            escape_byte(out, b);
        ++i;
    }
    return out;
}

}  // namespace

std::optional<Utf8Char> decode_utf8_char(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    const uint8_t lead = bytes[0];
    std::size_t len = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        return Utf8Char{lead, 1};
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        len = 2, min = 0x80, cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        len = 3, min = 0x800, cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        len = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (bytes.size() < len) return std::nullopt;
    // For E2 82 AC, cp starts at 2, becomes 0x82 and ends as 0x20AC.
    for (std::size_t i = 1; i < len; ++i) {
        if (!is_continuation(bytes[i])) return std::nullopt;
        cp = (cp << 6) | (bytes[i] & 0x3f);
    }
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    // min catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes must
    // reach. F4 90 80 80 gives 0x110000 and fails the upper bound.
    if (cp < min || cp > 0x10ffff || surrogate) return std::nullopt;
    return Utf8Char{cp, len};
}

std::size_t utf8_char_length(std::span<const uint8_t> bytes) {
    const auto c = decode_utf8_char(bytes);
    // An ASCII character also gives 0, so a nonzero result means a multi-byte character.
    return c && c->code_point >= 0x80 ? c->length : 0;
}

bool is_unshowable(uint32_t code_point) {
    return (code_point >= 0x80 && code_point <= 0x9f) || code_point == 0x2028 || code_point == 0x2029;
}

std::string unicode_escape(uint32_t code_point) { return fmt::format("\\u{{{:x}}}", code_point); }

std::string escape_bytes(std::span<const uint8_t> bytes) { return escape(bytes, Form::Shown); }

std::string escape_bytes_for_storage(std::span<const uint8_t> bytes) { return escape(bytes, Form::Stored); }

}  // namespace vorn2proto::text
