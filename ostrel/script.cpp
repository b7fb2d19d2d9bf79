#include "ostrel/script.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::script {
namespace {

constexpr std::string_view TARGET = "ostrel::script";

// The NV parameter that holds the CRC of the node's script.
constexpr uint8_t NVPARAM_SCRIPT_CRC = 40;
constexpr uint16_t CFUNC_ERASE_IMAGE = 28;

using vorn2proto::vorn2::DataType;

void write_start_record(std::string_view text, std::string_view target, std::string_view name,
                        const cli::ArgMatches& args) {
    const std::array<std::string_view, 3> path = {"node", "script", name};
    LOG_DEBUG(TARGET, "{}{}, {}", text, vorn2proto::log::debug_quoted(target), cli::redacted_debug_form(args, path));
}

std::string debug_answer(const std::optional<vorn::Rpc>& answer) {
    if (!answer) return "None";
    return fmt::format("Some(({}, {}))", vorn2proto::vorn2::debug_text(answer->origin),
                       vorn2proto::vorn2::debug_text(answer->args));
}

Result<> info_command(std::string_view target, const cli::ArgMatches& args) {
    write_start_record("Getting script info about target: ", target, "info", args);
    auto vorn = TRY(vorn::get_vorn(args));
    auto info = TRY(get_script_info(vorn, target));
    return output::print_json(info);
}

// Erasing waits for the node's answer as any call does, but a node that
// stays silent is no failure: only a send that fails is.
Result<> erase_command(std::string_view target, const cli::ArgMatches& args) {
    write_start_record("Erasing script on target: ", target, "erase", args);
    auto vorn = TRY(vorn::get_vorn(args));
    const auto answer = TRY(vorn.call_rpc_dwim(target, {DataType::CFunc{CFUNC_ERASE_IMAGE}}, std::nullopt, false, 0));
    LOG_DEBUG(TARGET, "eraseImage response: {}", debug_answer(answer));
    return {};
}

Result<> not_available(std::string_view name) {
    return std::unexpected(Error(fmt::format("`node script {}` is not available yet", name)));
}

}  // namespace

nlohmann::json script_info_from(const DataType& crc, const DataType& name) {
    const auto* crc_value = crc.get_if<DataType::Int>();
    const auto* name_value = name.get_if<DataType::Str>();
    return nlohmann::json{
        {"device.script-crc", crc_value ? fmt::format("0x{:04x}", crc_value->value) : std::string()},
        {"device.script-name", name_value ? util::lossy_utf8(name_value->bytes) : std::string()},
    };
}

Result<nlohmann::json> get_script_info(vorn::Vorn& vorn, std::string_view target) {
    const std::array<uint8_t, 1> crc_param = {NVPARAM_SCRIPT_CRC};
    const auto crc = TRY(vorn.call_vmstat(target, vorn::VMSTAT_NVPARAM, crc_param));
    LOG_DEBUG(TARGET, "{}", crc.debug());
    const auto name = TRY(vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME));
    LOG_DEBUG(TARGET, "{}", name.debug());
    return script_info_from(crc.data, name.data);
}

Result<> script_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args) {
    if (name == "info") return info_command(target, args);
    if (name == "erase") return erase_command(target, args);
    return not_available(name);
}

}  // namespace ostrel::script
