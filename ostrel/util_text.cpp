/*
 * Converts between raw bytes and readable text and words the argument and number errors. The
 * scanning loops share one pattern: an index moves on by at least one byte a turn, so malformed
 * input is copied or replaced and reading goes on instead of failing. The UTF-8 decoding itself
 * comes from vorn2proto::text; what is done here is deciding how far to step when it finds no
 * valid character.
 */
#include "ostrel/util_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "vorn2proto/text.h"

namespace ostrel::util {

std::string ArgNotFound::message() const { return fmt::format("arg {} not found", id_); }

std::expected<std::string, ArgNotFound> arg_value(const cli::ArgMatches& args, std::string_view id) {
    if (auto value = args.get_one(id)) return std::move(*value);
    return std::unexpected(ArgNotFound(std::string(id)));
}

std::string ParseIntError::message() const {
    switch (kind_) {
        case Kind::Empty: return "cannot parse integer from empty string";
        case Kind::InvalidDigit: return "invalid digit found in string";
        case Kind::PosOverflow: return "number too large to fit in target type";
    }
    // The cases above return for the three named kinds, so this serves just a value outside the
    // enum.
    return {};
}

namespace {

// Continuation bytes have the bit form 10xxxxxx, which the mask 0xc0 isolates.
bool is_continuation(uint8_t b) { return (b & 0xc0) == 0x80; }

// A result of -1 means "not a digit", which keeps it apart from the valid digit 0.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escape_bytes(std::span<const uint8_t> bytes) { return vorn2proto::text::escape_bytes(bytes); }

std::vector<uint8_t> unescape_bytes(std::string_view text) {
    std::vector<uint8_t> out;
    // The output can't outgrow the text: an escape shrinks to one byte and the rest is copied one
    // for one.
    out.reserve(text.size());
    auto put = [&](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };
    for (std::size_t i = 0; i < text.size();) {
        // A backslash that ends the text has nothing to escape and is kept as an ordinary byte.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(static_cast<uint8_t>(text[i++]));
            continue;
        }
        switch (text[i + 1]) {
            case '0': out.push_back(0x00); i += 2; continue;
            case 't': out.push_back('\t'); i += 2; continue;
            case 'n': out.push_back('\n'); i += 2; continue;
            case 'r': out.push_back('\r'); i += 2; continue;
            case '\\': out.push_back('\\'); i += 2; continue;
            case 'x': break;
            // Both characters are copied at once, so the second isn't read again as the start of
            // something else.
            default: put(text.substr(i, 2)); i += 2; continue;
        }
        // Running out of text counts as a missing digit, and lo is tried just when hi was valid,
        // so lo >= 0 means that both digits are there. \x4F then gives 4 * 16 + 15 = 79.
        const int hi = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        const int lo = hi >= 0 && i + 3 < text.size() ? hex_digit(text[i + 3]) : -1;
        if (lo >= 0) {
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 4;
        } else {
            // The character that broke the escape is copied with it: \xg1 copies three characters
            // and goes on at 1, \x4g copies four. The minimum covers text that ends inside the
            // escape.
            const std::size_t len = std::min(text.size() - i, hi >= 0 ? std::size_t{4} : std::size_t{3});
            put(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

namespace {

// How many bytes from bytes[0] on could still begin a valid character: at
// least 1, so that a broken sequence is replaced once and reading goes on.
std::size_t invalid_utf8_prefix(std::span<const uint8_t> bytes) {
    // The span must not be empty; lossy_utf8 calls this with at least one byte left.
    const uint8_t lead = bytes[0];
    std::size_t len = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xbf;
    // The bounds low and high apply to the second byte alone. They shut out overlong forms (after
    // E0 and F0), surrogates (after ED) and code points beyond U+10FFFF (after F4). Other leads,
    // such as C0 or a stray continuation byte, can't begin a character and count as 1.
    if (lead >= 0xc2 && lead <= 0xdf) len = 2;
    else if (lead >= 0xe0 && lead <= 0xef) len = 3, low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
    else if (lead >= 0xf0 && lead <= 0xf4) len = 4, low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
    else return 1;
    std::size_t n = 1;
    // For E2 82 41 the byte 82 fits and 41 doesn't, so n is 2: one replacement character stands
    // for both bytes and reading resumes at 41, the letter A.
    for (; n < len && n < bytes.size(); ++n) {
        const uint8_t b = bytes[n];
        if (n == 1 ? (b < low || b > high) : !is_continuation(b)) break;
    }
    return n;
}

}  // namespace

std::string lossy_utf8(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (bytes[i] < 0x80) {
            out.push_back(char(bytes[i++]));
        } else if (const auto len = vorn2proto::text::utf8_char_length(bytes.subspan(i))) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
            i += len;
        } else {
            // U+FFFD in UTF-8. Its three bytes may replace a single one, so the result can grow
            // past the reserved size.
            out += "\xEF\xBF\xBD";
            i += invalid_utf8_prefix(bytes.subspan(i));
        }
    }
    return out;
}

std::string escape_unshowable(std::string_view text) {
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = vorn2proto::text::decode_utf8_char(bytes.subspan(i));
        // Where no character decodes, one byte is copied as it is and decoding is tried again at
        // the next.
        const std::size_t len = c ? c->length : 1;
        if (c && vorn2proto::text::is_unshowable(c->code_point))
            out += vorn2proto::text::unicode_escape(c->code_point);
        else
            out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace ostrel::util
