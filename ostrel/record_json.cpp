#include "ostrel/record_json.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <variant>

#include "vorn2proto/log.h"
#include "vorn2proto/try.h"

namespace ostrel::record_json {

namespace {

// The end-of-input texts differ by what was still open when the text stopped.
constexpr std::string_view EOF_VALUE = "EOF while parsing a value";
constexpr std::string_view EOF_OBJECT = "EOF while parsing an object";
constexpr std::string_view EOF_LIST = "EOF while parsing a list";
constexpr std::string_view EOF_STRING = "EOF while parsing a string";
constexpr std::string_view EXPECTED_VALUE = "expected value";
constexpr std::string_view INVALID_NUMBER = "invalid number";
constexpr std::string_view INVALID_ESCAPE = "invalid escape";
constexpr std::string_view TRAILING_CHARACTERS = "trailing characters";
constexpr std::string_view TRAILING_COMMA = "trailing comma";
constexpr std::string_view CONTROL_IN_STRING =
    "control character (\\u0000-\\u001F) found while parsing a string";

// ASCII digits only, whatever the locale. The 0 that `peek_or_null` gives at the end of the text
// is not a digit, so digit loops stop there without a bounds check of their own.
bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

std::optional<uint8_t> hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// `cp` must be a code point up to 0x10FFFF and not a surrogate; nothing is checked here,
// `parse_escape` sees to both. Each byte after the first carries six bits: 0x20AC becomes E2 82
// AC.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Length in bytes of the character at the start of `s`, or 0 when the bytes there are not
// well-formed UTF-8 or are cut short. `s` must not be empty, since the first byte is read
// unconditionally.
size_t utf8_char_length(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    // The bounds test is part of this check, so the second byte may be compared below only after
    // `cont(1)` has held.
    const auto cont = [&](size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    const uint8_t c = b(0);
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; bare
    // continuation bytes fall through to the final 0 as well.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
        if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // Below 0x90 the value would fit in three bytes, which makes it overlong.
        if (c == 0xF0 && b(1) < 0x90) return 0;
        // F4 90 would already be 0x110000, past the last code point 0x10FFFF.
        if (c == 0xF4 && b(1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

namespace {

// Empty text is valid. `n` is checked for 0 before the prefix is removed, otherwise a bad byte
// would keep the loop in place for ever.
bool is_valid_utf8(std::string_view s) {
    while (!s.empty()) {
        const size_t n = utf8_char_length(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

// The shortest text that reads back as the same double, laid out as a
// floating-point value is shown in messages: always with a fraction or an
// exponent (38400.0, 1e20, 1.5e-7).
std::string format_float(double v) {
    // These have no exponent in their text, so they must be dealt with before the search for 'e'
    // below.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    std::array<char, 64> buf{};
    // Without a precision argument `to_chars` gives the shortest digits that read back the same.
    // The scientific form always has an exponent, so digits and magnitude can be taken apart:
    // 38400 gives "3.84e+04".
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    std::string_view sci(buf.data(), res.ptr - buf.data());
    std::string sign;
    if (sci.starts_with('-')) {
        sign = "-";
        sci.remove_prefix(1);
    }
    const auto e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp = 0;
    // `from_chars` takes a minus sign but not a plus, so a '+' is stepped over while a '-' is left
    // in place.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
    const int length = static_cast<int>(digits.size());
    // For 38400 the digits are "384" and `exp` is 4, so `k` is 2 (two zeros to append) and `kk` is
    // 5 (five digits before the point).
    const int k = exp - length + 1;  // power of ten of the last digit
    const int kk = length + k;       // position of the decimal point
    std::string out = sign;
    // Whole numbers of up to 16 digits are written out: 1e15 has `kk` 16 and is shown in full,
    // 1e16 has 17 and keeps its exponent.
    if (k >= 0 && kk <= 16) {
        out += digits + std::string(k, '0') + ".0";
    } else if (kk > 0 && kk <= 16) {
        // The point falls inside the digits: 1234.5 has digits "12345" and `kk` 4, giving "1234"
        // and "5".
        out += digits.substr(0, kk) + "." + digits.substr(kk);
    } else if (kk > -5 && kk <= 0) {
        // Small values get up to four zeros after the point: 0.00015 has digits "15" and `kk` -3,
        // so three zeros. 1.5e-6 has `kk` -5 and goes to the exponent form.
        out += "0." + std::string(-kk, '0') + digits;
    } else if (length == 1) {
        // A single digit takes no point, so 1e20 does not become "1.e20".
        out += digits + "e" + std::to_string(kk - 1);
    } else {
        out += digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(kk - 1);
    }
    return out;
}

std::string invalid_type(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

}  // namespace

std::string Failure::display() const { return fmt::format("{} at line {} column {}", text, line, column); }

std::string debug_quote(std::string_view text) { return vorn2proto::log::debug_quoted(text); }

// A parsed number in the narrowest of three forms: unsigned for integers without a minus sign,
// signed only for integers below zero, double for the rest. `read_unsigned` relies on this to tell
// a negative or fractional value from a usable one.
struct Reader::Number {
    std::variant<uint64_t, int64_t, double> value;

    std::string describe() const {
        if (const auto* u = std::get_if<uint64_t>(&value)) return fmt::format("integer `{}`", *u);
        if (const auto* i = std::get_if<int64_t>(&value)) return fmt::format("integer `{}`", *i);
        return fmt::format("floating point `{}`", format_float(std::get<double>(value)));
    }
};

std::optional<uint8_t> Reader::peek() const {
    if (index_ >= text_.size()) return std::nullopt;
    return static_cast<uint8_t>(text_[index_]);
}

// A NUL byte in the text gives the same 0 as the end of the text. Where the two must be told
// apart, `peek` is asked instead.
uint8_t Reader::peek_or_null() const { return peek().value_or(0); }

std::optional<uint8_t> Reader::next() {
    auto c = peek();
    if (c) ++index_;
    return c;
}

// Gives the next significant byte without consuming it, so callers can decide by it and then `eat`
// it. Only the four JSON whitespace characters are skipped.
std::optional<uint8_t> Reader::skip_whitespace() {
    while (auto c = peek()) {
        if (*c != ' ' && *c != '\n' && *c != '\t' && *c != '\r') return c;
        eat();
    }
    return std::nullopt;
}

Failure Reader::at(std::string text, size_t index) const {
    Failure f{std::move(text), 1, 0};
    for (size_t i = 0; i < index && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++f.line;
            f.column = 0;
        } else {
            ++f.column;
        }
    }
    return f;
}

// Counts the byte that was peeked at as if it had been read, so the column points at the offending
// byte itself. At the end of the text there is no such byte, hence the cap.
Failure Reader::peek_error(std::string text) const {
    return at(std::move(text), std::min(text_.size(), index_ + 1));
}

Failure Reader::fix_position(Failure f) const {
    if (f.line != 0) return f;
    return error(std::move(f.text));
}

Parsed<uint16_t> Reader::decode_hex_escape() {
    if (index_ + 4 > text_.size()) {
        // Moving to the end places the failure where the text stops, not at the escape.
        index_ = text_.size();
        return std::unexpected(error(std::string(EOF_STRING)));
    }
    uint16_t n = 0;
    for (int k = 0; k < 4; ++k) {
        const auto v = hex_value(static_cast<uint8_t>(text_[index_]));
        // Eaten before the check, so the reported position takes in the bad digit.
        eat();
        if (!v) return std::unexpected(error(std::string(INVALID_ESCAPE)));
        n = static_cast<uint16_t>((n << 4) | *v);
    }
    return n;
}

// After the backslash; `out` null when the string is only skipped.
Parsed<void> Reader::parse_escape(std::string* out) {
    const auto c = next();
    if (!c) return std::unexpected(error(std::string(EOF_STRING)));
    static constexpr std::array<std::pair<char, char>, 8> SIMPLE{{{'"', '"'},
                                                                  {'\\', '\\'},
                                                                  {'/', '/'},
                                                                  {'b', '\b'},
                                                                  {'f', '\f'},
                                                                  {'n', '\n'},
                                                                  {'r', '\r'},
                                                                  {'t', '\t'}}};
    for (const auto& [escape, byte] : SIMPLE) {
        if (*c == static_cast<uint8_t>(escape)) {
            if (out) *out += byte;
            return {};
        }
    }
    if (*c != 'u') return std::unexpected(error(std::string(INVALID_ESCAPE)));
    const uint16_t n1 = TRY(decode_hex_escape());
    // For skipped text four hex digits are enough; surrogates are not paired up, and the second
    // half of a pair is met as an escape of its own.
    if (!out) return {};
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
    // Outside the range of first halves the value is a complete code point.
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        append_utf8(*out, n1);
        return {};
    }
    for (char expected : {'\\', 'u'}) {
        const auto p = peek();
        if (!p) return std::unexpected(error(std::string(EOF_STRING)));
        eat();
        if (*p != static_cast<uint8_t>(expected))
            return std::unexpected(error("unexpected end of hex escape"));
    }
    const uint16_t n2 = TRY(decode_hex_escape());
    if (n2 < 0xDC00 || n2 > 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
    // Each half carries ten bits above 0x10000. For D83D and DE00 that is 0x3D shifted to 0xF400,
    // plus 0x200, plus 0x10000, giving 0x1F600.
    append_utf8(*out, ((static_cast<uint32_t>(n1 - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000);
    return {};
}

// After the opening quote.
Parsed<std::string> Reader::parse_str() {
    std::string out;
    while (true) {
        const auto c = next();
        if (!c) return std::unexpected(error(std::string(EOF_STRING)));
        if (*c == '"') break;
        if (*c == '\\') {
            TRY(parse_escape(&out));
        } else if (*c < 0x20) {
            return std::unexpected(error(std::string(CONTROL_IN_STRING)));
        } else {
            out += static_cast<char>(*c);
        }
    }
    // Raw bytes are copied unchecked above, so the whole string is checked once here. Decoded
    // escapes are already well-formed.
    if (!is_valid_utf8(out)) return std::unexpected(error("invalid unicode code point"));
    return out;
}

// Finds the closing quote by the same escape and control character rules as `parse_str`, but keeps
// nothing and does not check the bytes for UTF-8.
Parsed<void> Reader::ignore_str() {
    while (true) {
        const auto c = next();
        if (!c) return std::unexpected(error(std::string(EOF_STRING)));
        if (*c == '"') return {};
        if (*c == '\\')
            TRY(parse_escape(nullptr));
        else if (*c < 0x20)
            return std::unexpected(error(std::string(CONTROL_IN_STRING)));
    }
}

// Matches the rest of `null`, `true` or `false` after the caller has eaten the first letter. What
// follows the word is left to the next read.
Parsed<void> Reader::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        const auto c = next();
        if (!c) return std::unexpected(error(std::string(EOF_VALUE)));
        if (*c != static_cast<uint8_t>(expected)) return std::unexpected(error("expected ident"));
    }
    return {};
}

// At the first digit (the minus sign, if any, already eaten).
Parsed<Reader::Number> Reader::parse_number(bool positive) {
    const size_t start = index_;
    const auto first = next();
    if (!first) return std::unexpected(error(std::string(EOF_VALUE)));
    if (*first == '0') {
        // JSON allows no leading zeros: "01" is refused, while "0" and "0.5" go on.
        if (is_digit(peek_or_null())) return std::unexpected(peek_error(std::string(INVALID_NUMBER)));
    } else if (is_digit(*first)) {
        while (is_digit(peek_or_null())) eat();
    } else {
        return std::unexpected(error(std::string(INVALID_NUMBER)));
    }
    bool integral = true;
    if (peek_or_null() == '.') {
        integral = false;
        eat();
        // At least one digit must follow the point. "5." at the end of the text is reported as cut
        // short, "5.x" as an invalid number.
        if (!is_digit(peek_or_null()))
            return std::unexpected(peek_error(std::string(peek() ? INVALID_NUMBER : EOF_VALUE)));
        while (is_digit(peek_or_null())) eat();
    }
    bool negative_exponent = false;
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
        integral = false;
        eat();
        if (peek_or_null() == '+' || peek_or_null() == '-') {
            negative_exponent = peek_or_null() == '-';
            eat();
        }
        const auto d = next();
        if (!d) return std::unexpected(error(std::string(EOF_VALUE)));
        if (!is_digit(*d)) return std::unexpected(error(std::string(INVALID_NUMBER)));
        while (is_digit(peek_or_null())) eat();
    }
    // The slice leaves out the minus sign, which is why the sign is applied separately below.
    const std::string_view digits = text_.substr(start, index_ - start);
    if (integral) {
        uint64_t u = 0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), u);
        if (r.ec == std::errc{}) {
            if (positive) return Number{u};
            // The limit is 2^63, the size of the lowest signed value. The unsigned subtraction
            // wraps, so 5 becomes 2^64 - 5, which converts to -5. "-0" and integers too large for
            // either type fall through and are read as doubles.
            if (u != 0 && u <= static_cast<uint64_t>(INT64_MAX) + 1)
                return Number{static_cast<int64_t>(0 - u)};
        }
    }
    double d = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
    // The same error code stands for too large and too small, and the sign of the exponent
    // decides: 1e-400 reads as 0, 1e400 is refused.
    if (r.ec == std::errc::result_out_of_range) {
        if (!negative_exponent) return std::unexpected(error("number out of range"));
        d = 0;
    }
    return Number{positive ? d : -d};
}

// Builds the message for a value of the wrong kind, such as "invalid type: integer `12`, expected
// a string". Scalars are consumed to be described, so a malformed one is reported as its own
// syntax failure instead. Brackets are named without being consumed.
Failure Reader::peek_invalid_type(std::string_view expected) {
    const uint8_t c = peek_or_null();
    // A lambda of its own, because `TRY` hands failures back as a `Parsed` result while the method
    // returns a plain `Failure`.
    auto describe = [&]() -> Parsed<std::string> {
        switch (c) {
            case 'n':
                eat();
                TRY(parse_ident("ull"));
                return "null";
            case 't':
                eat();
                TRY(parse_ident("rue"));
                return "boolean `true`";
            case 'f':
                eat();
                TRY(parse_ident("alse"));
                return "boolean `false`";
            case '-':
                eat();
                return TRY(parse_number(false)).describe();
            case '"':
                eat();
                return "string " + debug_quote(TRY(parse_str()));
            case '[':
                return "sequence";
            case '{':
                return "map";
            default:
                if (is_digit(c)) return TRY(parse_number(true)).describe();
                return std::unexpected(peek_error(std::string(EXPECTED_VALUE)));
        }
    };
    auto found = describe();
    if (!found) return found.error();
    return fix_position(Failure{invalid_type(*found, expected)});
}

Parsed<std::string> Reader::read_string() {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c != '"') return std::unexpected(peek_invalid_type("a string"));
    eat();
    return parse_str();
}

Parsed<bool> Reader::read_bool() {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c == 't' || *c == 'f') {
        eat();
        // `c` is a copy taken before the eating, so it still tells which word was begun.
        TRY(parse_ident(*c == 't' ? "rue" : "alse"));
        return *c == 't';
    }
    return std::unexpected(peek_invalid_type("a boolean"));
}

// Reads an integer from 0 to `max`; `type` is only used in messages. A minus sign is parsed rather
// than refused at once, so that the message can show the whole number.
Parsed<uint64_t> Reader::read_unsigned(uint64_t max, std::string_view type) {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c != '-' && !is_digit(*c)) return std::unexpected(peek_invalid_type(type));
    if (*c == '-') eat();
    const Number n = TRY(parse_number(*c != '-'));
    // Any fraction or exponent makes the number a double, so 1.0 is a wrong type even though its
    // value is whole. So are "-0" and integers above 64 bits.
    if (std::holds_alternative<double>(n.value))
        return std::unexpected(fix_position(Failure{invalid_type(n.describe(), type)}));
    const auto* u = std::get_if<uint64_t>(&n.value);
    // A negative integer is held as signed and gives no `u`; 300 with a `max` of 255 fails on the
    // second test. Both are wrong values, not wrong types.
    if (!u || *u > max)
        return std::unexpected(
            fix_position(Failure{fmt::format("invalid value: {}, expected {}", n.describe(), type)}));
    return *u;
}

Parsed<void> Reader::object_colon() {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_OBJECT)));
    if (*c != ':') return std::unexpected(peek_error("expected `:`"));
    eat();
    return {};
}

// Closes an array whose expected elements have been read.
Parsed<void> Reader::end_seq() {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_LIST)));
    if (*c == ']') {
        eat();
        return {};
    }
    if (*c == ',') {
        // The comma is eaten to see what follows: "[1,2,]" for two fields is a trailing comma,
        // "[1,2,3]" has trailing characters.
        eat();
        const auto after = skip_whitespace();
        return std::unexpected(peek_error(std::string(after == ']' ? TRAILING_COMMA : TRAILING_CHARACTERS)));
    }
    return std::unexpected(peek_error(std::string(TRAILING_CHARACTERS)));
}

