#include "ostrel/util.h"

#include <fmt/format.h>

#include <algorithm>

namespace ostrel::util {

using vorn2proto::vorn2::DataType;

std::string Error::message() const {
    struct Describe {
        std::string operator()(const NotFound& e) const { return fmt::format("arg {} not found", e.id); }
    };
    return std::visit(Describe{}, value_);
}

std::expected<std::string, Error> arg_value(const cli::ArgMatches& args, std::string_view id) {
    if (auto value = args.get_one(id)) return std::move(*value);
    return std::unexpected(Error(Error::NotFound{std::string(id)}));
}

std::string ParseIntError::message() const {
    switch (kind_) {
        case Kind::Empty: return "cannot parse integer from empty string";
        case Kind::InvalidDigit: return "invalid digit found in string";
        case Kind::PosOverflow: return "number too large to fit in target type";
    }
    return {};
}

std::optional<DataType> cfunc_from_name(std::string_view name) {
    if (const auto id = CFUNC_IDS.get(name)) return DataType::CFunc{*id};
    return std::nullopt;
}

namespace {

bool is_continuation(uint8_t b) { return (b & 0xc0) == 0x80; }

// The length of the valid UTF-8 character that starts at bytes[0], or 0 when
// none does (a stray continuation byte, an overlong form, a surrogate, a code
// point past U+10FFFF or a sequence cut short).
std::size_t utf8_char_length(std::span<const uint8_t> bytes) {
    const uint8_t lead = bytes[0];
    std::size_t len = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        len = 2, min = 0x80, cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        len = 3, min = 0x800, cp = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        len = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if (!is_continuation(bytes[i])) return 0;
        cp = (cp << 6) | (bytes[i] & 0x3f);
    }
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    return (cp < min || cp > 0x10ffff || surrogate) ? 0 : len;
}

void escape_byte(std::string& out, uint8_t b) {
    switch (b) {
        case 0x00: out += "\\0"; break;
        case 0x09: out += "\\t"; break;
        case 0x0a: out += "\\n"; break;
        case 0x0d: out += "\\r"; break;
        case 0x5c: out += "\\\\"; break;
        default: out += fmt::format("\\x{:02X}", b);
    }
}

bool is_plain_ascii(uint8_t b) { return b >= 0x21 && b <= 0x7e && b != 0x5c; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escape_bytes(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const uint8_t b = bytes[i];
        if (b >= 0x80) {
            if (const auto len = utf8_char_length(bytes.subspan(i))) {
                out.append(reinterpret_cast<const char*>(&bytes[i]), len);
                i += len;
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

std::vector<uint8_t> unescape_bytes(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size());
    auto put = [&](std::string_view s) { out.insert(out.end(), s.begin(), s.end()); };
    for (std::size_t i = 0; i < text.size();) {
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
            default: put(text.substr(i, 2)); i += 2; continue;
        }
        const int hi = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        const int lo = hi >= 0 && i + 3 < text.size() ? hex_digit(text[i + 3]) : -1;
        if (lo >= 0) {
            out.push_back(static_cast<uint8_t>(hi * 16 + lo));
            i += 4;
        } else {
            const std::size_t len = std::min(text.size() - i, hi >= 0 ? std::size_t{4} : std::size_t{3});
            put(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

nlohmann::json datatype_to_json(const DataType& value) {
    struct Visitor {
        nlohmann::json operator()(const DataType::None&) const { return nullptr; }
        nlohmann::json operator()(const DataType::Int& i) const { return i.value; }
        nlohmann::json operator()(const DataType::Str& s) const { return escape_bytes(s.bytes); }
        nlohmann::json operator()(const DataType::CFunc& f) const {
            // An unnamed id keeps the nested form that scripts already match on.
            if (const auto name = CFUNC_NAMES.get(f.id)) return fmt::format("CFunc({})", *name);
            return fmt::format("CFunc(CFunc({}))", f.id);
        }
        nlohmann::json operator()(const DataType::Bool& b) const { return b.value; }
    };
    return std::visit(Visitor{}, value.value);
}

std::vector<nlohmann::json> datatype_to_json(std::span<const DataType> values) {
    std::vector<nlohmann::json> out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back(datatype_to_json(v));
    return out;
}

}  // namespace ostrel::util
