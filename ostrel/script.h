// The script of a node: its information, erasing it, and uploading script
// images over the air.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::script {

// `node <target> script <name> …`, given the target text and the name and
// parsed arguments of the script subcommand.
Result<> script_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::script
