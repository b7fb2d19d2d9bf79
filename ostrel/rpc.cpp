#include "ostrel/rpc.h"

#include <array>
#include <deque>
#include <span>

#include <fmt/format.h>

#include "ostrel/redact.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::rpc {

namespace v2 = vorn2proto::vorn2;
using vorn2proto::vorn2::DataType;
using Args = std::vector<DataType>;

// ---- the argument list ----

namespace {

enum class ParamKind { Address, Targets, Int, CallbackFn };

struct Param {
    ParamKind kind;
    std::string_view name;
};

// The built-ins that carry a further call, and the parameters that come
// between them and the next function name.
struct Wrapper {
    uint16_t id;
    std::string_view name;
    std::span<const Param> params;
};

constexpr Param ADDRESS{ParamKind::Address, "target address"};
constexpr Param TARGETS{ParamKind::Targets, "targets"};
constexpr Param GROUP{ParamKind::Int, "group"};
constexpr Param TTL{ParamKind::Int, "ttl"};
constexpr Param DELAY{ParamKind::Int, "delay"};
constexpr Param CALLBACK_FN{ParamKind::CallbackFn, "callbackFn"};

constexpr std::array RPC_PARAMS{ADDRESS};
constexpr std::array MCAST_RPC_PARAMS{GROUP, TTL};
constexpr std::array CALLBACK_PARAMS{CALLBACK_FN};
constexpr std::array CALLOUT_PARAMS{ADDRESS, CALLBACK_FN};
constexpr std::array DMCAST_RPC_PARAMS{TARGETS, GROUP, TTL, DELAY};
constexpr std::array DM_CALLOUT_PARAMS{TARGETS, GROUP, TTL, DELAY, CALLBACK_FN};

constexpr std::array<Wrapper, 6> WRAPPERS = {{
    {2, "rpc", RPC_PARAMS},
    {3, "mcastRpc", MCAST_RPC_PARAMS},
    {62, "callback", CALLBACK_PARAMS},
    {66, "callout", CALLOUT_PARAMS},
    {74, "dmcastRpc", DMCAST_RPC_PARAMS},
    {75, "dmCallout", DM_CALLOUT_PARAMS},
}};

const Wrapper* find_wrapper(const DataType& value) {
    const auto* f = value.get_if<DataType::CFunc>();
    if (!f) return nullptr;
    for (const Wrapper& w : WRAPPERS)
        if (w.id == f->id) return &w;
    return nullptr;
}

std::unexpected<Error> fail(std::string text) { return std::unexpected(Error(std::move(text))); }

std::string missing_message(const Wrapper& w, const Param& p) {
    if (p.kind == ParamKind::Targets) return fmt::format("Must provide {} targets (even if empty string)", w.name);
    return fmt::format("Must provide {} {}", w.name, p.name);
}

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

std::expected<DataType, Error> read_param(const Wrapper& w, const Param& p, std::string_view text) {
    switch (p.kind) {
    case ParamKind::Address: {
        auto address = v2::vorn_address_from_hex(text);
        if (!address) return not_accepted(w, p, text);
        return DataType::Str{{address->begin(), address->end()}};
    }
    case ParamKind::Targets: {
        DataType::Str all;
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
        if (!value.is<DataType::Int>()) return not_accepted(w, p, text);
        return value;
    }
    case ParamKind::CallbackFn:
        break;
    }
    DataType value = v2::parse_for_vorn(text);
    if (!value.is<DataType::Str>()) return not_accepted(w, p, text);
    return value;
}

// A function name: a Str, turned into the built-in of that exact name if any.
std::expected<DataType, Error> read_function(std::string_view text) {
    DataType value = v2::parse_for_vorn(text);
    const auto* name = value.get_if<DataType::Str>();
    if (!name) return fail("Must provide RPC function");
    const std::string_view name_text(reinterpret_cast<const char*>(name->bytes.data()), name->bytes.size());
    if (auto builtin = util::cfunc_from_name(name_text)) return *builtin;
    return value;
}

}  // namespace

std::expected<Args, Error> rpc_args_from_cmd_args(const cli::ArgMatches& args) {
    std::deque<std::string> queue;
    if (auto func = args.get_one("func")) queue.push_back(std::move(*func));
    if (auto rest = args.get_many("args")) queue.insert(queue.end(), rest->begin(), rest->end());

    Args out;
    while (!queue.empty()) {
        DataType function = TRY(read_function(queue.front()));
        queue.pop_front();
        const Wrapper* wrapper = find_wrapper(function);
        out.push_back(std::move(function));
        if (!wrapper) {
            for (const std::string& text : queue) out.push_back(v2::parse_for_vorn(text));
            break;
        }
        for (const Param& param : wrapper->params) {
            if (queue.empty()) return fail(missing_message(*wrapper, param));
            out.push_back(TRY(read_param(*wrapper, param, queue.front())));
            queue.pop_front();
        }
    }
    return out;
}

// ---- dispatch ----

namespace {

constexpr std::string_view TARGET = "ostrel::rpc";

using Handler = Result<> (*)(const cli::ArgMatches& args, std::optional<std::string_view> target);

Result<> send_multicast(const cli::ArgMatches& args, std::optional<std::string_view>);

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

Result<> run_leaf(std::string_view root, std::string_view group, std::string_view leaf, const cli::ArgMatches& args,
                  std::optional<std::string_view> target) {
    for (const Leaf& l : LEAVES) {
        if (l.group != group || l.name != leaf) continue;
        // `node` has no multicast send; the parser admits none.
        if (target && l.run == send_multicast) break;
        if (vorn2proto::log::enabled(vorn2proto::log::Level::Debug, TARGET)) {
            const std::array<std::string_view, 3> path = {root, group, leaf};
            LOG_DEBUG(TARGET, "{}{}", l.record, cli::redacted_debug_form(args, path));
        }
        return l.run(args, target);
    }
    return std::unexpected(ostrel::Error(fmt::format("unknown command {} {} {}", root, group, leaf)));
}

Result<> rpc_commands(std::string_view name, const cli::ArgMatches& args) {
    auto sub = args.subcommand();
    if (!sub) return std::unexpected(ostrel::Error(fmt::format("`rpc {}` needs a subcommand", name)));
    return run_leaf("rpc", name, sub->first, sub->second);
}

// ---- send ----

namespace {

Result<> send_multicast(const cli::ArgMatches&, std::optional<std::string_view>) {
    return std::unexpected(ostrel::Error("`rpc send multicast` is not available yet"));
}

}  // namespace

Result<> rpc_send_unicast(const cli::ArgMatches&, std::optional<std::string_view>) {
    return std::unexpected(ostrel::Error("`rpc send unicast` is not available yet"));
}

Result<> rpc_send_directed_multicast(const cli::ArgMatches&, std::optional<std::string_view>) {
    return std::unexpected(ostrel::Error("`rpc send directed-multicast` is not available yet"));
}

// ---- call ----

Result<> rpc_call_unicast(const cli::ArgMatches&, std::optional<std::string_view>) {
    return std::unexpected(ostrel::Error("`rpc call unicast` is not available yet"));
}

Result<> rpc_call_directed_multicast(const cli::ArgMatches&, std::optional<std::string_view>) {
    return std::unexpected(ostrel::Error("`rpc call directed-multicast` is not available yet"));
}

}  // namespace ostrel::rpc
