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
constexpr uint16_t CFUNC_REBOOT = 25;
constexpr uint16_t CFUNC_SET_NET_ID = 36;
// The reboot built-in's delay before it restarts, in milliseconds.
constexpr uint16_t REBOOT_DELAY_MS = 3000;

constexpr uint8_t NV_NETWORK_ID = 3;
constexpr uint8_t NV_CHANNEL = 4;
constexpr uint8_t NV_FEATURE_BITS = 11;
constexpr uint8_t NV_ENABLE_ENCRYPTION = 50;

// The bridge hears every network id while it has this one.
constexpr uint16_t WILDCARD_NET_ID = 0xFFFF;
constexpr std::array<uint8_t, 16> CHANNEL_ORDER = {4, 9, 1, 7, 0, 10, 12, 2, 3, 5, 6, 8, 11, 13, 14, 15};
constexpr Address FIRST_TARGET{0x5C, 0xE8, 0xC8};
constexpr uint16_t PING_GROUP = 1;
constexpr uint8_t PING_DELAY = 50;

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

// ---- the move ----

vorn::VornResult<DataType> read_nvparam(vorn::Vorn& vorn, std::string_view target, uint8_t id) {
    const std::array<uint8_t, 1> extra = {id};
    return TRY(vorn.call_vmstat(target, vorn::VMSTAT_NVPARAM, extra)).data;
}

Error partial_move(std::string_view target, std::string_view what) {
    return Error(fmt::format("Partial move of {}!  Failed to set {}", target, what));
}

// A read-back as a failure message shows it. Once the key has been written,
// a late answer to its read-back can be taken for a later step's (the answers
// name only the request code), so text values no longer show.
std::string shown_read_back(const DataType& read) {
    if (vorn2proto::log::sensitive() && read.is<DataType::Str>())
        return fmt::format("Str({})", vorn2proto::log::redacted);
    return read.debug();
}

constexpr uint16_t RPC_CRC_BIT = 0x100;
constexpr uint16_t PACKET_CRC_BIT = 0x400;
constexpr uint16_t CRC_MASK = RPC_CRC_BIT | PACKET_CRC_BIT;

// The calls of one move. It keeps what it has written, so that a call that
// fails part-way says which settings the node may now hold.
class Move {
  public:
    Move(vorn::Vorn& vorn, std::string_view target) : vorn_(vorn), target_(target) {}

    // Writes one parameter; `shown` names it among the settings written.
    Result<> write(uint8_t id, vorn::Args values, std::string shown) {
        vorn::Args args{cfunc(vorn::CFUNC_SAVE_NV_PARAM), integer(id)};
        args.insert(args.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        TRY(checked(vorn_.call_rpc_dwim(target_, std::move(args), std::nullopt, false, 0)));
        written_.push_back(std::move(shown));
        return {};
    }

    Result<DataType> read(uint8_t id) { return checked(read_nvparam(vorn_, target_, id)); }

    // One Int parameter written and read back whole.
    Result<DataType> write_int(uint8_t id, uint16_t value, std::string_view what, std::string shown) {
        TRY(write(id, {integer(value)}, std::move(shown)));
        DataType read_back = TRY(read(id));
        if (read_back != integer(value))
            return std::unexpected(partial_move(target_, fmt::format("{}, expected {}, read: {}.", what,
                                                                     integer(value).debug(),
                                                                     shown_read_back(read_back))));
        return read_back;
    }

    Result<> reboot() {
        TRY(checked(vorn_.call_rpc_dwim(target_, {cfunc(CFUNC_REBOOT), integer(REBOOT_DELAY_MS)}, std::nullopt,
                                        false, 0)));
        return {};
    }

  private:
    // A call's failure once something is written: the node keeps what it
    // got and takes it up at its next reboot, so the error says so.
    template <class T>
    Result<T> checked(vorn::VornResult<T>&& result) const {
        if (result) {
            if constexpr (std::is_void_v<T>) return {};
            else return std::move(result).value();
        }
        Error error(std::move(result).error());
        if (written_.empty()) return std::unexpected(std::move(error));
        return std::unexpected(std::move(error).context(fmt::format(
            "Partial move of {}!  Written before the failure: {}.", target_, fmt::join(written_, ", "))));
    }

    vorn::Vorn& vorn_;
    std::string_view target_;
    std::vector<std::string> written_;
};

// The key's write in its largest form: a directed multicast to the fixed
// first target and the node, wrapped in dmCallout with a generated name.
bool key_fits_one_packet(std::vector<uint8_t> key) {
    v2::RpcDirectedMulticastPacket call{};
    call.targets = {FIRST_TARGET, FIRST_TARGET};
    call.target_size = 6;
    call.args = {cfunc(vorn::CFUNC_DM_CALLOUT),
                 DataType::Str{{0, 0, 0}},
                 integer(0),
                 integer(0),
                 integer(0),
                 DataType::Str{{0xCB, 0}},
                 cfunc(vorn::CFUNC_SAVE_NV_PARAM),
                 integer(vorn::NVPARAM_ENCRYPTION_KEY),
                 DataType::Str{std::move(key)}};
    const vorn2proto::log::SensitiveScope secret;
    return v2::Packet(call).to_bytes().has_value();
}

}  // namespace

