// Finding nodes across the 16 radio channels, whatever network id they use,
// and moving nodes into a stored network: `find` puts the bridge on the
// wildcard network id, pings on each channel in turn, listens for the
// answers and reboots the bridge at the end; the move writes a network's
// channel, network id, key, encryption type and CRC flags into a node's NV
// parameters, reads each back, and reboots the node. `node move` shares the
// move.
#pragma once

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/interrupt.h"
#include "ostrel/progress.h"
#include "ostrel/vorn.h"
#include "ostrel/vorn_profile.h"

namespace ostrel::find {

// The `find` command, given its own parsed arguments.
Result<> find(const cli::ArgMatches& args);

// Moves the target ("bridge" or 6 hex digits) into the destination network
// and gives what the node read back (the key never shows). A step that
// fails leaves the earlier steps written and the node not rebooted; once
// anything was written, the error says "Partial move of" the target and
// which settings went out.
Result<nlohmann::json> move_helper(vorn::Vorn& vorn, std::string_view target,
                                   const vorn_profile::Network& destination);

// A destination with encryption on must hold a key of exactly 16 bytes once
// unescaped: a node moved there with any other key could not be reached.
// Any key must fit the one packet that writes it, or the move would stop
// half-way with the channel and network id already written.
Result<> check_destination(const vorn_profile::Network& destination);

struct Targets {
    std::vector<vorn::Address> addresses;  // without duplicates, in ascending byte order
    std::vector<std::string> unusable;     // what was skipped, each saying why
};

// The explicit targets of `find`: each value a node address, or "-" for the
// next line of `input` as a comma-separated list; anything that is not an
// address is skipped.
Targets read_targets(std::span<const std::string> values, std::FILE* input);

// The most explicit targets one ping can carry after the fixed first target.
std::size_t max_explicit_targets();

// How long the search waits; only tests change them.
struct Timings {
    std::chrono::milliseconds between_pings{350};
    std::chrono::milliseconds listen{5000};
};

struct Search {
    std::vector<vorn::Address> targets;  // empty: every node
    uint8_t ttl = 0;
    const vorn_profile::Network* destination = nullptr;  // --move, else none
    Timings timings;
    // Polled while the search runs; a Ctrl-C stops it. None: not stopped.
    interrupt::Receiver* interrupts = nullptr;
};

// The search itself, from the wildcard network id to the bridge's reboot,
// drawing on the bar: the found nodes by address text. Whatever ends it
// after the wildcard step, the bridge is still sent its reboot, and the
// error names every node found or moved so far.
Result<nlohmann::json> search(vorn::Vorn& vorn, const Search& search, progress::ProgressBar& bar);

}  // namespace ostrel::find
