#include "ostrel/util.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <system_error>

#include "vorn2proto/log.h"
#include "vorn2proto/nvparams.h"

#include <algorithm>

namespace ostrel::util {

using vorn2proto::vorn2::DataType;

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

// ---- command helpers ----

namespace {
constexpr std::string_view CRYPTO_TYPES[] = {"No", "AES-128", "Basic"};
// NV parameters whose number reads best as a 16-bit hex word.
constexpr uint8_t HEX_WORD_NVPARAMS[] = {3, 11, 40, 64};
constexpr uint8_t NVPARAM_MAC_ADDRESS = 2;
constexpr uint8_t NVPARAM_ENABLE_ENCRYPTION = 50;
constexpr uint8_t NVPARAM_ENCRYPTION_KEY = 51;

bool is_bridge_word(std::string_view text) {
    constexpr std::string_view word = "bridge";
    return text.size() == word.size() &&
           std::ranges::equal(text, word, [](char a, char b) { return (a | 0x20) == b; });
}

nlohmann::json format_int_nvparam(uint8_t id, uint16_t value) {
    if (std::ranges::find(HEX_WORD_NVPARAMS, id) != std::end(HEX_WORD_NVPARAMS)) return fmt::format("0x{:04x}", value);
    if (id == NVPARAM_ENABLE_ENCRYPTION) {
        if (value < std::size(CRYPTO_TYPES)) return CRYPTO_TYPES[value];
        return fmt::format("unknown crypto type {}", value);
    }
    return value;
}

nlohmann::json format_str_nvparam(uint8_t id, const std::vector<uint8_t>& bytes) {
    if (id == NVPARAM_ENCRYPTION_KEY) return "<encryption_key>";
    if (id == NVPARAM_MAC_ADDRESS) return fmt::format("{:02x}", fmt::join(bytes, ":"));
    return escape_bytes(bytes);
}
}  // namespace

Error Error::io_from_errno(int code) { return Error(Io{std::generic_category().message(code)}); }

std::string Error::message() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, NotFound>) return fmt::format("arg {} not found", v.id);
            else if constexpr (std::is_same_v<V, Io>) return "io error";
            else if constexpr (std::is_same_v<V, Vorn>) return "vorn error";
            else return "vorn2codec error";
        },
        value_);
}

std::vector<std::string> Error::causes() const {
    return std::visit(
        [](const auto& v) -> std::vector<std::string> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, NotFound>) return {};
            else if constexpr (std::is_same_v<V, Io>) return {v.source};
            else {
                std::vector<std::string> out{v.source.message()};
                for (auto& c : v.source.causes()) out.push_back(std::move(c));
                return out;
            }
        },
        value_);
}

std::string Error::debug() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, NotFound>) return fmt::format("NotFound({})", vorn2proto::log::debug_quoted(v.id));
            else if constexpr (std::is_same_v<V, Io>) return fmt::format("Io {{ source: {} }}", vorn2proto::log::debug_quoted(v.source));
            else if constexpr (std::is_same_v<V, Vorn>) return fmt::format("Vorn {{ source: {} }}", v.source.debug());
            else return fmt::format("Vorn2Codec {{ source: {} }}", v.source.debug());
        },
        value_);
}

std::expected<vorn2proto::vorn2::Address, Error> resolve_target_addr(vorn::Vorn& vorn, std::string_view target) {
    if (is_bridge_word(target)) {
        auto answer = vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME);
        if (!answer) return std::unexpected(Error(Error::Vorn{std::move(answer).error()}));
        return answer->origin;
    }
    auto address = vorn2proto::vorn2::vorn_address_from_hex(target);
    if (!address) return std::unexpected(Error(Error::Vorn2Codec{std::move(address).error()}));
    return *address;
}

std::string format_nvparam_name_dwim(uint8_t id) {
    if (auto name = vorn2proto::nvparams::NVPARAM_NAMES.get(id)) return std::string(*name);
    return fmt::format("nvparam {}", id);
}

nlohmann::json format_nvparam_value_dwim(uint8_t id, vorn2proto::vorn2::DataType value) {
    using DT = vorn2proto::vorn2::DataType;
    return std::visit(
        [id](const auto& v) -> nlohmann::json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, DT::None>) return nullptr;
            else if constexpr (std::is_same_v<V, DT::Bool>) return v.value;
            else if constexpr (std::is_same_v<V, DT::Int>) return format_int_nvparam(id, v.value);
            else if constexpr (std::is_same_v<V, DT::Str>) return format_str_nvparam(id, v.bytes);
            // No NV parameter holds a function; show it as any RPC value would.
            else return datatype_to_json(DT(v));
        },
        value.value);
}

namespace {

// How many bytes from bytes[0] on could still begin a valid character: at
// least 1, so that a broken sequence is replaced once and reading goes on.
std::size_t invalid_utf8_prefix(std::span<const uint8_t> bytes) {
    const uint8_t lead = bytes[0];
    std::size_t len = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) len = 2;
    else if (lead >= 0xe0 && lead <= 0xef) len = 3, low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
    else if (lead >= 0xf0 && lead <= 0xf4) len = 4, low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
    else return 1;
    std::size_t n = 1;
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
        } else if (const auto len = utf8_char_length(bytes.subspan(i))) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            i += invalid_utf8_prefix(bytes.subspan(i));
        }
    }
    return out;
}

}  // namespace ostrel::util
