// Finding nodes across the 16 radio channels, whatever network id they use,
// and moving them into a stored network: `find` puts the bridge on the
// wildcard network id, pings on each channel in turn, listens for the
// answers, moves each node heard when asked to, and reboots the bridge at
// the end.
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
#include "ostrel/move.h"
#include "ostrel/progress.h"
#include "ostrel/vorn.h"
#include "ostrel/vorn_profile.h"

namespace ostrel::find {

// The `find` command, given its own parsed arguments.
Result<> find(const cli::ArgMatches& args);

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
    // Ctrl-C, which stops the search once the move under way is done; a
    // second press abandons that move. None: never stopped.
    move::Interrupts* interrupts = nullptr;
};

struct Found {
    nlohmann::json result;            // the found nodes by address text
    std::vector<std::string> record;  // each node found or moved, in order, as a failure names it
};

// The search itself, from the wildcard network id to the bridge's reboot,
// drawing on the bar. Whatever ends it after the wildcard step, the bridge
// is still sent its reboot, and the error names every node found or moved
// so far, and with a destination every node heard but not moved.
Result<Found> search(vorn::Vorn& vorn, const Search& search, progress::ProgressBar& bar);

}  // namespace ostrel::find
