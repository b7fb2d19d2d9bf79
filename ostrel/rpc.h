// RPC call and send commands.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::rpc {

// The `rpc` command: given its nested subcommand (call or send) and its arguments.
Result<> rpc_commands(std::string_view name, const cli::ArgMatches& args);

}  // namespace ostrel::rpc
