// The text and argument helpers beneath the connection: reading a text
// argument, unsigned numbers with the messages users see, the escaping that
// shows any byte string as readable text, the reverse of the stored form of
// a network's encryption key, and bytes read leniently as UTF-8. They
// know nothing of the connection, so that it and the profile store can use
// them while the command helpers in util build on the connection.
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/args.h"

namespace ostrel::util {

// A text argument that the command line left out and that has no default.
class ArgNotFound {
public:
    explicit ArgNotFound(std::string id) : id_(std::move(id)) {}
    const std::string& id() const { return id_; }
    std::string message() const;  // "arg {} not found"
    std::vector<std::string> causes() const { return {}; }

private:
    std::string id_;
};

// The argument's text (given, else its default), or ArgNotFound with the id.
std::expected<std::string, ArgNotFound> arg_value(const cli::ArgMatches& args, std::string_view id);

// An integer option or file value that does not parse, with the texts users see.
class ParseIntError {
public:
    enum class Kind { Empty, InvalidDigit, PosOverflow };
    explicit ParseIntError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    // "cannot parse integer from empty string", "invalid digit found in
    // string" or "number too large to fit in target type".
    std::string message() const;
    std::vector<std::string> causes() const { return {}; }

private:
    Kind kind_;
};

// An unsigned number: an optional "+" and one or more digits of the base
// (2 to 16, letters in either case), nothing else, within the type's width.
template <std::unsigned_integral T>
std::expected<T, ParseIntError> parse_unsigned(std::string_view text, unsigned base = 10) {
    if (text.empty()) return std::unexpected(ParseIntError(ParseIntError::Kind::Empty));
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::unexpected(ParseIntError(ParseIntError::Kind::InvalidDigit));
    T value = 0;
    for (const char c : text) {
        const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                               : c >= 'a' && c <= 'z' ? unsigned(c - 'a' + 10)
                               : c >= 'A' && c <= 'Z' ? unsigned(c - 'A' + 10)
                                                      : base;
        if (digit >= base) return std::unexpected(ParseIntError(ParseIntError::Kind::InvalidDigit));
        if (value > (std::numeric_limits<T>::max() - digit) / base)
            return std::unexpected(ParseIntError(ParseIntError::Kind::PosOverflow));
        value = static_cast<T>(value * base + digit);
    }
    return value;
}

// Bytes as text, to be shown: printable ASCII and valid UTF-8 characters as
// they are, a backslash doubled, \0 \t \n \r, C1 controls and the line and
// paragraph separators as \u{...}, and every other byte as \xHH (upper case).
// A stored key keeps its characters whole (vorn2proto::text's storage form).
std::string escape_bytes(std::span<const uint8_t> bytes);

// The reverse of the storage form: \0 \t \n \r \\ and \x with two hexadecimal digits give the
// byte they name; any other backslash, and a broken \x escape up to the
// character that broke it, stay as written.
std::vector<uint8_t> unescape_bytes(std::string_view text);

// Bytes read as UTF-8 text, each invalid sequence (its longest start that
// could still have become a character) replaced by U+FFFD.
std::string lossy_utf8(std::span<const uint8_t> bytes);

// A node's text (firmware and script information) as the output shows it:
// unchanged but for C1 controls and the line and paragraph separators, which
// read \u{...} as in escape_bytes, so that none acts on a terminal or breaks
// a line. Bytes that are not UTF-8 stay as they are.
std::string escape_unshowable(std::string_view text);

}  // namespace ostrel::util
