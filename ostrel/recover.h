// Recovery of modules attached by serial cable, through their serial bootloaders.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::recover {

// Carries out one `recover` subcommand, given its name and parsed arguments.
Result<> recover_commands(std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::recover
