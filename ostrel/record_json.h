// The strict JSON reader behind the stored profile and network records. It
// reads one record straight from the text, field by field, and on the first
// violation gives the exact message a user sees under "parse/render error"
// with the line and column where reading stopped. Records are read from an
// object (keys in any order, unknown keys skipped, every field exactly once)
// or from an array of the field values in declared order; a link is an
// object with one variant tag. Also the debug quoting of texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::record_json {

// A reading failure: the message and, once known, where reading stopped.
struct Failure {
    std::string text;
    size_t line = 0;  // 0: not positioned yet
    size_t column = 0;

    // The message followed by " at line L column C".
    std::string display() const;
};

template <class T>
using Parsed = std::expected<T, Failure>;

class Reader {
  public:
    // Reads field `index` of a record (or the payload of variant `index`) from the reader.
    using ReadPart = std::function<Parsed<void>(size_t index, Reader&)>;

    explicit Reader(std::string_view text) : text_(text) {}

    Parsed<std::string> read_string();
    Parsed<bool> read_bool();
    // An integer in 0..max; `type` names the field's type in messages ("u8").
    Parsed<uint64_t> read_unsigned(uint64_t max, std::string_view type);
    // A record named `type` with the given fields in declared order.
    Parsed<void> read_struct(std::string_view type, std::span<const std::string_view> fields,
                             const ReadPart& read_field);
    // An externally tagged choice whose variants each carry one payload.
    Parsed<void> read_enum(std::span<const std::string_view> variants, const ReadPart& read_payload);
    // Only whitespace may follow the value.
    Parsed<void> end();

  private:
    struct Number;

    std::optional<uint8_t> peek() const;
    uint8_t peek_or_null() const;
    std::optional<uint8_t> next();
    void eat() { ++index_; }
    std::optional<uint8_t> skip_whitespace();

    Failure at(std::string text, size_t index) const;
    Failure error(std::string text) const { return at(std::move(text), index_); }
    Failure peek_error(std::string text) const;
    Failure fix_position(Failure f) const;

    Parsed<std::string> parse_str();
    Parsed<void> ignore_str();
    Parsed<void> parse_escape(std::string* out);
    Parsed<uint16_t> decode_hex_escape();
    Parsed<void> parse_ident(std::string_view rest);
    Parsed<Number> parse_number(bool positive);
    Failure peek_invalid_type(std::string_view expected);
    Parsed<void> ignore_value();
    Parsed<void> ignore_number();
    Parsed<void> object_colon();
    Parsed<void> end_seq();
    Parsed<void> end_map();
    Parsed<void> visit_seq(std::string_view type, std::span<const std::string_view> fields,
                           const ReadPart& read_field);
    Parsed<void> visit_map(std::span<const std::string_view> fields, const ReadPart& read_field);
    Parsed<size_t> read_variant_tag(std::span<const std::string_view> variants);

    std::string_view text_;
    size_t index_ = 0;
    int remaining_depth_ = 128;
};

// Length of the well-formed UTF-8 character at the start of `s` (not empty), or 0.
size_t utf8_char_length(std::string_view s);

// A text in double quotes with backslash escapes, as debug forms print it.
std::string debug_quote(std::string_view text);

}  // namespace ostrel::record_json
