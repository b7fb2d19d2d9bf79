/*
 * Turns RPC values, NV parameters and target text into what the commands print or send, and gives
 * the shared error type its texts. The work is chosen by visiting a variant: datatype_to_json
 * picks a JSON form by the kind of value, and format_nvparam_value_dwim does the same but lets the
 * parameter id refine integers and strings, falling back on datatype_to_json for functions. The
 * functions keep no state between calls. Target resolution is the one step that may use the
 * connection, and it does so just for the bridge.
 */
#include "ostrel/util.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <system_error>

#include "vorn2proto/log.h"
#include "vorn2proto/nvparams.h"

namespace ostrel::util {

using vorn2proto::vorn2::DataType;

std::optional<DataType> cfunc_from_name(std::string_view name) {
    // The match is exact: "reboot" gives CFunc{25}, while "Reboot" finds nothing and gives
    // nullopt.
    if (const auto id = CFUNC_IDS.get(name)) return DataType::CFunc{*id};
    return std::nullopt;
}

nlohmann::json datatype_to_json(const DataType& value) {
    struct Visitor {
        nlohmann::json operator()(const DataType::None&) const { return nullptr; }
        nlohmann::json operator()(const DataType::Int& i) const { return i.value; }
        nlohmann::json operator()(const DataType::Str& s) const { return escape_bytes(s.bytes); }
        // Ids 0 to 77 have names, so 25 gives "CFunc(reboot)" and 78 gives "CFunc(CFunc(78))".
        nlohmann::json operator()(const DataType::CFunc& f) const {
            // An unnamed id keeps the nested form that scripts already match on.
            if (const auto name = CFUNC_NAMES.get(f.id)) return fmt::format("CFunc({})", *name);
            return fmt::format("CFunc(CFunc({}))", f.id);
        }
        nlohmann::json operator()(const DataType::Bool& b) const { return b.value; }
    };
    // std::visit needs an overload that accepts each alternative, so a new kind of value must get
    // one in Visitor.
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

nlohmann::json format_int_nvparam(uint8_t id, uint16_t value) {
    // The hex word is padded to four digits: 28 under id 11 reads "0x001c", under an id outside
    // the lists plain 28.
    if (std::ranges::find(HEX_WORD_NVPARAMS, id) != std::end(HEX_WORD_NVPARAMS)) return fmt::format("0x{:04x}", value);
    if (id == NVPARAM_ENABLE_ENCRYPTION) {
        // Values 0 to 2 index the table, and the check keeps a larger one from reading past its
        // end: 1 gives "AES-128", 3 gives "unknown crypto type 3".
        if (value < std::size(CRYPTO_TYPES)) return CRYPTO_TYPES[value];
        return fmt::format("unknown crypto type {}", value);
    }
    return value;
}

nlohmann::json format_str_nvparam(uint8_t id, const std::vector<uint8_t>& bytes) {
    // Decided by the id before the bytes are looked at, so an empty key reads the same as a set
    // one.
    if (id == NVPARAM_ENCRYPTION_KEY) return "<encryption_key>";
    // The format applies to each byte and the colon goes between them: the bytes 0, 28 and 44 give
    // "00:1c:2c".
    if (id == NVPARAM_MAC_ADDRESS) return fmt::format("{:02x}", fmt::join(bytes, ":"));
    return escape_bytes(bytes);
}
}  // namespace

// The number itself is not kept, just the text the system has for it.
Error Error::io_from_errno(int code) { return Error(Io{std::generic_category().message(code)}); }

std::string Error::message() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The last branch takes whatever is neither Io nor Vorn, here and in debug(), so a
            // further alternative in the variant would silently get the codec's text.
            if constexpr (std::is_same_v<V, Io>) return "io error";
            else if constexpr (std::is_same_v<V, Vorn>) return "vorn error";
            else return "vorn2codec error";
        },
        value_);
}

std::vector<std::string> Error::causes() const {
    return std::visit(
        [](const auto& v) -> std::vector<std::string> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, Io>) return {v.source};
            else {
                // Outermost first: the source's own message, then the chain beneath it. Io has no
                // deeper chain, as it holds nothing but text.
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
            if constexpr (std::is_same_v<V, Io>) return fmt::format("Io {{ source: {} }}", vorn2proto::log::debug_quoted(v.source));
            else if constexpr (std::is_same_v<V, Vorn>) return fmt::format("Vorn {{ source: {} }}", v.source.debug());
            else return fmt::format("Vorn2Codec {{ source: {} }}", v.source.debug());
        },
        value_);
}

std::expected<vorn2proto::vorn2::Address, Error> resolve_target_addr(vorn::Vorn& vorn, std::string_view target) {
    if (vorn::is_bridge(target)) {
        // The bridge's address can't be read off the target, so a vmStat call is made and the
        // sender of the matching answer is the result; the data it carries is dropped. This can
        // take as long as the call's retries.
        auto answer = vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME);
        if (!answer) return std::unexpected(Error(Error::Vorn{std::move(answer).error()}));
        return answer->origin;
    }
    // Parsed locally without sending a packet, so success doesn't show that such a node exists.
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
    // The kind of the value decides first and the id second: id 50 gives a crypto name for an
    // integer, while a Bool under the same id stays true or false.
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

}  // namespace ostrel::util