// After a successful `visit_map` the cursor stands at the closing brace, which is left for this
// method to eat.
Parsed<void> Reader::end_map() {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_OBJECT)));
    if (*c == '}') {
        eat();
        return {};
    }
    return std::unexpected(peek_error(std::string(*c == ',' ? TRAILING_COMMA : TRAILING_CHARACTERS)));
}

// Reads a struct written as an array, with its fields in the order of `fields`. Every field must
// be there; the closing bracket and surplus elements are left to `end_seq`.
Parsed<void> Reader::visit_seq(std::string_view type, std::span<const std::string_view> fields,
                               const ReadPart& read_field) {
    for (size_t i = 0; i < fields.size(); ++i) {
        auto c = skip_whitespace();
        // The array ended early: "[1]" for two fields stops at `i` 1 with "invalid length 1". The
        // failure carries no position, `read_struct` adds it.
        if (c == ']')
            return std::unexpected(Failure{fmt::format(
                "invalid length {}, expected struct {} with {} elements", i, type, fields.size())});
        if (c == ',' && i > 0) {
            eat();
            c = skip_whitespace();
        } else if (c && i > 0) {
            return std::unexpected(peek_error("expected `,` or `]`"));
        } else if (!c) {
            return std::unexpected(peek_error(std::string(EOF_LIST)));
        }
        // Reached with a closing bracket only after a comma was eaten, as in "[1,]".
        if (c == ']') return std::unexpected(peek_error(std::string(TRAILING_COMMA)));
        if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
        TRY(read_field(i, *this));
    }
    return {};
}

