/*
 * Builds RPC argument lists from command-line words, sends them as unicast, multicast or
 * directed-multicast packets, and for calls gathers the answers and prints them as JSON. run_leaf
 * finds the handler in a table and logs the redacted arguments; the handler then opens a
 * connection, resolves its targets, builds the list with rpc_args_from_cmd_args and transmits.
 * That builder also serves secret_words_from, so redaction judges the very values a send would
 * make. A handler has to take guard_key's scope while it still holds the finished list and keep it
 * until the traffic is over, because the scope is what hides a network key in lower-level dumps.
 */
#include "ostrel/rpc.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <concepts>
#include <deque>
#include <map>
#include <span>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/util.h"
#include "ostrel/vorn.h"
#include "vorn2proto/log.h"

namespace ostrel::rpc {

namespace v2 = vorn2proto::vorn2;
using vorn2proto::vorn2::DataType;
using Args = std::vector<DataType>;

// ---- the argument list ----

namespace {

// Decides how read_param reads a wrapper's word: one hex address, a comma-separated run of
// addresses, an integer, or a name that must come out as a Str.
enum class ParamKind { Address, Targets, Int, CallbackFn };

struct Param {
    ParamKind kind;
    // Goes into error messages alone; target lists, and addresses that do not parse, have their
    // own fixed wording instead.
    std::string_view name;
};

// The built-ins that carry a further call, and the parameters that come
// between them and the next function name.
struct Wrapper {
    uint16_t id;
    std::string_view name;
    // A view of one of the arrays below, which have static storage, so the table can point at them
    // for the whole run.
    std::span<const Param> params;
};

constexpr Param ADDRESS{ParamKind::Address, "target address"};
constexpr Param TARGETS{ParamKind::Targets, "targets"};
constexpr Param GROUP{ParamKind::Int, "group"};
constexpr Param TTL{ParamKind::Int, "ttl"};
constexpr Param DELAY{ParamKind::Int, "delay"};
constexpr Param CALLBACK_FN{ParamKind::CallbackFn, "callbackFn"};

// The order within each array is both the order in which words are taken from the command line and
// the order of the values in the packet.
constexpr std::array RPC_PARAMS{ADDRESS};
constexpr std::array MCAST_RPC_PARAMS{GROUP, TTL};
constexpr std::array CALLBACK_PARAMS{CALLBACK_FN};
constexpr std::array CALLOUT_PARAMS{ADDRESS, CALLBACK_FN};
constexpr std::array DMCAST_RPC_PARAMS{TARGETS, GROUP, TTL, DELAY};
// rpc_call_directed_multicast builds this same sequence by hand when it wraps a list, so a change
// of order here has to be made there too.
constexpr std::array DM_CALLOUT_PARAMS{TARGETS, GROUP, TTL, DELAY, CALLBACK_FN};

// Lookup goes by id, and the name is used for messages. An entry here makes the list reader take
// the parameters and then expect another function name, instead of treating the remaining words as
// plain arguments.
constexpr std::array<Wrapper, 6> WRAPPERS = {{
    {2, "rpc", RPC_PARAMS},
    {3, "mcastRpc", MCAST_RPC_PARAMS},
    {62, "callback", CALLBACK_PARAMS},
    {66, "callout", CALLOUT_PARAMS},
    {74, "dmcastRpc", DMCAST_RPC_PARAMS},
    {75, "dmCallout", DM_CALLOUT_PARAMS},
}};

// Gives null for a function that is still a Str and for a built-in outside the table; either one
// ends the nesting. The result points into the static table, so it stays valid after the value
// passed in has been moved away.
const Wrapper* find_wrapper(const DataType& value) {
    const auto* f = value.get_if<DataType::CFunc>();
    if (!f) return nullptr;
    for (const Wrapper& w : WRAPPERS)
        if (w.id == f->id) return &w;
    return nullptr;
}

// Within this namespace Error is rpc::Error, a message alone; the command handlers spell out
// ostrel::Error where they need the other type.
std::unexpected<Error> fail(std::string text) { return std::unexpected(Error(std::move(text))); }

// The wording for targets mentions the empty string because an empty word is accepted there and
// gives an empty Str, while a word left out is an error.
std::string missing_message(const Wrapper& w, const Param& p) {
    if (p.kind == ParamKind::Targets) return fmt::format("Must provide {} targets (even if empty string)", w.name);
    return fmt::format("Must provide {} {}", w.name, p.name);
}

// For a target list, `text` is the one piece that failed, not the whole word. The callback case
// leaves the switch and shares the final return.
std::unexpected<Error> not_accepted(const Wrapper& w, const Param& p, std::string_view text) {
    const auto quoted = vorn2proto::log::debug_quoted(text);
    switch (p.kind) {
    case ParamKind::Address:
    case ParamKind::Targets:
        return fail(fmt::format("Could not parse {} target address: {}", w.name, quoted));
    case ParamKind::Int:
        return fail(fmt::format("Could not parse {} {} (expected int): {}", w.name, p.name, quoted));
    case ParamKind::CallbackFn:
        break;
    }
    return fail(fmt::format("Could not parse {} {} (expected function name): {}", w.name, p.name, quoted));
}

// Turns one word into exactly one value whatever the kind, even for a list of several targets.
// secret_words_from depends on this to use a value's index as a word's index.
std::expected<DataType, Error> read_param(const Wrapper& w, const Param& p, std::string_view text) {
    switch (p.kind) {
    case ParamKind::Address: {
        auto address = v2::vorn_address_from_hex(text);
        if (!address) return not_accepted(w, p, text);
        return DataType::Str{{address->begin(), address->end()}};
    }
    case ParamKind::Targets: {
        DataType::Str all;
        // The bound `<=` lets an empty text run once, and std::min turns "no comma found" into the
        // end of the text. With "010203,,0a0b0c" the pieces start at 0, 7 and 8, the middle one is
        // empty and skipped, and the two addresses join into one Str of 6 bytes.
        for (size_t start = 0; start <= text.size();) {
            const size_t comma = std::min(text.find(',', start), text.size());
            const std::string_view piece = text.substr(start, comma - start);
            start = comma + 1;
            if (piece.empty()) continue;
            auto address = v2::vorn_address_from_hex(piece);
            if (!address) return not_accepted(w, p, piece);
            all.bytes.insert(all.bytes.end(), address->begin(), address->end());
        }
        return all;
    }
    case ParamKind::Int: {
        DataType value = v2::parse_for_vorn(text);
        // Checks the type alone; whether the number suits a group, a ttl or a delay is not
        // examined here.
        if (!value.is<DataType::Int>()) return not_accepted(w, p, text);
        return value;
    }
    case ParamKind::CallbackFn:
        break;
    }
    // The callback name stays a Str even if it equals a built-in's name, unlike the function names
    // that read_function turns into ids.
    DataType value = v2::parse_for_vorn(text);
    if (!value.is<DataType::Str>()) return not_accepted(w, p, text);
    return value;
}

// Must agree with the parameter number that redact.cpp uses for `node T nvparam`, since both pick
// out the same key.
constexpr uint16_t CFUNC_SAVE_NV_PARAM = 22;
constexpr uint16_t NVPARAM_ENCRYPTION_KEY = 51;

// Where in the list a saveNvParam call of the encryption key begins, at any
// depth of wrapping.
std::optional<size_t> find_key_write(const Args& list) {
    // Writing the bound as `i + 1 < size` keeps an empty list from wrapping the unsigned size
    // below zero. Wrapped calls lie flat in the list, so one linear scan reaches every depth.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i] == DataType(DataType::CFunc{CFUNC_SAVE_NV_PARAM}) &&
            list[i + 1] == DataType(DataType::Int{NVPARAM_ENCRYPTION_KEY}))
            return i;
    return std::nullopt;
}

// A function name: a Str, turned into the built-in of that exact name if any.
std::expected<DataType, Error> read_function(std::string_view text) {
    // The word is parsed first and the built-in looked up by the resulting bytes. A word that
    // parses to something other than a Str, such as a number, is refused.
    DataType value = v2::parse_for_vorn(text);
    const auto* name = value.get_if<DataType::Str>();
    if (!name) return fail("Must provide RPC function");
    // A view into the bytes of `value`, so `value` must stay unchanged until the lookup is done.
    const std::string_view name_text(reinterpret_cast<const char*>(name->bytes.data()), name->bytes.size());
    if (auto builtin = util::cfunc_from_name(name_text)) return *builtin;
    return value;
}

}  // namespace

