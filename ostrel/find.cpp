#include "ostrel/find.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>

#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::find {
namespace {

constexpr std::string_view TARGET = "ostrel::find";

namespace v2 = vorn2proto::vorn2;
using vorn::Address;
using vorn::DataType;

constexpr uint16_t CFUNC_SET_CHANNEL = 23;
constexpr uint16_t CFUNC_SET_NET_ID = 36;

// The bridge hears every network id while it has this one.
constexpr uint16_t WILDCARD_NET_ID = 0xFFFF;
constexpr std::array<uint8_t, 16> CHANNEL_ORDER = {4, 9, 1, 7, 0, 10, 12, 2, 3, 5, 6, 8, 11, 13, 14, 15};
constexpr uint16_t PING_GROUP = 1;
constexpr uint8_t PING_DELAY = 50;

// What a first Ctrl-C outside a move is answered with: the bridge's reboot
// may take seconds on a slow line.
constexpr std::string_view WINDING_UP =
    "Ctrl-C: stopping the search and rebooting the bridge; press Ctrl-C again to end at once\n";

DataType cfunc(uint16_t id) { return DataType::CFunc{id}; }
DataType integer(uint16_t value) { return DataType::Int{value}; }

std::string address_text(const Address& a) { return vorn2proto::log::hex(a); }

std::string addresses_debug(std::span<const Address> addresses) {
    std::string out = "[";
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (i) out += ", ";
        out += v2::debug_text(addresses[i]);
    }
    return out + "]";
}

}  // namespace

// ---- targets ----

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_wrapper(char c) { return c == '"' || c == '\'' || c == '[' || c == ']'; }

std::string_view strip(std::string_view text, bool (*drop)(char)) {
    while (!text.empty() && drop(text.front())) text.remove_prefix(1);
    while (!text.empty() && drop(text.back())) text.remove_suffix(1);
    return text;
}

// The next line of input without its line end; none at the end of input or
// for text that is not UTF-8.
std::optional<std::string> next_line(std::FILE* input) {
    std::string line;
    int c = std::getc(input);
    if (c == EOF) return std::nullopt;
    for (; c != EOF && c != '\n'; c = std::getc(input)) line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::span bytes(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    if (util::lossy_utf8(bytes) != line) return std::nullopt;
    return line;
}

void add_address(std::set<Address>& into, std::vector<std::string>& unusable, std::string_view text) {
    if (auto address = v2::vorn_address_from_hex(text)) {
        into.insert(*address);
        return;
    }
    unusable.push_back(fmt::format("{} is not a node address", vorn2proto::log::debug_quoted(text)));
}

// The ping of one channel: vmStat(7) by directed multicast, not wrapped in a
// callback, so every node on the channel answers with its network id.
v2::RpcDirectedMulticastPacket ping_packet(vorn::Vorn& vorn, uint8_t ttl, std::vector<Address> targets) {
    return vorn.directed_multicast(PING_GROUP, ttl, PING_DELAY, std::move(targets),
                                   {cfunc(vorn::CFUNC_VM_STAT), integer(vorn::VMSTAT_NETWORK)});
}

}  // namespace

