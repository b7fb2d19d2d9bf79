// Firmware of a node: the firmware information it reports and the upload of
// firmware images over the air.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::firmware {

// `node <target> firmware <name> …`, given the target text and the name and
// parsed arguments of the firmware subcommand.
Result<> firmware_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::firmware