// Reads the words from left to right, function first, and goes round again after each wrapper.
// `mcastRpc 1 2 rpc 010203 foo 7` gives CFunc 3, Int 1, Int 2, CFunc 2, a Str of 3 bytes, Str foo
// and Int 7: seven words, seven values. With no words at all the result is an empty list, not an
// error.
std::expected<Args, Error> rpc_args_from_cmd_args(const cli::ArgMatches& args) {
    std::deque<std::string> queue;
    if (auto func = args.get_one("func")) queue.push_back(std::move(*func));
    if (auto rest = args.get_many("args")) queue.insert(queue.end(), rest->begin(), rest->end());

    Args out;
    while (!queue.empty()) {
        DataType function = TRY(read_function(queue.front()));
        queue.pop_front();
        // Looked up before the next line moves the function into the list.
        const Wrapper* wrapper = find_wrapper(function);
        out.push_back(std::move(function));
        if (!wrapper) {
            // A function that is no wrapper takes all the remaining words as its arguments, so the
            // list ends here.
            for (const std::string& text : queue) out.push_back(v2::parse_for_vorn(text));
            break;
        }
        for (const Param& param : wrapper->params) {
            // Calling front() on an empty deque is undefined, so a missing parameter has to be
            // caught before it is read.
            if (queue.empty()) return fail(missing_message(*wrapper, param));
            out.push_back(TRY(read_param(*wrapper, param, queue.front())));
            queue.pop_front();
        }
    }
    return out;
}

