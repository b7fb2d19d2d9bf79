// Bytes shown as text, for error values and stored keys alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vorn2proto::text {

// The length of the valid UTF-8 character that starts at bytes[0], or 0 when
// none does (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF or a sequence cut short).
std::size_t utf8_char_length(std::span<const uint8_t> bytes);

// Bytes as text: printable ASCII and valid UTF-8 characters as they are, a
// backslash doubled, \0 \t \n \r, and every other byte as \xHH (upper case).
std::string escape_bytes(std::span<const uint8_t> bytes);

}  // namespace vorn2proto::text