// Reads a struct written as an object. Keys may come in any order, but each known field must
// appear exactly once; `read_field` gets the field's index in `fields`, not its place in the text.
Parsed<void> Reader::visit_map(std::span<const std::string_view> fields, const ReadPart& read_field) {
    std::vector<bool> seen(fields.size(), false);
    for (bool first = true;; first = false) {
        auto c = skip_whitespace();
        if (c == '}') break;
        if (c == ',' && !first) {
            eat();
            c = skip_whitespace();
        } else if (c && !first) {
            return std::unexpected(peek_error("expected `,` or `}`"));
        } else if (!c) {
            return std::unexpected(peek_error(std::string(EOF_OBJECT)));
        }
        if (c == '}') return std::unexpected(peek_error(std::string(TRAILING_COMMA)));
        if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
        if (*c != '"') return std::unexpected(peek_error("key must be a string"));
        eat();
        const std::string key = TRY(parse_str());
        const auto it = std::find(fields.begin(), fields.end(), key);
        // An unknown key is skipped with its value, and may be repeated, since only known fields
        // are tracked.
        if (it == fields.end()) {
            TRY(object_colon());
            TRY(ignore_value());
            continue;
        }
        const auto index = static_cast<size_t>(it - fields.begin());
        // Checked before the value is read, so `read_field` runs at most once per field.
        if (seen[index]) return std::unexpected(Failure{fmt::format("duplicate field `{}`", key)});
        seen[index] = true;
        TRY(object_colon());
        TRY(read_field(index, *this));
    }
    // The first absent field in the order of `fields` is the one named.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!seen[i]) return std::unexpected(Failure{fmt::format("missing field `{}`", fields[i])});
    return {};
}