std::optional<size_t> secret_words_from(const cli::ArgMatches& args) {
    // Each word becomes exactly one value, so a value's index is its word's.
    const auto list = rpc_args_from_cmd_args(args);
    if (!list) return 1;
    // The 2 steps over the function and the parameter number, which may be shown. For `rpc 010203
    // saveNvParam 51 KEY` the write begins at 2 and the result is 4; redact.cpp takes off one for
    // `func` and hides `args` from position 3.
    if (const auto key_write = find_key_write(*list)) return *key_write + 2;
    return std::nullopt;
}

// ---- dispatch ----

namespace {

constexpr std::string_view TARGET = "ostrel::rpc";

using Handler = Result<> (*)(const cli::ArgMatches& args, std::optional<std::string_view> target);

// Declared ahead because the table below takes its address, while its body needs helpers defined
// further down.
Result<> send_multicast(const cli::ArgMatches& args, std::optional<std::string_view>);

// `record` is the text put before the arguments in the start record. Calls through `run` must pass
// both parameters, since default arguments do not carry over to a function pointer.
struct Leaf {
    std::string_view group;
    std::string_view name;
    std::string_view record;
    Handler run;
};

constexpr std::array<Leaf, 5> LEAVES = {{
    {"call", "unicast", "Calling Unicast RPC: ", rpc_call_unicast},
    {"call", "directed-multicast", "Calling Directed Multicast RPC: ", rpc_call_directed_multicast},
    {"send", "unicast", "Sending Unicast RPC: ", rpc_send_unicast},
    {"send", "multicast", "Sending Multicast RPC: ", send_multicast},
    {"send", "directed-multicast", "Sending Directed Multicast RPC: ", rpc_send_directed_multicast},
}};

}  // namespace

// Matches on group and leaf name together; `root` serves the redaction path and the error message.
// A pair outside the table ends in the "unknown command" error.
Result<> run_leaf(std::string_view root, std::string_view group, std::string_view leaf, const cli::ArgMatches& args,
                  std::optional<std::string_view> target) {
    for (const Leaf& l : LEAVES) {
        if (l.group != group || l.name != leaf) continue;
        // `node` has no multicast send; the parser admits none.
        if (target && l.run == send_multicast) break;
        // Tested first so that the redacted copy of the arguments is made only when the record
        // will be written.
        if (vorn2proto::log::enabled(vorn2proto::log::Level::Debug, TARGET)) {
            // Redaction recognises an RPC leaf by a path of exactly three names whose first two
            // are a known pair, so all three have to be given, in this order.
            const std::array<std::string_view, 3> path = {root, group, leaf};
            LOG_DEBUG(TARGET, "{}{}", l.record, cli::redacted_debug_form(args, path));
        }
        return l.run(args, target);
    }
    return std::unexpected(ostrel::Error(fmt::format("unknown command {} {} {}", root, group, leaf)));
}

// `name` is the group and the nested subcommand the leaf. No target text is passed, so the leaf
// reads its own `target` or `targets` argument.
Result<> rpc_commands(std::string_view name, const cli::ArgMatches& args) {
    auto sub = args.subcommand();
    if (!sub) return std::unexpected(ostrel::Error(fmt::format("`rpc {}` needs a subcommand", name)));
    return run_leaf("rpc", name, sub->first, sub->second);
}

