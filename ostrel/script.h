// The script of a node: its information, erasing it, and uploading script
// images over the air.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/vorn.h"

namespace ostrel::script {

// `node <target> script <name> …`, given the target text and the name and
// parsed arguments of the script subcommand.
Result<> script_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args);

// Asks the target for its script CRC (NV parameter 40) and script name: an
// object with "device.script-crc" and "device.script-name".
Result<nlohmann::json> get_script_info(vorn::Vorn& vorn, std::string_view target);

// The script information from the data of the two answers: the CRC as "0x"
// and 4 hex digits, the name as text; "" for a value of another type.
nlohmann::json script_info_from(const vorn2proto::vorn2::DataType& crc, const vorn2proto::vorn2::DataType& name);

}  // namespace ostrel::script