Parsed<void> Reader::read_struct(std::string_view type, std::span<const std::string_view> fields,
                                 const ReadPart& read_field) {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c != '[' && *c != '{') return std::unexpected(peek_invalid_type(fmt::format("struct {}", type)));
    // The depth counter is shared with `read_enum` and bounds nested callbacks, which use the call
    // stack.
    if (--remaining_depth_ == 0) return std::unexpected(peek_error("recursion limit exceeded"));
    eat();
    // The outcome is held rather than passed through `TRY`, because the counter has to be restored
    // and the bracket closed on failure too.
    auto result = *c == '[' ? visit_seq(type, fields, read_field) : visit_map(fields, read_field);
    ++remaining_depth_;
    // The closing bracket is consumed even after a failure, so that a failure
    // without a place of its own is reported after it.
    auto closed = *c == '[' ? end_seq() : end_map();
    // The failure from inside wins over one from closing, which is often just a consequence of it.
    if (!result) return std::unexpected(fix_position(std::move(result).error()));
    return closed;
}

// Gives the index of the tag in `variants`; the comparison is exact.
Parsed<size_t> Reader::read_variant_tag(std::span<const std::string_view> variants) {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c != '"') return std::unexpected(peek_invalid_type("variant identifier"));
    eat();
    const std::string tag = TRY(parse_str());
    const auto it = std::find(variants.begin(), variants.end(), tag);
    if (it != variants.end()) return static_cast<size_t>(it - variants.begin());
    // Lists the choices as "`a`, `b` or `c`": the last one is joined with "or", the earlier ones
    // with commas.
    std::string expected;
    for (size_t i = 0; i < variants.size(); ++i) {
        if (i > 0) expected += i + 1 == variants.size() ? " or " : ", ";
        expected += fmt::format("`{}`", variants[i]);
    }
    return std::unexpected(error(fmt::format("unknown variant `{}`, expected {}", tag, expected)));
}

