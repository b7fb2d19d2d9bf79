// Commands on one node, `ostrel node <target> …`: the dispatcher that reads
// the target text once and routes each subcommand, ping and reboot, and the
// subcommands that read and change a node (information, NV parameters,
// expect, energy scan, topology, move). Firmware, script, call and send are
// handed to their own modules with the target text in place of their own
// target option.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::node {

// The `node` command, given its own parsed arguments (target and subcommand).
// It writes the start record of the subcommands that have one before it
// hands them over, so the subcommands below do not write it again.
Result<> node_commands(const cli::ArgMatches& args);

// The subcommands, each given the target text and its own parsed arguments.
Result<> ping(std::string_view target, const cli::ArgMatches& args);
Result<> reboot(std::string_view target, const cli::ArgMatches& args);
Result<> info(std::string_view target, const cli::ArgMatches& args);
Result<> nvparam(std::string_view target, const cli::ArgMatches& args);
Result<> expect(std::string_view target, const cli::ArgMatches& args);
Result<> energy(std::string_view target, const cli::ArgMatches& args);
Result<> topology(std::string_view target, const cli::ArgMatches& args);
Result<> move(std::string_view target, const cli::ArgMatches& args);

}  // namespace ostrel::node