Targets read_targets(std::span<const std::string> values, std::FILE* input) {
    std::set<Address> found;
    Targets targets;
    for (const std::string& value : values) {
        if (value != "-") {
            add_address(found, targets.unusable, value);
            continue;
        }
        const auto line = next_line(input);
        if (!line) {
            targets.unusable.emplace_back("\"-\" read no line of targets from standard input");
            continue;
        }
        std::string_view rest = *line;
        for (;;) {
            const size_t comma = rest.find(',');
            add_address(found, targets.unusable, strip(strip(rest.substr(0, comma), is_blank), is_wrapper));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    targets.addresses.assign(found.begin(), found.end());
    return targets;
}

std::size_t max_explicit_targets() {
    // The fixed first target alone, then as many more as the packet's
    // one-byte length leaves room for.
    v2::RpcDirectedMulticastPacket ping{};
    ping.targets = {vorn::DM_FIRST_TARGET};
    ping.target_size = 3;
    ping.args = {cfunc(vorn::CFUNC_VM_STAT), integer(vorn::VMSTAT_NETWORK)};
    const size_t used = v2::Packet(ping).to_bytes().value().size();
    const size_t by_length = (v2::MAX_PACKET_LENGTH - used) / 3;
    const size_t by_size_byte = 255 / 3 - 1;
    return std::min(by_length, by_size_byte);
}

// ---- the search ----

namespace {

// A tellVmStat answer as the search reads it: exactly three values, the
// name, then an Int carrying the code and high byte.
std::optional<vorn::VmStatResponse> as_answer(const vorn::Rpc& rpc) {
    if (rpc.args.size() != 3 || rpc.args[0] != DataType::str("tellVmStat")) return std::nullopt;
    const auto* word = rpc.args[1].get_if<DataType::Int>();
    if (!word) return std::nullopt;
    return vorn::VmStatResponse{rpc.origin, uint8_t(word->value >> 8), uint8_t(word->value & 0xFF),
                                rpc.args[2]};
}

// The answer's debug form; once a key has been moved, a late read-back of it
// may still come in, so text values do not show from then on.
std::string answer_debug(const vorn::VmStatResponse& answer) {
    if (!vorn2proto::log::sensitive() || !answer.data.is<DataType::Str>()) return answer.debug();
    vorn::VmStatResponse shown = answer;
    shown.data = DataType::str(vorn2proto::log::redacted);
    return shown.debug();
}

vorn::VornResult<std::optional<vorn::Rpc>> call_bridge(vorn::Vorn& vorn, uint16_t func, uint16_t value) {
    return vorn.call_rpc_dwim("bridge", {cfunc(func), integer(value)}, std::nullopt, false, 0);
}

// "0a1b2c on channel 4, network ID 0x1c2c": a node heard, as the record
// names it. A network id that is no number shows as the log shows it.
std::string heard_text(const vorn::VmStatResponse& answer) {
    std::string net_id;
    if (const auto* number = answer.data.get_if<DataType::Int>())
        net_id = fmt::format("0x{:04x}", number->value);
    else if (vorn2proto::log::sensitive() && answer.data.is<DataType::Str>())
        net_id = fmt::format("Str({})", vorn2proto::log::redacted);
    else
        net_id = answer.data.debug();
    return fmt::format("{} on channel {}, network ID {}", address_text(answer.origin), answer.hibyte, net_id);
}

class Searcher {
  public:
    Searcher(vorn::Vorn& vorn, const Search& search, progress::ProgressBar& bar)
        : vorn_(vorn), search_(search), bar_(bar) {}

    // Searches the channels in order until every explicit target is found.
    Result<> channels(const Address& bridge) {
        for (const uint8_t channel : CHANNEL_ORDER) {
            if (interrupted()) return std::unexpected(Error("Interrupted"));
            std::vector<Address> targets;
            if (!search_.targets.empty()) {
                targets.push_back(vorn::DM_FIRST_TARGET);
                for (const Address& a : search_.targets)
                    if (!result_.contains(address_text(a))) targets.push_back(a);
            }
            LOG_DEBUG(TARGET, "Pinging targets: {}", addresses_debug(targets));
            bar_.set_message(fmt::format("Pinging on channel {}...", channel));
            TRY(call_bridge(vorn_, CFUNC_SET_CHANNEL, channel));
            TRY(vorn_.tx(ping_packet(vorn_, search_.ttl, targets)));
            vorn2proto::sleep_unless_stopped(vorn_.clock(), search_.interrupts,
                                             search_.timings.between_pings);
            TRY(vorn_.tx(ping_packet(vorn_, search_.ttl, std::move(targets))));
            bar_.inc();
            // The whole channel is heard before anything is moved: while a
            // move's calls run, the other nodes' answers would go unread.
            heard_ = listen(bridge);
            next_ = 0;
            while (next_ < heard_.size()) {
                // A Ctrl-C starts no further move; the nodes heard stay on record.
                if (search_.destination && interrupted()) return std::unexpected(Error("Interrupted"));
                TRY(found(heard_[next_++]));
            }
            if (all_found()) return {};
        }
        return {};
    }

    bool interrupted() { return search_.interrupts && search_.interrupts->interrupted(); }

    Found take_found() { return {std::move(result_), std::move(record_)}; }

    // The error that ends the search, once the bridge was sent its reboot:
    // then what that reboot failed with, every node found or moved, and
    // every node heard and left where it is.
    Error failure(const Error& error, const std::optional<Error>& reboot_failure) const {
        std::vector<std::string> causes = error.causes();
        if (reboot_failure) {
            causes.push_back("The bridge's reboot failed as well: " + reboot_failure->message());
            std::ranges::copy(reboot_failure->causes(), std::back_inserter(causes));
        }
        std::ranges::copy(record_, std::back_inserter(causes));
        if (search_.destination)
            for (size_t i = next_; i < heard_.size(); ++i)
                causes.push_back("Heard, not moved: " + heard_text(heard_[i]));
        return Error(error.message(), std::move(causes));
    }

  private:
    bool all_found(size_t more = 0) const {
        return !search_.targets.empty() && result_.size() + more == search_.targets.size();
    }

    bool accepted(const vorn::VmStatResponse& answer, const Address& bridge,
                  std::span<const vorn::VmStatResponse> heard) const {
        if (answer.code != vorn::VMSTAT_NETWORK || answer.origin == bridge) return false;
        if (!search_.targets.empty() && !std::ranges::binary_search(search_.targets, answer.origin))
            return false;
        if (std::ranges::any_of(heard, [&](const auto& h) { return h.origin == answer.origin; })) return false;
        return !result_.contains(address_text(answer.origin));
    }

    // Listens on the current channel for its listening time, or until the
    // last explicit target answers or a Ctrl-C comes: the new nodes heard, in
    // the order they answered.
    std::vector<vorn::VmStatResponse> listen(const Address& bridge) {
        std::vector<vorn::VmStatResponse> heard;
        const auto start = vorn_.clock().now();
        do {
            auto rpc = vorn_.rx_rpc();
            if (rpc && *rpc) {
                if (auto answer = as_answer(**rpc)) {
                    LOG_DEBUG(TARGET, "HEARD RESPONSE: {}", answer_debug(*answer));
                    if (accepted(*answer, bridge, heard)) heard.push_back(std::move(*answer));
                    if (all_found(heard.size())) break;
                }
            }
        } while (!interrupted() && vorn_.clock().now() - start <= search_.timings.listen);
        return heard;
    }

    Result<> found(const vorn::VmStatResponse& answer) {
        const uint16_t net_id = TRY(answer.data.to_uint16());
        const std::string text = address_text(answer.origin);
        LOG_INFO(TARGET, "Found: {} -- on channel {}, net ID {}", vorn2proto::log::debug_quoted(text),
                 answer.hibyte, answer.data.debug());
        if (!search_.destination) {
            result_[text] = {
                {util::format_nvparam_name_dwim(vorn::NVPARAM_CHANNEL), answer.hibyte},
                {util::format_nvparam_name_dwim(vorn::NVPARAM_NETWORK_ID),
                 util::format_nvparam_value_dwim(vorn::NVPARAM_NETWORK_ID, integer(net_id))},
            };
            record_.push_back("Already found: " + heard_text(answer));
            return {};
        }
        const vorn_profile::Network& destination = *search_.destination;
        LOG_INFO(TARGET, "MOVING {} TO {}", text, destination.debug());
        // What the search hears from here on may hold a late read-back of the key.
        if (!secret_) secret_.emplace();
        result_[text] = TRY(move::move_helper(vorn_, text, destination, search_.interrupts));
        record_.push_back("Already moved: " + move::moved_text(text, destination));
        return {};
    }

    vorn::Vorn& vorn_;
    const Search& search_;
    progress::ProgressBar& bar_;
    nlohmann::json result_ = nlohmann::json::object();
    std::vector<std::string> record_;  // each node found or moved, in order
    std::vector<vorn::VmStatResponse> heard_;  // the new nodes heard on the current channel
    size_t next_ = 0;                          // the first of them not taken up yet
    std::optional<vorn2proto::log::SensitiveScope> secret_;
};

}  // namespace

Result<Found> search(vorn::Vorn& vorn, const Search& search, progress::ProgressBar& bar) {
    Searcher searcher(vorn, search, bar);
    const auto wildcard = call_bridge(vorn, CFUNC_SET_NET_ID, WILDCARD_NET_ID);
    Result<> swept;
    if (search.interrupts && search.interrupts->abandoned())
        swept = std::unexpected(Error("Interrupted"));
    else if (!wildcard)
        swept = std::unexpected(Error(wildcard.error()));
    else if (!*wildcard)
        swept = std::unexpected(Error(
            "The bridge did not answer when set to the wildcard network ID, so no channel was searched; it "
            "was sent a reboot to return to its own network ID"));
    else
        swept = searcher.channels((*wildcard)->origin);

    bar.set_message("Rebooting bridge...");
    // The bridge may have taken the wildcard network id even when its
    // answer was lost, and it may be on any channel: it is rebooted back
    // onto its own whatever ended the search. Once the search is abandoned,
    // the reboot is sent without waiting for its answer.
    std::optional<Error> reboot_failure;
    if (auto rebooted = move::reboot(vorn, "bridge"); !rebooted)
        reboot_failure.emplace(rebooted.error());
    if (!swept) return std::unexpected(searcher.failure(swept.error(), reboot_failure));
    if (reboot_failure) return std::unexpected(searcher.failure(*reboot_failure, std::nullopt));
    // A Ctrl-C during the last moves or the reboot is not lost either.
    if (searcher.interrupted()) return std::unexpected(searcher.failure(Error("Interrupted"), std::nullopt));
    return searcher.take_found();
}

Result<> find(const cli::ArgMatches& args) {
    if (vorn2proto::log::enabled(vorn2proto::log::Level::Debug, TARGET)) {
        const std::array<std::string_view, 1> path = {"find"};
        LOG_DEBUG(TARGET, "FIND COMMAND: {}", cli::redacted_debug_form(args, path));
    }
    Search plan;
    Targets targets = read_targets(args.get_many("targets").value_or(std::vector<std::string>{}), stdin);
    plan.targets = std::move(targets.addresses);
    LOG_DEBUG(TARGET, "Targets: {}", addresses_debug(plan.targets));
    if (plan.targets.size() > max_explicit_targets())
        return std::unexpected(
            Error(fmt::format("Too many targets: {} given, but one ping carries at most {}",
                              plan.targets.size(), max_explicit_targets())));
    // A target skipped as unusable could leave the list empty, and a move
    // with no targets moves every node in range.
    if (args.get_one("move") && !targets.unusable.empty())
        return std::unexpected(Error(fmt::format(
            "Unusable target: {}; with --move every target must be a node address, so nothing was sent",
            fmt::join(targets.unusable, "; "))));

    std::optional<vorn_profile::Network> destination;
    if (const auto name = args.get_one("move")) {
        auto db = TRY(vorn_profile::open_db(args.get_one("rc")));
        destination =
            TRY(with_context(vorn_profile::read_network(db, *name), "Unable to read network from config"));
        TRY(move::check_destination(*destination));
        plan.destination = &*destination;
    }

    progress::ProgressBar bar(CHANNEL_ORDER.size(), progress::COUNT_BAR);
    bar.set_message("Moving bridge to wildcard network ID...");
    move::Interrupts interrupts(TARGET, std::string(WINDING_UP));
    interrupts.tell_below(bar);
    vorn::Vorn vorn = TRY(vorn::get_vorn(args, interrupts));
    // A ttl that is absent or does not fit one byte falls back to the network's.
    plan.ttl = vorn.network.default_ttl;
    if (const auto ttl = args.get_one("ttl"))
        if (const auto parsed = util::parse_unsigned<uint8_t>(*ttl)) plan.ttl = *parsed;

    // From the wildcard step on, a Ctrl-C (or SIGTERM, or SIGHUP) still
    // reboots the bridge, and a second one ends at once.
    TRY(interrupts.install());
    plan.interrupts = &interrupts;
    const Found found = TRY(search(vorn, plan, bar));
    bar.finish();
    if (auto printed = output::print_json(found.result); !printed)
        return std::unexpected(move::with_record(printed.error(), found.record));
    return {};
}

}  // namespace ostrel::find