Result<> check_destination(const vorn_profile::Network& destination) {
    std::vector<uint8_t> key = util::unescape_bytes(destination.encryption_key);
    const size_t size = key.size();
    if (destination.encryption && size != vorn2proto::aes_crypto::KEY_SIZE)
        return std::unexpected(
            Error(fmt::format("Network {} has encryption on but its key is {} bytes long once unescaped, not 16; "
                              "no node is moved there",
                              destination.name, size)));
    if (!key_fits_one_packet(std::move(key)))
        return std::unexpected(
            Error(fmt::format("Network {} has a key of {} bytes once unescaped, too long to write to a node in "
                              "one packet; no node is moved there",
                              destination.name, size)));
    return {};
}

Result<nlohmann::json> move_helper(vorn::Vorn& vorn, std::string_view target,
                                   const vorn_profile::Network& destination) {
    TRY(check_destination(destination));
    Move move(vorn, target);
    const DataType channel = TRY(
        move.write_int(NV_CHANNEL, destination.channel, "channel", fmt::format("channel {}", destination.channel)));
    const DataType net_id = TRY(move.write_int(NV_NETWORK_ID, destination.net_id, "network ID",
                                               fmt::format("network ID 0x{:04x}", destination.net_id)));

    // From the key on, every exchange of the move stays out of the dumps: an
    // answer to the key's read-back may still arrive during the later steps.
    const vorn2proto::log::SensitiveScope secret;
    const DataType key = DataType::Str{util::unescape_bytes(destination.encryption_key)};
    TRY(move.write(vorn::NVPARAM_ENCRYPTION_KEY, {key}, "crypto key"));
    if (TRY(move.read(vorn::NVPARAM_ENCRYPTION_KEY)) != key)
        return std::unexpected(partial_move(target, "crypto key."));

    const uint16_t encrypted = destination.encryption ? 1 : 0;
    const DataType encryption = TRY(move.write_int(NV_ENABLE_ENCRYPTION, encrypted, "encryption type",
                                                   fmt::format("encryption type {}", encrypted)));

    const uint16_t flags =
        (destination.rpc_crc ? RPC_CRC_BIT : 0) | (destination.packet_crc ? PACKET_CRC_BIT : 0);
    TRY(move.write(NV_FEATURE_BITS, {integer(flags), integer(CRC_MASK)}, fmt::format("CRC flags {}", flags)));
    const DataType features = TRY(move.read(NV_FEATURE_BITS));
    const auto* read_flags = features.get_if<DataType::Int>();
    const uint16_t masked = read_flags ? read_flags->value & CRC_MASK : 0xFFFF;
    if (masked != flags)
        return std::unexpected(
            partial_move(target, fmt::format("CRC flags, expected {}, read: {}.", flags, masked)));

    TRY(move.reboot());

    nlohmann::json report = nlohmann::json::object();
    const std::pair<uint8_t, const DataType*> shown[] = {{NV_FEATURE_BITS, &features},
                                                         {NV_CHANNEL, &channel},
                                                         {NV_NETWORK_ID, &net_id},
                                                         {NV_ENABLE_ENCRYPTION, &encryption}};
    for (const auto& [id, value] : shown)
        report[util::format_nvparam_name_dwim(id)] = util::format_nvparam_value_dwim(id, *value);
    return report;
}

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
    ping.targets = {FIRST_TARGET};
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
                targets.push_back(FIRST_TARGET);
                for (const Address& a : search_.targets)
                    if (!result_.contains(address_text(a))) targets.push_back(a);
            }
            LOG_DEBUG(TARGET, "Pinging targets: {}", addresses_debug(targets));
            bar_.set_message(fmt::format("Pinging on channel {}...", channel));
            TRY(call_bridge(vorn_, CFUNC_SET_CHANNEL, channel));
            TRY(vorn_.tx(ping_packet(vorn_, search_.ttl, targets)));
            vorn_.clock().sleep(search_.timings.between_pings);
            TRY(vorn_.tx(ping_packet(vorn_, search_.ttl, std::move(targets))));
            bar_.inc();
            // The whole channel is heard before anything is moved: while a
            // move's calls run, the other nodes' answers would go unread.
            const std::vector<vorn::VmStatResponse> heard = listen(bridge);
            if (interrupted() && search_.destination) return std::unexpected(Error("Interrupted"));
            for (const auto& answer : heard) TRY(found(answer));
            if (all_found()) return {};
        }
        return {};
    }

    nlohmann::json take_result() { return std::move(result_); }

    // The error that ends the search, once the bridge was sent its reboot:
    // then what that reboot failed with, and every node found or moved.
    Error failure(const Error& error, const std::optional<Error>& reboot_failure) const {
        std::vector<std::string> causes = error.causes();
        if (reboot_failure) {
            causes.push_back("The bridge's reboot failed as well: " + reboot_failure->message());
            std::ranges::copy(reboot_failure->causes(), std::back_inserter(causes));
        }
        std::ranges::copy(record_, std::back_inserter(causes));
        return Error(error.message(), std::move(causes));
    }

  private:
    bool all_found(size_t more = 0) const {
        return !search_.targets.empty() && result_.size() + more == search_.targets.size();
    }

    bool interrupted() {
        if (search_.interrupts && !interrupted_)
            interrupted_ = interrupt::ends_wait(interrupt::poll_interrupt(*search_.interrupts, TARGET));
        return interrupted_;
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
                {util::format_nvparam_name_dwim(NV_CHANNEL), answer.hibyte},
                {util::format_nvparam_name_dwim(NV_NETWORK_ID),
                 util::format_nvparam_value_dwim(NV_NETWORK_ID, integer(net_id))},
            };
            record_.push_back(
                fmt::format("Already found: {} on channel {}, network ID 0x{:04x}", text, answer.hibyte, net_id));
            return {};
        }
        const vorn_profile::Network& destination = *search_.destination;
        LOG_INFO(TARGET, "MOVING {} TO {}", text, destination.debug());
        // What the search hears from here on may hold a late read-back of the key.
        if (!secret_) secret_.emplace();
        result_[text] = TRY(move_helper(vorn_, text, destination));
        record_.push_back(fmt::format("Already moved: {} to network {} (channel {}, network ID 0x{:04x})", text,
                                      vorn2proto::log::debug_quoted(destination.name), destination.channel,
                                      destination.net_id));
        return {};
    }

    vorn::Vorn& vorn_;
    const Search& search_;
    progress::ProgressBar& bar_;
    nlohmann::json result_ = nlohmann::json::object();
    std::vector<std::string> record_;  // each node found or moved, in order
    bool interrupted_ = false;
    std::optional<vorn2proto::log::SensitiveScope> secret_;
};

}  // namespace