// ---- send ----

namespace {

using vorn2proto::vorn2::Address;

// `target_size` is one byte: 3 bytes a target.
constexpr size_t MAX_TARGETS = 255 / 3;

// The same id as the dmCallout entry in WRAPPERS.
constexpr uint16_t CFUNC_DM_CALLOUT = 75;

// A numeric option: a plain unsigned decimal that fits, else nothing.
template <std::unsigned_integral T>
std::optional<T> read_option(const cli::ArgMatches& args, std::string_view id) {
    const auto text = args.get_one(id);
    if (!text) return std::nullopt;
    // Text that does not parse looks to the caller just like an absent option: 300 read as a
    // uint8_t ttl yields nothing, and the network's default is used.
    const auto n = util::parse_unsigned<T>(*text);
    if (!n) return std::nullopt;
    return *n;
}

// While a list writes the network key, every dump of packets, frames and
// arguments shows a placeholder in place of the bytes.
std::optional<vorn2proto::log::SensitiveScope> guard_key(const Args& list) {
    // The scope lasts as long as the returned optional, so callers must keep it in a named local;
    // a discarded result would end the hiding at once.
    if (!find_key_write(list)) return std::nullopt;
    return std::optional<vorn2proto::log::SensitiveScope>(std::in_place);
}

// The list's debug form, with the values after a key write left out.
std::string debug_list(const Args& list) {
    const auto key_write = find_key_write(list);
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        // The function and the parameter number stay visible and each later value gets its own
        // placeholder, so the list's length can still be read. For a write at index 0, hiding
        // starts at index 2.
        out += key_write && i > *key_write + 1 ? std::string(vorn2proto::log::redacted) : list[i].debug();
    }
    return out + "]";
}

// The targets text split at ",", empty pieces skipped, nothing trimmed.
std::vector<std::string_view> split_targets(std::string_view text) {
    // The pieces are views into `text`, which the caller has to keep alive.
    std::vector<std::string_view> pieces;
    for (size_t start = 0; start <= text.size();) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

// The node's target text alone, or the leaf's `targets`, each resolved in
// order. A list that would not fit the packet is refused before anything
// is sent, the bridge's address lookup included.
Result<std::vector<Address>> resolve_targets(vorn::Vorn& vorn, const cli::ArgMatches& args,
                                             std::optional<std::string_view> given, size_t room) {
    // Declared at this level because `pieces` points into it until the last address is resolved.
    std::string text;
    std::vector<std::string_view> pieces;
    if (given) {
        // Taken whole, without splitting at commas, so a node's target text counts as one target.
        pieces.push_back(*given);
    } else {
        text = TRY(util::arg_value(args, "targets"));
        pieces = split_targets(text);
    }
    if (pieces.size() > room)
        return std::unexpected(ostrel::Error(
            fmt::format("too many targets: {} given, at most {} fit in one packet", pieces.size(), room)));
    std::vector<Address> targets;
    // Resolves one at a time and stops at the first failure. An empty `targets` text gives an
    // empty list, not an error.
    for (std::string_view piece : pieces) targets.push_back(TRY(util::resolve_target_addr(vorn, piece)));
    return targets;
}

Result<std::string> target_text(const cli::ArgMatches& args, std::optional<std::string_view> given) {
    if (given) return std::string(*given);
    return TRY(util::arg_value(args, "target"));
}

// `rpc send multicast` belongs to the dispatcher alone.
Result<> send_multicast(const cli::ArgMatches& args, std::optional<std::string_view>) {
    auto vorn = TRY(vorn::get_vorn(args));
    Args list = TRY(rpc_args_from_cmd_args(args));
    vorn2proto::vorn2::RpcMulticastPacket packet{};
    packet.group = read_option<uint16_t>(args, "group").value_or(vorn.network.default_group);
    packet.ttl = read_option<uint8_t>(args, "ttl").value_or(vorn.network.default_ttl);
    packet.prev = vorn.address;
    // Drawn after the list has been built, so a command line that fails to parse uses up no
    // sequence number.
    packet.seq = vorn.seq.next();
    packet.origin = vorn.address;
    packet.args = std::move(list);
    // Has to look at packet.args, because `list` has already been moved from, and has to come
    // before the transmission.
    auto secret = guard_key(packet.args);
    TRY(vorn.tx(std::move(packet)));
    return {};
}

}  // namespace