// Reads an enum written as an object with exactly one entry, the variant's tag and its payload.
// `read_payload` gets the index of the tag.
Parsed<void> Reader::read_enum(std::span<const std::string_view> variants, const ReadPart& read_payload) {
    const auto c = skip_whitespace();
    if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
    if (*c == '"') {
        // Read first so that an unknown tag is reported as such, ahead of the missing payload.
        TRY(read_variant_tag(variants));
        // A bare tag names a variant without its payload.
        return std::unexpected(Failure{invalid_type("unit variant", "newtype variant")});
    }
    if (*c != '{') return std::unexpected(peek_error(std::string(EXPECTED_VALUE)));
    if (--remaining_depth_ == 0) return std::unexpected(peek_error("recursion limit exceeded"));
    eat();
    // Run as a lambda so that an early return from `TRY` leaves only the lambda and the depth
    // counter is still restored below.
    auto payload = [&]() -> Parsed<void> {
        const size_t variant = TRY(read_variant_tag(variants));
        TRY(object_colon());
        return read_payload(variant, *this);
    }();
    ++remaining_depth_;
    TRY(std::move(payload));
    const auto after = skip_whitespace();
    if (!after) return std::unexpected(error(std::string(EOF_OBJECT)));
    // A comma is refused here as well, since a second entry would name a second variant.
    if (*after != '}') return std::unexpected(error(std::string(EXPECTED_VALUE)));
    eat();
    return {};
}

