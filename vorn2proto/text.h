// Bytes shown as text, for error values, log records and stored keys alike.
// Text from outside (a node, a module, a USB descriptor, a file) is shown
// only through these escapes, so that nothing in it can act on the terminal
// or split a log record: no control character, C0 or C1, and no line break
// of any kind reaches the output as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn2proto::text {

// One UTF-8 character: its code point and its length in bytes.
struct Utf8Char {
    uint32_t code_point;
    std::size_t length;
};

// The valid UTF-8 character that starts at bytes[0], or none (a stray
// continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF or a sequence cut short).
std::optional<Utf8Char> decode_utf8_char(std::span<const uint8_t> bytes);

// The length of that character, or 0 when none starts there.
std::size_t utf8_char_length(std::span<const uint8_t> bytes);

// Whether a character beyond ASCII must be escaped when shown: a C1 control
// (U+0080 to U+009F, the next-line character U+0085 among them) or the line
// and paragraph separators U+2028 and U+2029.
bool is_unshowable(uint32_t code_point);

// The escape of such a character: "\u{9b}", "\u{2028}".
std::string unicode_escape(uint32_t code_point);

// Bytes as text, to be shown: printable ASCII and valid UTF-8 characters as
// they are, a backslash doubled, \0 \t \n \r, C1 controls and the line and
// paragraph separators as \u{...} (lower-case hex), and every other byte as
// \xHH (upper case).
std::string escape_bytes(std::span<const uint8_t> bytes);

// The stored form of a key's bytes: as escape_bytes, except that every valid
// UTF-8 character stays whole, so that unescaping gives back exactly the
// bytes (the stored form predates the \u{...} escapes and must read the same).
std::string escape_bytes_for_storage(std::span<const uint8_t> bytes);

}  // namespace vorn2proto::text
