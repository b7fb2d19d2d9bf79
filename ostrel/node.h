// Commands on one node, `ostrel node <target> …`: the dispatcher that reads
// the target text once and routes each subcommand, ping and reboot, and the
// subcommands that read and change a node (information, NV parameters,
// expect, energy scan, topology, move). Firmware, script, call and send are
// handed to their own modules with the target text in place of their own
// target option.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/vorn.h"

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

// Readers of node information, one per category: each asks the target for
// its values one vmStat request at a time and gives them as an object with
// sorted keys. The first failed request ends the reader.
Result<nlohmann::json> get_current_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_device_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_security_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_network_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_mesh_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_mcast_info(vorn::Vorn& vorn, std::string_view target);
Result<nlohmann::json> get_uart_info(vorn::Vorn& vorn, std::string_view target);
// Current, device, security, firmware and script, merged.
Result<nlohmann::json> get_summary_info(vorn::Vorn& vorn, std::string_view target);

}  // namespace ostrel::node