// Checks the form of a number as `parse_number` does but converts nothing, so 1e400 passes when
// skipped. A number cut short is reported as invalid, not as the end of the text.
Parsed<void> Reader::ignore_number() {
    const auto first = next().value_or(0);
    if (first == '0') {
        if (is_digit(peek_or_null())) return std::unexpected(peek_error(std::string(INVALID_NUMBER)));
    } else if (is_digit(first)) {
        while (is_digit(peek_or_null())) eat();
    } else {
        return std::unexpected(error(std::string(INVALID_NUMBER)));
    }
    if (peek_or_null() == '.') {
        eat();
        if (!is_digit(peek_or_null())) return std::unexpected(peek_error(std::string(INVALID_NUMBER)));
        while (is_digit(peek_or_null())) eat();
    }
    if (peek_or_null() == 'e' || peek_or_null() == 'E') {
        eat();
        if (peek_or_null() == '+' || peek_or_null() == '-') eat();
        if (!is_digit(next().value_or(0))) return std::unexpected(error(std::string(INVALID_NUMBER)));
        while (is_digit(peek_or_null())) eat();
    }
    return {};
}

// Skips one well-formed value of any kind. Nesting is tracked on a stack of
// its own, so deep nesting cannot exhaust the call stack.
Parsed<void> Reader::ignore_value() {
    // Holds the containers around the current one. The innermost is taken off into `frame` while
    // its next byte is judged and put back at the bottom of the loop if it goes on.
    std::vector<uint8_t> open;  // enclosing '[' and '{'
    while (true) {
        const auto c = skip_whitespace();
        if (!c) return std::unexpected(peek_error(std::string(EOF_VALUE)));
        std::optional<uint8_t> opened;
        switch (*c) {
            case 'n':
                eat();
                TRY(parse_ident("ull"));
                break;
            case 't':
                eat();
                TRY(parse_ident("rue"));
                break;
            case 'f':
                eat();
                TRY(parse_ident("alse"));
                break;
            case '-':
                eat();
                TRY(ignore_number());
                break;
            case '"':
                eat();
                TRY(ignore_str());
                break;
            case '[':
            case '{':
                eat();
                opened = *c;
                break;
            default:
                if (!is_digit(*c)) return std::unexpected(peek_error(std::string(EXPECTED_VALUE)));
                TRY(ignore_number());
        }
        // After a finished value a comma may follow; straight after an opening bracket it may not,
        // only a first element or the matching close.
        bool accept_comma = !opened;
        uint8_t frame = 0;
        if (opened) {
            frame = *opened;
        } else if (!open.empty()) {
            frame = open.back();
            open.pop_back();
        } else {
            // A scalar outside any container is the whole value.
            return {};
        }
        // Close every container that ends here; stop at a comma or at the
        // start of the next element.
        while (true) {
            const auto d = skip_whitespace();
            if (!d) return std::unexpected(peek_error(std::string(frame == '[' ? EOF_LIST : EOF_OBJECT)));
            if (*d == ',' && accept_comma) {
                eat();
                break;
            }
            const bool closes = (*d == ']' && frame == '[') || (*d == '}' && frame == '{');
            // After a finished value only a comma or the matching bracket will do. After an
            // opening bracket anything else is taken as the first element and checked by the next
            // round.
            if (!closes) {
                if (accept_comma)
                    return std::unexpected(
                        peek_error(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
                break;
            }
            eat();
            // The outermost container has closed. Otherwise the closed container counts as a
            // finished element of its parent: in "[1,{}]" the brace closes, `frame` becomes '['
            // and the last bracket ends the loop.
            if (open.empty()) return {};
            frame = open.back();
            open.pop_back();
            accept_comma = true;
        }
        // Inside an object the key and colon are consumed here, so the top of the loop always
        // stands before a value. After "{"a":1," a closing brace fails as a missing key.
        if (frame == '{') {
            const auto k = skip_whitespace();
            if (!k) return std::unexpected(peek_error(std::string(EOF_OBJECT)));
            if (*k != '"') return std::unexpected(peek_error("key must be a string"));
            eat();
            TRY(ignore_str());
            TRY(object_colon());
        }
        open.push_back(frame);
    }
}

// To be called after the outermost value: only whitespace may remain.
Parsed<void> Reader::end() {
    if (skip_whitespace()) return std::unexpected(peek_error(std::string(TRAILING_CHARACTERS)));
    return {};
}

}  // namespace ostrel::record_json
