/*
 * Finds a subcommand by name in a table, runs its handler and wraps whatever error comes back in
 * that entry's context text. Each handler opens its own connection with get_vorn, and results go
 * out as JSON through output::print_json. Ping alternates one multicast with a listening window
 * and prints a single object at the end. Listen and sniff hand a one-receive step to the shared
 * watch loop, which owns the time-out, the Ctrl-C check and the spinner, so they print line by
 * line as traffic arrives.
 */
#include "ostrel/network.h"

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "ostrel/expect.h"
#include "ostrel/interrupt.h"
#include "ostrel/output.h"
#include "ostrel/progress.h"
#include "ostrel/util.h"
#include "ostrel/vorn.h"
#include "vorn2proto/log.h"

namespace ostrel::network {
namespace {

constexpr std::string_view TARGET = "ostrel::network";

using vorn2proto::vorn2::DataType;

// ---- ping ----

// Every node hears the ping: group 1, no target list, the nodes' own delay.
constexpr uint16_t PING_GROUP = 1;
constexpr uint8_t PING_DELAY = 50;

// The script-name query is asked for its status word, which link_quality_of reads; the script name
// in the answers is not used.
vorn2proto::vorn2::Packet ping_packet(vorn::Vorn& vorn, uint8_t ttl) {
    return vorn.directed_multicast(PING_GROUP, ttl, PING_DELAY, {},
                                   {DataType::CFunc{vorn::CFUNC_VM_STAT}, DataType::Int{vorn::VMSTAT_SCRIPT_NAME}});
}

// The link quality that a tellVmStat answer to the script-name query carries.
std::optional<uint8_t> link_quality_of(const vorn::Rpc& rpc) {
    // The size test has to come first, since both arguments are indexed below it.
    if (rpc.args.size() < 2 || rpc.args[0] != DataType::str("tellVmStat")) return std::nullopt;
    const auto* status = rpc.args[1].get_if<DataType::Int>();
    // The status word packs two values: the low byte repeats the request code and the high byte is
    // the link quality. A word with high byte 0x2D therefore yields 45, and answers to other
    // requests are turned away here.
    if (!status || (status->value & 0xFF) != vorn::VMSTAT_SCRIPT_NAME) return std::nullopt;
    return uint8_t(status->value >> 8);
}

template <std::unsigned_integral T>
Result<T> read_unsigned(const cli::ArgMatches& args, std::string_view id) {
    const std::string text = TRY(util::arg_value(args, id));
    return TRY(util::parse_unsigned<T>(text));
}

// The command lasts about count times interval, because each ping gets a full listening window. A
// count of 0 sends nothing and prints an empty object.
Result<> run_ping(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Pinging the network...");
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    const auto count = TRY(read_unsigned<uint8_t>(args, "count"));
    const auto interval = TRY(read_unsigned<uint64_t>(args, "interval"));
    const auto ttl = TRY(read_unsigned<uint8_t>(args, "ttl"));

    progress::ProgressBar bar(count, progress::DEFAULT_BAR);
    std::map<std::string, uint8_t> qualities;
    for (unsigned i = 0; i < count; ++i) {
        // The window opens before the send, so the time spent transmitting is part of the
        // interval.
        const interrupt::WaitTimer listening(vorn.clock(), interval);
        // Unlike a failed receive, a failed send ends the command, and the qualities gathered so
        // far are not printed.
        TRY(vorn.tx(ping_packet(vorn, ttl)));
        bar.inc();
        // The test sits at the end so that even an interval of 0 gives each ping one receive.
        do {
            // Answers to earlier pings count as well; a failed receive is dropped.
            if (auto heard = vorn.rx_rpc(); heard && *heard) {
                // Assignment replaces the earlier value, so a node that answers several pings is
                // shown with its latest quality, not an average.
                if (const auto lq = link_quality_of(**heard))
                    qualities[expect::address_text((*heard)->origin)] = *lq;
            }
        } while (!listening.timed_out());
    }
    bar.finish();
    return output::print_json(nlohmann::json(qualities));
}

// ---- listen, sniff and expect ----

// An absent --timeout means waiting until Ctrl-C.
Result<std::optional<uint64_t>> optional_timeout(const cli::ArgMatches& args) {
    const auto text = args.get_one("timeout");
    if (!text) return std::nullopt;
    return TRY(util::parse_unsigned<uint64_t>(*text));
}

// Runs `turn` (one receive) until Ctrl-C or the time-out; every way out of
// the loop but a failed output line or a link that hung up is a success.
template <class Turn>
Result<> watch(vorn::Vorn& vorn, const cli::ArgMatches& args, Turn turn) {
    // An invalid time-out text ends the command here, before the signal handler is installed.
    const interrupt::WaitTimer timer(vorn.clock(), TRY(optional_timeout(args)));
    auto interrupts = TRY(interrupt::install_interrupt_handler());
    progress::Spinner spinner;
    for (;;) {
        // The turn runs before the stop checks, so at least one receive happens even with a
        // time-out of 0, and both checks wait until the current turn has returned.
        if (auto r = turn(); !r) {
            spinner.finish();
            return r;
        }
        if (interrupt::ends_wait(interrupt::poll_interrupt(interrupts, TARGET)) || timer.timed_out()) break;
    }
    spinner.finish();
    return {};
}

Result<> run_listen(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Listening for RPCs from the network...");
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    return watch(vorn, args, [&]() -> Result<> {
        auto heard = vorn.rx_rpc();
        // An empty turn must return success, since any error returned from here ends the loop in
        // watch.
        if (!heard) return expect::drop_unless_hangup(std::move(heard).error());
        if (!*heard) return {};
        expect::log_heard_rpc(TARGET, **heard);
        return output::print_json(expect::rpc_line(**heard));
    });
}

Result<> run_sniff(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Sniffing for packets from the network...");
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    return watch(vorn, args, [&]() -> Result<> {
        // Straight from the link: no route request is answered, no route error applied.
        auto packet = vorn.conn.next_vorn_packet(vorn.crypto);
        if (!packet) return expect::drop_unless_hangup(std::move(packet).error());
        if (!*packet) return {};
        LOG_DEBUG(TARGET, "Packet Rx: {}", (*packet)->debug());
        return output::print_json((*packet)->serialize());
    });
}

Result<> run_expect(const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "Expecting to hear an RPC from the network...");
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    const std::string func_re = TRY(util::arg_value(args, "func_re"));
    const auto pattern = TRY(expect::compile_pattern(func_re));
    const auto timeout = TRY(read_unsigned<uint64_t>(args, "timeout"));
    // The empty sender means that an RPC from any node may match, whereas the node form of this
    // command passes one.
    const auto heard = TRY(expect::wait_for_rpc(vorn, *pattern, std::nullopt, timeout, TARGET));
    // Running out of time is reported as an error, so a script can tell it from a match.
    if (!heard) return std::unexpected(Error("Timed out while expecting RPC matching " + func_re));
    return output::print_json(expect::rpc_line(*heard));
}

struct Subcommand {
    std::string_view name;
    Result<> (*run)(const cli::ArgMatches& args);
    std::string_view context;
};

// The array size is written out: a new entry needs it raised, and a size beyond the entries would
// add one with an empty name and a null run pointer.
constexpr std::array<Subcommand, 4> SUBCOMMANDS = {{
    {"ping", run_ping, "unable to ping the network"},
    {"listen", run_listen, "unable to listen for RPCs from the network"},
    {"sniff", run_sniff, "unable to sniff for packets from the network"},
    {"expect", run_expect, "unable to hear RPC from the network"},
}};

}  // namespace

Result<> network_commands(std::string_view name, const cli::ArgMatches& args) {
    for (const Subcommand& sub : SUBCOMMANDS)
        if (sub.name == name) return with_context(sub.run(args), std::string(sub.context));
    // An unknown name reaches this line without any handler having run, so no connection has been
    // opened.
    return std::unexpected(Error(fmt::format("unknown network subcommand {}", name)));
}

}  // namespace ostrel::network
