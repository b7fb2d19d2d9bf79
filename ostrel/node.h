// Node commands: information, NV parameters, ping, reboot, expect and the rest.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::node {

// The `node` command, given its own parsed arguments (target and subcommand).
Result<> node_commands(const cli::ArgMatches& args);

}  // namespace ostrel::node
