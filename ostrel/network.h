// Network commands: ping, listen, sniff and expect.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::network {

// Carries out one `network` subcommand, given its name and parsed arguments.
Result<> network_commands(std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::network
