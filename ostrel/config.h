// Configuration commands: profiles and networks in the store, the serial-port scan and the import.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::config {

// Carries out one `config` subcommand, given its name and parsed arguments.
Result<> config_commands(std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::config
