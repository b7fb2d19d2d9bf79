#include "ostrel/firmware.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/util.h"
#include "vorn2proto/cpus.h"
#include "vorn2proto/log.h"
#include "vorn2proto/platforms.h"

namespace ostrel::firmware {
namespace {

constexpr std::string_view TARGET = "ostrel::firmware";

// Fields of the firmware text that the information shows.
constexpr std::size_t FIELD_CORE = 0;
constexpr std::size_t FIELD_REV = 1;
constexpr std::size_t FIELD_CPU = 4;
constexpr std::size_t FIELD_PLATFORM = 5;
constexpr std::size_t FIELD_DEVICE_PLATFORM = 7;
constexpr std::size_t MIN_FIELDS = 8;

// What an unreadable id field counts as: the CPU table's "UNKNOWN", and an id
// past the platform table so that the field's own text shows.
constexpr uint8_t UNREADABLE_CPU = 8;
constexpr uint8_t UNREADABLE_PLATFORM = 40;

std::vector<std::string_view> split_fields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const auto comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// The table's name for the id in the field; the field itself when the table
// has no such id.
template <class Table>
std::string name_of_id(const Table& table, std::string_view field, uint8_t unreadable) {
    const uint8_t id = util::parse_unsigned<uint8_t>(field).value_or(unreadable);
    if (auto name = table.get(id)) return std::string(*name);
    return std::string(field);
}

std::string start_record_args(std::string_view name, const cli::ArgMatches& args) {
    const std::array<std::string_view, 3> path = {"node", "firmware", name};
    return cli::redacted_debug_form(args, path);
}

Result<> info_command(std::string_view target, const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Getting firmware info about target: {}, {}", vorn2proto::log::debug_quoted(target),
              start_record_args("info", args));
    auto vorn = TRY(vorn::get_vorn(args));
    auto info = TRY(get_firmware_info(vorn, target));
    return output::print_json(info);
}

Result<> not_available(std::string_view name) {
    return std::unexpected(Error(fmt::format("`node firmware {}` is not available yet", name)));
}

}  // namespace

Result<nlohmann::json> firmware_info_from_answer(const vorn::VmStatResponse& answer) {
    const auto* str = answer.data.get_if<vorn2proto::vorn2::DataType::Str>();
    const std::string text = str ? util::lossy_utf8(str->bytes) : std::string();
    const auto fields = split_fields(text);
    if (fields.size() < MIN_FIELDS)
        return std::unexpected(Error(fmt::format("firmware information has {} fields, expected at least {}: {}",
                                                 fields.size(), MIN_FIELDS, vorn2proto::log::debug_quoted(text))));
    return nlohmann::json{
        {"device.platform", fields[FIELD_DEVICE_PLATFORM]},
        {"firmware.core", fields[FIELD_CORE]},
        {"firmware.cpu", name_of_id(vorn2proto::cpus::CPU_ID_TO_STRING, fields[FIELD_CPU], UNREADABLE_CPU)},
        {"firmware.platform",
         name_of_id(vorn2proto::platforms::PLATFORM_ID_TO_STRING, fields[FIELD_PLATFORM], UNREADABLE_PLATFORM)},
        {"firmware.rev", fields[FIELD_REV]},
    };
}

Result<nlohmann::json> get_firmware_info(vorn::Vorn& vorn, std::string_view target) {
    const auto answer = TRY(vorn.call_vmstat(target, vorn::VMSTAT_FIRMWARE_INFO));
    LOG_DEBUG(TARGET, "{}", answer.debug());
    return firmware_info_from_answer(answer);
}

Result<> firmware_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args) {
    if (name == "info") return info_command(target, args);
    return not_available(name);
}

}  // namespace ostrel::firmware