Result<> rpc_send_unicast(const cli::ArgMatches& args, std::optional<std::string_view> target) {
    auto vorn = TRY(vorn::get_vorn(args));
    Args list = TRY(rpc_args_from_cmd_args(args));
    const auto address = TRY(util::resolve_target_addr(vorn, TRY(target_text(args, target))));
    // Taken before the next line moves the list away; the scope then covers the whole exchange, up
    // to the return.
    auto secret = guard_key(list);
    TRY(vorn.ucast_rpc(address, std::move(list)));
    return {};
}

Result<> rpc_send_directed_multicast(const cli::ArgMatches& args, std::optional<std::string_view> targets) {
    auto vorn = TRY(vorn::get_vorn(args));
    // Up to 85 targets fit here, since 85 times 3 bytes fills the 255 that the size byte can
    // express.
    auto addresses = TRY(resolve_targets(vorn, args, targets, MAX_TARGETS));
    Args list = TRY(rpc_args_from_cmd_args(args));
    const auto group = read_option<uint16_t>(args, "group").value_or(vorn.network.default_group);
    const auto ttl = read_option<uint8_t>(args, "ttl").value_or(vorn.network.default_ttl);
    const auto delay = read_option<uint8_t>(args, "delay").value_or(vorn.network.default_delay);
    auto secret = guard_key(list);
    TRY(vorn.tx(vorn.directed_multicast(group, ttl, delay, std::move(addresses), std::move(list))));
    return {};
}

// ---- call ----

namespace {

// Records about the exchange itself carry this log target instead of the file's own, so the two
// can be filtered apart.
constexpr std::string_view VORN_TARGET = "ostrel::vorn";

// The network's call-back time-out: seconds up to 16, milliseconds above.
uint64_t default_wait_ms(uint8_t default_cb_timeout) {
    // 5 gives 5000 ms and 16 gives 16000 ms, while 17 is already milliseconds and stays 17.
    return default_cb_timeout <= 16 ? uint64_t(default_cb_timeout) * 1000 : default_cb_timeout;
}

// The answer name the user gave with --callback, taken as it is.
std::optional<DataType> read_callback(const cli::ArgMatches& args) {
    const auto text = args.get_one("callback");
    // An empty `--callback` counts as none, so the directed call then makes up an answer name of
    // its own.
    if (!text || text->empty()) return std::nullopt;
    return v2::parse_for_vorn(*text);
}

std::string debug_callback(const std::optional<DataType>& callback) {
    return callback ? fmt::format("Some({})", callback->debug()) : "None";
}

// The answers as printed: one member per node, its values after the answer
// name, or null for a node that stayed silent.
Result<> print_answers(const std::map<Address, std::optional<Args>>& answers) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [address, values] : answers) {
        nlohmann::json member = nullptr;
        if (values) {
            member = nlohmann::json::array();
            // Starts at 1 to pass over the answer name. A node that answered with the name alone
            // therefore prints as [], distinct from the null of a silent one.
            for (size_t i = 1; i < values->size(); ++i) member.push_back(util::datatype_to_json((*values)[i]));
        }
        out[vorn2proto::log::hex(address)] = std::move(member);
    }
    return output::print_json(out);
}

// What one directed-multicast call hears, by answering node.
struct DirectedCall {
    std::vector<Address> targets;  // the user's, in order
    // The first value an answer must carry, equal in type as well as content.
    DataType expected;
    // One entry per node; a later answer from the same node replaces the earlier one.
    std::map<Address, Args> heard;

    // The test for an empty list must come first, as front() needs an element. With no targets
    // named, an answer from any node counts.
    bool accepts(const vorn::Rpc& rpc) const {
        if (rpc.args.empty() || rpc.args.front() != expected) return false;
        return targets.empty() || std::ranges::find(targets, rpc.origin) != targets.end();
    }
    // Every entry of the list has answered; with an empty list, once a turn
    // ends with nothing heard.
    bool complete() const { return heard.size() == targets.size(); }
};

}  // namespace

Result<> rpc_call_unicast(const cli::ArgMatches& args, std::optional<std::string_view> target) {
    auto vorn = TRY(vorn::get_vorn(args));
    const auto address = TRY(util::resolve_target_addr(vorn, TRY(target_text(args, target))));
    Args list = TRY(rpc_args_from_cmd_args(args));
    const auto callback = read_callback(args);
    LOG_DEBUG(TARGET, "Callback name: {}", debug_callback(callback));
    // Passed on as optionals when not given; unlike the directed call, no network default is
    // filled in here.
    const auto wait = read_option<uint64_t>(args, "wait");
    const auto attempts = read_option<uint8_t>(args, "attempts");

    auto secret = guard_key(list);
    auto answer = TRY(vorn.call_ucast_rpc(address, std::move(list), callback, false, 0, attempts, wait));
    return print_answers({{address, std::move(answer)}});
}

