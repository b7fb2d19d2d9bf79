// Commands on one node, `ostrel node <target> …`: the dispatcher that reads
// the target text once and routes each subcommand, ping and reboot, and the
// subcommands that read and change a node (information, NV parameters,
// expect, energy scan, topology, move). Firmware, script, call and send are
// handed to their own modules with the target text in place of their own
// target option.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Energy scan: one sample is a node's 16 readings (-dBm, channels 0 to 15).
// A channel weighs the sum over the samples of how far each reading lies
// below cutoff + 1, never less than nothing; its clear percentage is 100
// less its share of the heaviest channel's weight.
using EnergySample = std::array<uint8_t, 16>;
using EnergyWeights = std::array<uint64_t, 16>;
EnergyWeights energy_weights(std::span<const EnergySample> samples, uint32_t cutoff);
// The heaviest weight, or 1 when every weight is 0.
double energy_divisor(const EnergyWeights& weights);
// {"channel_00_clear_pct": …, …, "channel_15_clear_pct": …}
nlohmann::json clear_percentages(const EnergyWeights& weights);

// Topology: the bounds of the gathering. Answers that keep coming (a node
// that repeats itself) end it at either bound, with a warning record.
struct TopologyBounds {
    std::chrono::nanoseconds gathering = std::chrono::seconds(60);  // after the request is sent
    size_t answers = 4096;
};

// Sends the neighbour request to `address` and gathers the neighbour bytes
// of every answer until they stop for more than 2 s, or a bound is reached.
Result<std::vector<uint8_t>> gather_neighbours(vorn::Vorn& vorn, const vorn::Address& address,
                                               const TopologyBounds& bounds = {});

// Topology: the collected 5-byte neighbour records (address, two values)
// as each address's mean value, truncated; bytes that end in a record cut
// short are an error.
Result<std::map<std::string, uint32_t>> neighbour_means(std::span<const uint8_t> collected);

}  // namespace ostrel::node
