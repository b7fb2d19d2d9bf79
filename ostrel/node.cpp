#include "ostrel/node.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "ostrel/expect.h"
#include "ostrel/firmware.h"
#include "ostrel/output.h"
#include "ostrel/redact.h"
#include "ostrel/rpc.h"
#include "ostrel/script.h"
#include "ostrel/util.h"
#include "ostrel/vorn.h"
#include "vorn2proto/log.h"

namespace ostrel::node {
namespace {

constexpr std::string_view TARGET = "ostrel::node";

using Subcommand = Result<> (*)(std::string_view target, const cli::ArgMatches& args);

// How a subcommand's start record joins the target text and its arguments.
enum class Record { None, Comma, Blank };

struct Route {
    std::string_view name;
    Subcommand run;
    Record record = Record::None;
    std::string_view text = {};
};

// `firmware` and `script` go to their own modules whole.
Result<> run_firmware(std::string_view target, const cli::ArgMatches& args);
Result<> run_script(std::string_view target, const cli::ArgMatches& args);
// `call` and `send` go to the RPC leaf handlers, which write their own records.
Result<> run_call(std::string_view target, const cli::ArgMatches& args);
Result<> run_send(std::string_view target, const cli::ArgMatches& args);

constexpr std::array<Route, 12> ROUTES = {{
    {"info", info, Record::Comma, "Getting info about target: "},
    {"nvparam", nvparam, Record::Blank, "DWIM nvparam from target: "},
    {"expect", expect},
    {"energy", energy},
    {"topology", topology, Record::Blank, "Gathering topology from target: "},
    {"move", move, Record::Blank, "Moving target node to destination network: "},
    {"ping", ping, Record::Comma, "Pinging target: "},
    {"reboot", reboot, Record::Comma, "Rebooting target: "},
    {"firmware", run_firmware},
    {"script", run_script},
    {"call", run_call},
    {"send", run_send},
}};

// The arguments of `node <target> <name>` as the start record shows them:
// secrets redacted, and the value that `nvparam` writes left out whatever
// parameter it is for.
std::string shown_arguments(std::string_view name, const cli::ArgMatches& args) {
    const std::array<std::string_view, 2> path = {"node", name};
    cli::ArgMatches shown = cli::redacted(args, path);
    if (name == "nvparam" && shown.get_one("value")) shown.set_values("value", {std::string(cli::REDACTED)});
    return shown.debug_form();
}

void write_start_record(const Route& route, std::string_view target, const cli::ArgMatches& args) {
    if (route.record == Record::None || !vorn2proto::log::enabled(vorn2proto::log::Level::Debug, TARGET)) return;
    LOG_DEBUG(TARGET, "{}{}{}{}", route.text, vorn2proto::log::debug_quoted(target),
              route.record == Record::Comma ? ", " : " ", shown_arguments(route.name, args));
}

Result<std::pair<std::string_view, const cli::ArgMatches&>> nested(std::string_view command,
                                                                   const cli::ArgMatches& args) {
    auto sub = args.subcommand();
    if (!sub) return std::unexpected(Error(fmt::format("`node {}` needs a subcommand", command)));
    return *sub;
}

Result<> run_firmware(std::string_view target, const cli::ArgMatches& args) {
    auto [name, sub] = TRY(nested("firmware", args));
    return firmware::firmware_commands(target, name, sub);
}

Result<> run_script(std::string_view target, const cli::ArgMatches& args) {
    auto [name, sub] = TRY(nested("script", args));
    return script::script_commands(target, name, sub);
}

Result<> run_call(std::string_view target, const cli::ArgMatches& args) {
    auto [name, sub] = TRY(nested("call", args));
    return rpc::run_leaf("node", "call", name, sub, target);
}

Result<> run_send(std::string_view target, const cli::ArgMatches& args) {
    auto [name, sub] = TRY(nested("send", args));
    return rpc::run_leaf("node", "send", name, sub, target);
}

}  // namespace

Result<> node_commands(const cli::ArgMatches& args) {
    const auto target = args.get_one("target");
    if (!target) return std::unexpected(Error("arg target not found"));
    auto [name, sub] = TRY(nested("", args));
    for (const Route& route : ROUTES) {
        if (route.name != name) continue;
        write_start_record(route, *target, sub);
        return route.run(*target, sub);
    }
    return std::unexpected(Error(fmt::format("unknown node subcommand {}", name)));
}

// ---- ping and reboot ----

Result<> ping(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node ping` is not available yet"));
}

Result<> reboot(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node reboot` is not available yet"));
}

// ---- info ----

Result<> info(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node info` is not available yet"));
}

// ---- nvparam ----

Result<> nvparam(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node nvparam` is not available yet"));
}

// ---- expect ----

namespace {

bool is_bridge(std::string_view target) {
    constexpr std::string_view word = "bridge";
    return target.size() == word.size() &&
           std::equal(target.begin(), target.end(), word.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The sender text an RPC must come from: the target as written, lower-cased,
// except "bridge", which stands for the bridge's own address and is asked of
// it before the wait starts (no RPC could come from the word itself).
Result<std::string> expected_sender(vorn::Vorn& vorn, std::string_view target) {
    if (is_bridge(target)) return expect::address_text(TRY(util::resolve_target_addr(vorn, target)));
    std::string text(target);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

Result<> expect(std::string_view target, const cli::ArgMatches& args) {
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    const std::string func_re = TRY(util::arg_value(args, "func_re"));
    const auto pattern = TRY(expect::compile_pattern(func_re));
    const uint64_t timeout = TRY(util::parse_unsigned<uint64_t>(TRY(util::arg_value(args, "timeout"))));
    const std::string sender = TRY(expected_sender(vorn, target));
    const auto heard = TRY(expect::wait_for_rpc(vorn, *pattern, sender, timeout, TARGET));
    if (!heard)
        return std::unexpected(Error(fmt::format("Timed out while expecting RPC matching {} from {}", func_re, target)));
    return output::print_json(nlohmann::json(util::datatype_to_json(heard->args)));
}

// ---- energy ----

Result<> energy(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node energy` is not available yet"));
}

// ---- topology ----

Result<> topology(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node topology` is not available yet"));
}

// ---- move ----

Result<> move(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("`node move` is not available yet"));
}

}  // namespace ostrel::node