Result<> rpc_call_directed_multicast(const cli::ArgMatches& args, std::optional<std::string_view> targets) {
    auto vorn = TRY(vorn::get_vorn(args));
    // One place fewer than for a send, 84 instead of 85, because DM_FIRST_TARGET is put in front
    // of the user's targets below.
    DirectedCall call{.targets = TRY(resolve_targets(vorn, args, targets, MAX_TARGETS - 1))};
    Args list = TRY(rpc_args_from_cmd_args(args));
    LOG_DEBUG(TARGET, "RPC Args: {}", debug_list(list));
    const auto group = read_option<uint16_t>(args, "group").value_or(vorn.network.default_group);
    const auto ttl = read_option<uint8_t>(args, "ttl").value_or(vorn.network.default_ttl);
    const auto delay = read_option<uint8_t>(args, "delay").value_or(vorn.network.default_delay);
    // `--wait` is read as milliseconds, and the network's default is converted to milliseconds
    // before it takes its place.
    const auto wait = vorn::saturating_ms(
        read_option<uint64_t>(args, "wait").value_or(default_wait_ms(vorn.network.default_cb_timeout)));
    const auto attempts = read_option<uint8_t>(args, "attempts").value_or(vorn.network.default_cb_retries);
    const auto callback = read_callback(args);

    // The extra first target goes into the packet but not into call.targets, so it is neither
    // waited for nor printed.
    std::vector<Address> packet_targets{vorn::DM_FIRST_TARGET};
    packet_targets.insert(packet_targets.end(), call.targets.begin(), call.targets.end());
    if (callback) {
        // With a user-given name the list goes out as it is, and the called function itself has to
        // produce an answer under that name.
        call.expected = *callback;
    } else {
        call.expected = vorn.next_gensym();
        // Wraps the call in a dmCallout that names this end's address as the target of the answer
        // and the generated name as its function. The user's list follows these six values.
        Args wrapped{DataType::CFunc{CFUNC_DM_CALLOUT}, DataType::Str{{vorn.address.begin(), vorn.address.end()}},
                     DataType::Int{group}, DataType::Int{ttl}, DataType::Int{delay}, call.expected};
        wrapped.insert(wrapped.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list = std::move(wrapped);
    }
    // Taken once the list has its final form, and held through every attempt and every received
    // packet.
    auto secret = guard_key(list);
    LOG_DEBUG(VORN_TARGET, "CALL_DMCAST_ARGS: {}", debug_list(list));

    vorn2proto::Clock& clock = vorn.clock();
    bool done = false;
    // Each attempt asks all targets again, while answers from earlier attempts are kept. With 0
    // attempts nothing is sent and each target prints as null.
    for (uint8_t attempt = 0; attempt < attempts && !done; ++attempt) {
        const auto start = clock.now();
        // The targets and the list are passed without a move because a further attempt needs them
        // again.
        TRY(vorn.tx(vorn.directed_multicast(group, ttl, delay, packet_targets, list)));
        // Receives at least once per attempt, even with a wait of 0, since the time is checked at
        // the end of a turn.
        do {
            auto heard = vorn.rx_rpc();
            // A failed receive and one that brought nothing are treated alike: the loop goes on
            // until the wait is over.
            if (heard && *heard) {
                vorn::Rpc& rpc = **heard;
                // Logged before the next step, which may move the values out of `rpc`.
                LOG_TRACE(VORN_TARGET, "RX RPC: {}, {}, {}", v2::debug_text(rpc.origin), debug_list(rpc.args),
                          vorn.debug());
                if (call.accepts(rpc)) call.heard[rpc.origin] = std::move(rpc.args);
            }
            done = call.complete();
        } while (!done && clock.now() - start <= wait);
    }

    std::map<Address, std::optional<Args>> answers;
    // Every named target starts as silent and the answers then overwrite their entries, so this
    // order matters. Running out of attempts is not an error: what was heard is printed, with null
    // for the rest.
    for (const Address& t : call.targets) answers[t] = std::nullopt;
    for (auto& [origin, values] : call.heard) answers[origin] = std::move(values);
    return print_answers(answers);
}

}  // namespace ostrel::rpc
