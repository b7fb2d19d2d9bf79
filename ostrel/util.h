// Helpers that the command handlers share: the names of node built-in
// functions, RPC values as JSON for output, turning a command's target text
// into a node address and showing NV parameters. The text and argument
// helpers beneath the connection come along from util_text.h.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ostrel/util_text.h"
#include "ostrel/vorn.h"
#include "vorn2proto/id_table.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::util {

class Error {
public:
    struct Io {
        std::string source;  // the I/O error's text
    };
    struct Vorn {
        vorn::Error source;
    };
    struct Vorn2Codec {
        vorn2proto::vorn2::Vorn2CodecError source;
    };
    using Variant = std::variant<Io, Vorn, Vorn2Codec>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose
    // An I/O error from a system error number.
    static Error io_from_errno(int code);

    const Variant& value() const { return value_; }
    std::string message() const;  // "io error", "vorn error", "vorn2codec error"
    std::vector<std::string> causes() const;
    std::string debug() const;

private:
    Variant value_;
};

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

}  // namespace ostrel::util