Result<nlohmann::json> search(vorn::Vorn& vorn, const Search& search, progress::ProgressBar& bar) {
    Searcher searcher(vorn, search, bar);
    const auto wildcard = call_bridge(vorn, CFUNC_SET_NET_ID, WILDCARD_NET_ID);
    Result<> swept;
    if (!wildcard)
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
    // onto its own whatever ended the search.
    std::optional<Error> reboot_failure;
    if (auto rebooted = call_bridge(vorn, CFUNC_REBOOT, REBOOT_DELAY_MS); !rebooted)
        reboot_failure.emplace(rebooted.error());
    if (!swept) return std::unexpected(searcher.failure(swept.error(), reboot_failure));
    if (reboot_failure) return std::unexpected(searcher.failure(*reboot_failure, std::nullopt));
    return searcher.take_result();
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
        TRY(check_destination(*destination));
        plan.destination = &*destination;
    }

    progress::ProgressBar bar(CHANNEL_ORDER.size(), progress::COUNT_BAR);
    bar.set_message("Moving bridge to wildcard network ID...");
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    // A ttl that is absent or does not fit one byte falls back to the network's.
    plan.ttl = vorn.network.default_ttl;
    if (const auto ttl = args.get_one("ttl"))
        if (const auto parsed = util::parse_unsigned<uint8_t>(*ttl)) plan.ttl = *parsed;

    // From the wildcard step on, a Ctrl-C still reboots the bridge; a second one ends at once.
    auto interrupts = TRY(interrupt::install_interrupt_handler_once());
    plan.interrupts = &interrupts;
    const nlohmann::json result = TRY(search(vorn, plan, bar));
    bar.finish();
    return output::print_json(result);
}

}  // namespace ostrel::find
