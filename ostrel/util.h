// Helpers that the command handlers share: reading a text argument, unsigned
// numbers with the messages users see, the names of node built-in functions,
// RPC values as JSON for output, and the escaping that shows any byte string
// as readable text (also the stored form of a network's encryption key);
// turning a command's target text into a node address and showing NV
// parameters.
#pragma once

#include <concepts>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/args.h"
#include "ostrel/vorn.h"
#include "vorn2proto/id_table.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::util {

class Error {
public:
    // A text argument that the command line left out and that has no default.
    struct NotFound {
        std::string id;
    };
    struct Io {
        std::string source;  // the I/O error's text
    };
    struct Vorn {
        vorn::Error source;
    };
    struct Vorn2Codec {
        vorn2proto::vorn2::Vorn2CodecError source;
    };
    using Variant = std::variant<NotFound, Io, Vorn, Vorn2Codec>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose
    // An I/O error from a system error number.
    static Error io_from_errno(int code);

    const Variant& value() const { return value_; }
    std::string message() const;  // "arg {} not found", "io error", "vorn error", "vorn2codec error"
    std::vector<std::string> causes() const;
    std::string debug() const;

private:
    Variant value_;
};

// The argument's text (given, else its default), or NotFound with the id.
std::expected<std::string, Error> arg_value(const cli::ArgMatches& args, std::string_view id);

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

// Node built-in function id → name.
inline constexpr vorn2proto::IdTable<uint16_t, std::string_view, 78> CFUNC_NAMES{{{
    {0, "peek"},
    {1, "poke"},
    {2, "rpc"},
    {3, "mcastRpc"},
    {4, "getMs"},
    {5, "setPinDir"},
    {6, "setPinPullup"},
    {7, "readPin"},
    {8, "setPinSlew"},
    {9, "writePin"},
    {10, "monitorPin"},
    {11, "pulsePin"},
    {12, "readAdc"},
    {13, "localAddr"},
    {14, "initUart"},
    {15, "flowControl"},
    {16, "crossConnect"},
    {17, "uniConnect"},
    {18, "ucastSerial"},
    {19, "mcastSerial"},
    {20, "getLq"},
    {21, "loadNvParam"},
    {22, "saveNvParam"},
    {23, "setChannel"},
    {24, "getChannel"},
    {25, "reboot"},
    {26, "ord"},
    {27, "resetVm"},
    {28, "eraseImage"},
    {29, "writeChunk"},
    {30, "initVm"},
    {31, "setSegments"},
    {32, "rpcSourceAddr"},
    {33, "sleep"},
    {34, "rx"},
    {35, "len"},
    {36, "setNetId"},
    {37, "getNetId"},
    {38, "bist"},
    {39, "imageName"},
    {40, "errno"},
    {41, "call"},
    {42, "vmStat"},
    {43, "random"},
    {44, "stdinMode"},
    {45, "int"},
    {46, "setRate"},
    {47, "chr"},
    {48, "cbusRd"},
    {49, "cbusWr"},
    {50, "getEnergy"},
    {51, "scanEnergy"},
    {52, "txPwr"},
    {53, "i2cInit"},
    {54, "i2cWrite"},
    {55, "i2cRead"},
    {56, "getI2cResult"},
    {57, "spiInit"},
    {58, "spiWrite"},
    {59, "spiRead"},
    {60, "spiXfer"},
    {61, "getInfo"},
    {62, "callback"},
    {63, "getStat"},
    {64, "str"},
    {65, "lcdPlot"},
    {66, "callout"},
    {67, "peekRadio"},
    {68, "pokeRadio"},
    {69, "setRadioRate"},
    {70, "updateDmxBuf"},
    {71, "getDmxBuf"},
    {72, "type"},
    {73, "range"},
    {74, "dmcastRpc"},
    {75, "dmCallout"},
    {76, "daliInit"},
    {77, "daliTransaction"},
}}};

// Built-in name → id; a name matches only exactly, case included.
inline constexpr vorn2proto::IdTable<std::string_view, uint16_t, 78> CFUNC_IDS = CFUNC_NAMES.inverse();

// The built-in of that exact name as an RPC value, CFunc(id).
std::optional<vorn2proto::vorn2::DataType> cfunc_from_name(std::string_view name);

// Bytes as text: printable ASCII and valid UTF-8 characters as they are, a
// backslash doubled, \0 \t \n \r, and every other byte as \xHH (upper case).
std::string escape_bytes(std::span<const uint8_t> bytes);

// The reverse: \0 \t \n \r \\ and \x with two hexadecimal digits give the
// byte they name; any other backslash, and a broken \x escape up to the
// character that broke it, stay as written.
std::vector<uint8_t> unescape_bytes(std::string_view text);

// An RPC value for output: null, an unsigned number, an escaped string,
// "CFunc(name)" (or "CFunc(CFunc(id))" for an unnamed id), a boolean.
nlohmann::json datatype_to_json(const vorn2proto::vorn2::DataType& value);
// Each value of the list in order.
std::vector<nlohmann::json> datatype_to_json(std::span<const vorn2proto::vorn2::DataType> values);

// "bridge" (any case) asks the bridge for its own address; any other text
// must be 6 hex digits.
std::expected<vorn2proto::vorn2::Address, Error> resolve_target_addr(vorn::Vorn& vorn, std::string_view target);

// The NV parameter's dotted name, or "nvparam N".
std::string format_nvparam_name_dwim(uint8_t id);
// The NV parameter's value as shown to the user; the encryption key never shows.
nlohmann::json format_nvparam_value_dwim(uint8_t id, vorn2proto::vorn2::DataType value);

// Bytes read as UTF-8 text, each invalid sequence (its longest start that
// could still have become a character) replaced by U+FFFD.
std::string lossy_utf8(std::span<const uint8_t> bytes);

}  // namespace ostrel::util
