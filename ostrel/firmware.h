// Firmware of a node: the firmware information it reports and the upload of
// firmware images over the air.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/vorn.h"

namespace ostrel::firmware {

// `node <target> firmware <name> …`, given the target text and the name and
// parsed arguments of the firmware subcommand.
Result<> firmware_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args);

// Asks the target for its firmware information: an object of five strings,
// "device.platform", "firmware.core", "firmware.cpu", "firmware.platform" and
// "firmware.rev".
Result<nlohmann::json> get_firmware_info(vorn::Vorn& vorn, std::string_view target);

// The firmware information in a node's answer (a comma-separated text of at
// least 8 fields); the CPU and platform ids become their names.
Result<nlohmann::json> firmware_info_from_answer(const vorn::VmStatResponse& answer);

}  // namespace ostrel::firmware
