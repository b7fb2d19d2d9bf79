/*
 * Dispatches `node <target> <name>` through the ROUTES table, writing a redacted start record
 * first where the route asks for one. The handlers defined here open their own connection, talk to
 * the target and, apart from reboot, print one JSON document; firmware, script, call and send are
 * unpacked one level and passed on. The info command is layered: category tables name parameter
 * ids, readers turn them into JSON objects, and run_readers merges those. Energy and topology keep
 * their arithmetic in functions that take plain bytes and need no connection. Move installs its
 * signal handling before it connects, and that order matters.
 */
#include "ostrel/node.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ostrel/expect.h"
#include "ostrel/firmware.h"
#include "ostrel/move.h"
#include "ostrel/output.h"
#include "ostrel/progress.h"
#include "ostrel/redact.h"
#include "ostrel/rpc.h"
#include "ostrel/script.h"
#include "ostrel/util.h"
#include "ostrel/vorn.h"
#include "vorn2proto/log.h"
#include "vorn2proto/nvparams.h"

namespace ostrel::node {
namespace {

constexpr std::string_view TARGET = "ostrel::node";

using Subcommand = Result<> (*)(std::string_view target, const cli::ArgMatches& args);

// How a subcommand's start record joins the target text and its arguments.
enum class Record { None, Comma, Blank };

// The text is used only when record is not None, which is why the routes without a start record
// leave both at their defaults.
struct Route {
    std::string_view name;
    Subcommand run;
    Record record = Record::None;
    std::string_view text = {};
};

// `firmware` and `script` go to their own modules whole.
Result<> run_firmware(std::string_view target, const cli::ArgMatches& args);
// These are declared ahead because ROUTES takes their addresses before the definitions appear.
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
    // The redaction is given the command path as well as the arguments, and it works on a copy:
    // the handler still receives the real values.
    const std::array<std::string_view, 2> path = {"node", name};
    cli::ArgMatches shown = cli::redacted(args, path);
    // The value is replaced only when one was given, so the record still tells a write from a
    // plain read.
    if (name == "nvparam" && shown.get_one("value")) shown.set_values("value", {std::string(cli::REDACTED)});
    return shown.debug_form();
}

void write_start_record(const Route& route, std::string_view target, const cli::ArgMatches& args) {
    // Leaving here spares the copying and redaction of the arguments when no record would be
    // written.
    if (route.record == Record::None || !vorn2proto::log::enabled(vorn2proto::log::Level::Debug, TARGET))
        return;
    // With target 0a1b2c, a Comma route logs its text, then "0a1b2c" in quotes, a comma and the
    // arguments; a Blank route puts just a space between the two.
    LOG_DEBUG(TARGET, "{}{}{}{}", route.text, vorn2proto::log::debug_quoted(target),
              route.record == Record::Comma ? ", " : " ", shown_arguments(route.name, args));
}

// The pair holds a view and a reference instead of copies, so it may be used only as long as args
// lives.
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
    // The leaf handler serves both call and send, so it is told which of them it runs under by the
    // text passed along with the target.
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
        // The record is written before the handler connects, so a command that fails to connect
        // has still left its trace in the log.
        write_start_record(route, *target, sub);
        return route.run(*target, sub);
    }
    return std::unexpected(Error(fmt::format("unknown node subcommand {}", name)));
}

// ---- ping and reboot ----

Result<> ping(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    // The script-name request is used as a light round trip: only the high byte of its status
    // word, the link quality, is printed.
    const auto answer = TRY(vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME));
    return output::print_json(nlohmann::json{{"lq", answer.hibyte}});
}

// A node that does not answer may still have rebooted; only a request that
// cannot be sent is a failure.
Result<> reboot(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    TRY(move::reboot(vorn, target));
    return {};
}

// ---- info ----

namespace {

using vorn2proto::vorn2::DataType;

// One NV parameter that an information reader asks for, and the key its
// value goes under.
struct InfoParam {
    uint8_t id;
    // This is a view, so whoever fills the struct must keep the text alive: the constant tables
    // use literals, and read_named_params keeps its own strings.
    std::string_view key;
};

constexpr std::array<InfoParam, 5> DEVICE_PARAMS = {{
    {2, "device.address"},
    {8, "device.name"},
    {10, "device.type"},
    {11, "device.feature-bits"},
    {64, "device.vendor-config-bits"},
}};
constexpr std::array<InfoParam, 2> SECURITY_PARAMS = {{
    {50, "security.enable-encryption"},
    {52, "security.lockdown-bitmask"},
}};
// These categories show each value under the parameter's own name.
constexpr std::array<uint8_t, 5> NETWORK_PARAMS = {4, 3, 19, 39, 90};
// The order of ids in these lists sets the order of the requests only; the JSON object sorts its
// keys by name.
constexpr std::array<uint8_t, 13> MESH_PARAMS = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
constexpr std::array<uint8_t, 8> MCAST_PARAMS = {5, 6, 78, 16, 17, 18, 33, 91};
constexpr std::array<uint8_t, 6> UART_PARAMS = {12, 13, 14, 15, 80, 81};

// Whether a reader logs each answer it gets.
enum class LogAnswers : bool { No, Yes };

vorn::VornResult<vorn::VmStatResponse> read_nvparam(vorn::Vorn& vorn, std::string_view target, uint8_t id) {
    // The parameter id travels as a single extra byte after the request code.
    const std::array<uint8_t, 1> extra = {id};
    return vorn.call_vmstat(target, vorn::VMSTAT_NVPARAM, extra);
}

// Makes one round trip for each parameter. The first failure ends the reading and discards the
// values already collected, in contrast to nvparam_all, which skips what it cannot read.
Result<nlohmann::json> read_params(vorn::Vorn& vorn, std::string_view target,
                                   std::span<const InfoParam> params, LogAnswers log_answers) {
    nlohmann::json info = nlohmann::json::object();
    for (const auto& [id, key] : params) {
        const auto answer = TRY(read_nvparam(vorn, target, id));
        if (log_answers == LogAnswers::Yes) LOG_DEBUG(TARGET, "{}", answer.debug());
        info[std::string(key)] = util::format_nvparam_value_dwim(id, answer.data);
    }
    return info;
}

Result<nlohmann::json> read_named_params(vorn::Vorn& vorn, std::string_view target,
                                         std::span<const uint8_t> ids) {
    std::vector<InfoParam> params;
    std::vector<std::string> keys;
    keys.reserve(ids.size());
    for (const uint8_t id : ids) keys.push_back(util::format_nvparam_name_dwim(id));
    // The views are taken in a second loop, once keys is complete. Growing the vector afterwards
    // could move its strings and leave the views dangling, most plainly for short strings stored
    // inside the string object.
    for (std::size_t i = 0; i < ids.size(); ++i) params.push_back({ids[i], keys[i]});
    return read_params(vorn, target, params, LogAnswers::No);
}

// A key present in both objects takes the value from `from`, so the later reader wins.
void merge_info(nlohmann::json& into, const nlohmann::json& from) { into.update(from); }

using InfoReader = Result<nlohmann::json> (*)(vorn::Vorn& vorn, std::string_view target);

Result<nlohmann::json> run_readers(vorn::Vorn& vorn, std::string_view target,
                                   std::span<const InfoReader> readers) {
    nlohmann::json info = nlohmann::json::object();
    // Readers run one after another on the same connection, and the first one to fail ends the
    // whole report.
    for (const InfoReader reader : readers) merge_info(info, TRY(reader(vorn, target)));
    return info;
}

constexpr std::array<InfoReader, 5> SUMMARY_READERS = {
    get_current_info,        get_device_info, get_security_info, firmware::get_firmware_info,
    script::get_script_info,
};
// This is the summary's five readers and four more. Statistics are left out, since their reader
// fails and would take every `all` report down with it.
constexpr std::array<InfoReader, 9> ALL_READERS = {
    get_current_info,        get_device_info, get_security_info, firmware::get_firmware_info,
    script::get_script_info, get_mcast_info,  get_mesh_info,     get_network_info,
    get_uart_info,
};

Result<nlohmann::json> get_all_info(vorn::Vorn& vorn, std::string_view target) {
    return run_readers(vorn, target, ALL_READERS);
}

// Statistics have no reader; asking for them ends the command in turn.
Result<nlohmann::json> get_stats_info(vorn::Vorn&, std::string_view) {
    return std::unexpected(Error("not implemented"));
}

struct Category {
    std::string_view name;
    InfoReader read;
};

constexpr std::array<Category, 11> CATEGORIES = {{
    {"summary", get_summary_info},
    {"all", get_all_info},
    {"device", get_device_info},
    {"firmware", firmware::get_firmware_info},
    {"mcast", get_mcast_info},
    {"mesh", get_mesh_info},
    {"network", get_network_info},
    {"script", script::get_script_info},
    {"security", get_security_info},
    {"stats", get_stats_info},
    {"uart", get_uart_info},
}};

// The comparison is exact, so category names are case-sensitive, unlike parameter names.
Result<InfoReader> reader_of(std::string_view category) {
    for (const Category& c : CATEGORIES)
        if (c.name == category) return c.read;
    return std::unexpected(Error(fmt::format("unknown info category {}", category)));
}

}  // namespace

Result<nlohmann::json> get_current_info(vorn::Vorn& vorn, std::string_view target) {
    const auto answer = TRY(vorn.call_vmstat(target, vorn::VMSTAT_NETWORK));
    LOG_DEBUG(TARGET, "{}", answer.debug());
    // One answer carries both values: the channel in the high byte of the status word and the
    // network id as an Int. A high byte of 4 with Int 0x1a2b gives "4" and "0x1a2b". Any other
    // data type leaves both as empty strings, so the keys are present either way.
    const auto* net_id = answer.data.get_if<DataType::Int>();
    return nlohmann::json{
        {"current.channel", net_id ? std::to_string(answer.hibyte) : std::string()},
        {"current.network-id", net_id ? fmt::format("0x{:04x}", net_id->value) : std::string()},
    };
}

Result<nlohmann::json> get_device_info(vorn::Vorn& vorn, std::string_view target) {
    return read_params(vorn, target, DEVICE_PARAMS, LogAnswers::Yes);
}

Result<nlohmann::json> get_security_info(vorn::Vorn& vorn, std::string_view target) {
    return read_params(vorn, target, SECURITY_PARAMS, LogAnswers::Yes);
}

Result<nlohmann::json> get_network_info(vorn::Vorn& vorn, std::string_view target) {
    return read_named_params(vorn, target, NETWORK_PARAMS);
}

Result<nlohmann::json> get_mesh_info(vorn::Vorn& vorn, std::string_view target) {
    return read_named_params(vorn, target, MESH_PARAMS);
}

Result<nlohmann::json> get_mcast_info(vorn::Vorn& vorn, std::string_view target) {
    return read_named_params(vorn, target, MCAST_PARAMS);
}

Result<nlohmann::json> get_uart_info(vorn::Vorn& vorn, std::string_view target) {
    return read_named_params(vorn, target, UART_PARAMS);
}

Result<nlohmann::json> get_summary_info(vorn::Vorn& vorn, std::string_view target) {
    return run_readers(vorn, target, SUMMARY_READERS);
}

Result<> info(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    const auto categories = args.get_many("category").value_or(std::vector<std::string>{});
    // With no category named, the summary is the default.
    if (categories.empty()) return output::print_json(TRY(get_summary_info(vorn, target)));
    nlohmann::json info = nlohmann::json::object();
    for (const auto& category : categories) {
        // Each name is looked up only when its turn comes. An unknown second category thus fails
        // after the first has been read, and nothing is printed because the output waits for the
        // end of the loop.
        const InfoReader read = TRY(reader_of(category));
        // Overlapping categories are read again in full; the merge keeps one entry per key, with
        // the newer value.
        merge_info(info, TRY(read(vorn, target)));
    }
    return output::print_json(info);
}

// ---- nvparam ----

namespace {

constexpr uint16_t CFUNC_SAVE_NV_PARAM = 22;

// Ids that `nvparam all` reads: every one a node may have but the key's.
constexpr uint8_t FIRST_NVPARAM = 2;
constexpr uint8_t LAST_NVPARAM = 254;
// This is the number of progress steps. Ids 2 to 254 are 253 values, and the key's id is skipped
// without a step, which leaves 254 - 2 = 252.
constexpr uint64_t ALL_NVPARAM_COUNT = LAST_NVPARAM - FIRST_NVPARAM;

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F have where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A table name in any case, else a number 0 to 255.
Result<uint8_t> nvparam_id(std::string_view name) {
    // The table is tried first, so a number is parsed only when no name matches. The parse uses
    // the text as the user wrote it, not the lower-cased copy.
    if (auto id = vorn2proto::nvparams::NVPARAM_IDS.get(to_lower_ascii(name))) return *id;
    return with_context(util::parse_unsigned<uint8_t>(name), "Could not parse nvparam name");
}

// The one-line debug form of the arguments, the written value left out since
// it may be the network's key.
std::string nvparam_args_record(const cli::ArgMatches& args) {
    // A fresh set is filled from the entries, leaving one out, so the written value never enters
    // the object that gets formatted.
    cli::ArgMatches shown;
    for (const auto& e : args.entries()) {
        if (e.id == "value") continue;
        if (e.is_flag)
            shown.set_flag(e.id, e.flag);
        else
            shown.set_values(e.id, e.values, e.defaulted);
    }
    std::string one_line;
    bool skipping_indent = false;
    // Folds the multi-line form into one line: a newline becomes one space and the indentation
    // after it is dropped, so "{", a newline, four spaces and "a" become "{ a". Spaces elsewhere
    // in a line are kept, because skipping starts only after a newline.
    for (const char c : shown.debug_form()) {
        if (c == '\n') {
            one_line += ' ';
            skipping_indent = true;
        } else if (!(skipping_indent && c == ' ')) {
            one_line += c;
            skipping_indent = false;
        }
    }
    return one_line;
}

// The marker that keeps the key out of every record while parameter 51 is
// written or read.
std::optional<vorn2proto::log::SensitiveScope> guard_key(uint8_t id) {
    if (id != vorn::NVPARAM_ENCRYPTION_KEY) return std::nullopt;
    // The scope is built in place inside the optional. It lasts as long as the caller keeps the
    // result, so the result must be held in a named variable and not discarded.
    return std::optional<vorn2proto::log::SensitiveScope>(std::in_place);
}

// saveNvParam(id, value) as one directed multicast to the target alone (none
// for the bridge, which hears it with a time-to-live of 1); no answer awaited.
Result<> write_nvparam(vorn::Vorn& vorn, std::string_view target, uint8_t id, std::string_view value) {
    std::vector<vorn2proto::vorn2::Address> targets;
    uint8_t ttl = 1;
    // The bridge keeps the empty target list and the time-to-live of 1 set above. For a node, a
    // malformed address fails here, before anything is sent.
    if (!vorn::is_bridge(target)) {
        targets.push_back(TRY(vorn2proto::vorn2::vorn_address_from_hex(target)));
        ttl = vorn.network.default_ttl;
    }
    // The value is converted from its text alone, without regard to the parameter id, so the way
    // the user writes it decides the type that is sent.
    auto packet = vorn.directed_multicast(
        vorn.network.default_group, ttl, vorn.network.default_delay, std::move(targets),
        {DataType::CFunc{CFUNC_SAVE_NV_PARAM}, DataType::Int{id}, vorn2proto::vorn2::parse_for_vorn(value)});
    // Success means that the packet went out, not that the node stored the value; nvparam finds
    // that out by reading the parameter afterwards.
    return with_context(vorn.tx(std::move(packet)), "could not save nvparam");
}

Result<> nvparam_all(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    // A target text that names no node would fail every read alike.
    if (!vorn::is_bridge(target)) TRY(vorn2proto::vorn2::vorn_address_from_hex(target));
    progress::ProgressBar bar(ALL_NVPARAM_COUNT, progress::COUNT_BAR);
    bar.set_message("Reading nvparams...");
    nlohmann::json all = nlohmann::json::object();
    for (unsigned id = FIRST_NVPARAM; id <= LAST_NVPARAM; ++id) {
        // The key is never requested here, so this loop needs no guard_key. Skipping comes before
        // the progress step to agree with ALL_NVPARAM_COUNT.
        if (id == vorn::NVPARAM_ENCRYPTION_KEY) continue;
        // The step is taken before the read, so a parameter that cannot be read still moves the
        // bar on.
        bar.inc();
        auto answer = read_nvparam(vorn, target, uint8_t(id));
        if (!answer) {
            // Unreadable parameters are logged and left out of the output, so one missing id does
            // not cost the user all the others.
            LOG_ERROR(TARGET, "Could not read nvparam {}: {}", id, answer.error().debug());
            continue;
        }
        all[util::format_nvparam_name_dwim(uint8_t(id))] =
            util::format_nvparam_value_dwim(uint8_t(id), answer->data);
    }
    bar.finish();
    return output::print_json(all);
}

}  // namespace

Result<> nvparam(std::string_view target, const cli::ArgMatches& args) {
    LOG_DEBUG(TARGET, "{}", nvparam_args_record(args));
    const std::string name = TRY(util::arg_value(args, "name"));
    // The word "all" has to be caught before nvparam_id, which would try it as a parameter name or
    // number.
    if (to_lower_ascii(name) == "all") return nvparam_all(target, args);
    const uint8_t id = TRY(nvparam_id(name));
    auto vorn = TRY(vorn::get_vorn(args));
    // The guard must be in place before the write and stay until the function returns, as both the
    // write and the read-back carry the key when that parameter is chosen.
    const auto secret = guard_key(id);
    // Without a value the command only reads. With one, the read below follows the write, so the
    // printed value is what the node reports and not an echo of what was asked for.
    if (const auto value = args.get_one("value")) TRY(write_nvparam(vorn, target, id, *value));
    const auto answer = TRY(with_context(read_nvparam(vorn, target, id), "could not read nvparam"));
    return output::print_json(nlohmann::json{
        {util::format_nvparam_name_dwim(id), util::format_nvparam_value_dwim(id, answer.data)}});
}

// ---- expect ----

namespace {

// The sender text an RPC must come from: the target as written, lower-cased,
// except "bridge", which stands for the bridge's own address and is asked of
// it before the wait starts (no RPC could come from the word itself).
Result<std::string> expected_sender(vorn::Vorn& vorn, std::string_view target) {
    // A bridge that cannot be resolved is an error here, so the wait never starts with a sender
    // that could not match.
    if (vorn::is_bridge(target)) return expect::address_text(TRY(util::resolve_target_addr(vorn, target)));
    std::string text(target);
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

Result<> expect(std::string_view target, const cli::ArgMatches& args) {
    vorn::Vorn vorn = TRY(vorn::get_vorn(args));
    const std::string func_re = TRY(util::arg_value(args, "func_re"));
    const auto pattern =
        TRY(with_context(expect::compile_pattern(func_re),
                         "invalid regular expression " + vorn2proto::log::debug_quoted(func_re)));
    // The inner TRY unwraps the argument's text and the outer one the parsed number, so a missing
    // and a malformed time-out both end the command.
    const uint64_t timeout = TRY(util::parse_unsigned<uint64_t>(TRY(util::arg_value(args, "timeout"))));
    const std::string sender = TRY(expected_sender(vorn, target));
    // Both conditions go to the wait: the pattern and the sender. An RPC that fits the pattern but
    // comes from another node does not end it.
    const auto heard = TRY(expect::wait_for_rpc(vorn, *pattern, sender, timeout, TARGET));
    if (!heard)
        return std::unexpected(
            Error(fmt::format("Timed out while expecting RPC matching {} from {}", func_re, target)));
    // Only the arguments of the RPC are printed, since the sender is already known; the network
    // form prints a line for the whole RPC.
    return output::print_json(nlohmann::json(util::datatype_to_json(heard->args)));
}

// ---- energy ----

namespace {

constexpr uint16_t CFUNC_SCAN_ENERGY = 51;

// Writes the samples as nested lists for the log: two samples starting 1, 2 and 3, 4 begin as [[1,
// 2, and [3, 4,. No samples give [].
std::string samples_debug(std::span<const EnergySample> samples) {
    std::string out = "[";
    for (size_t i = 0; i < samples.size(); ++i) {
        if (i) out += ", ";
        out += fmt::format("[{}]", fmt::join(samples[i], ", "));
    }
    return out + "]";
}

// The first 16 bytes of the answer's second value, when it is a Str that long.
std::optional<EnergySample> sample_of(const vorn::Args& answer) {
    if (answer.size() < 2) return std::nullopt;
    const auto* readings = answer[1].get_if<DataType::Str>();
    // A longer string is accepted and its extra bytes ignored. A shorter one is rejected whole,
    // because copying a full sample would read past its end.
    if (!readings || readings->bytes.size() < EnergySample{}.size()) return std::nullopt;
    EnergySample sample{};
    std::copy_n(readings->bytes.begin(), sample.size(), sample.begin());
    return sample;
}

// A sleep that saturates: milliseconds beyond what the clock counts become
// its longest sleep, never a wrapped short one.
std::chrono::nanoseconds saturating_ms(uint64_t ms) {
    // Nanoseconds are held in a signed 64-bit count, so the longest delay is 9223372036854775807 /
    // 1000000 = 9223372036854 ms, some 292 years. Anything larger would overflow in the conversion
    // on return.
    constexpr uint64_t max_ms = uint64_t(std::numeric_limits<int64_t>::max()) / 1'000'000;
    return std::chrono::milliseconds(int64_t(std::min(ms, max_ms)));
}

template <std::unsigned_integral T>
Result<T> read_unsigned(const cli::ArgMatches& args, std::string_view id) {
    return TRY(util::parse_unsigned<T>(TRY(util::arg_value(args, id))));
}

}  // namespace

// Adds up, for each channel, how far its readings lie below the floor of cutoff + 1. With a cutoff
// of 80 the floor is 81: a reading of 60 adds 21, one of 80 adds 1 and one of 90 adds 0. A heavier
// weight means a busier channel.
EnergyWeights energy_weights(std::span<const EnergySample> samples, uint32_t cutoff) {
    // A reading above the floor (a weaker signal) adds nothing; in 32 bits
    // it would wrap into the heaviest weight of all.
    const uint64_t floor = uint64_t(cutoff) + 1;
    EnergyWeights weights{};
    for (const EnergySample& sample : samples)
        for (size_t ch = 0; ch < weights.size(); ++ch) {
            const uint64_t add = floor > sample[ch] ? floor - sample[ch] : 0;
            // The room left is compared before adding, so a sum that would overflow stays at the
            // maximum and cannot wrap round to make a busy channel look clear.
            weights[ch] = add > std::numeric_limits<uint64_t>::max() - weights[ch]
                              ? std::numeric_limits<uint64_t>::max()
                              : weights[ch] + add;
        }
    return weights;
}

double energy_divisor(const EnergyWeights& weights) {
    // The weights are a fixed-size array with an entry per channel, so there is an element to
    // dereference even when no sample was taken.
    const uint64_t max = *std::ranges::max_element(weights);
    // When all weights are zero the divisor is 1, which avoids 0 / 0 and makes every channel 100
    // percent clear.
    return max == 0 ? 1.0 : double(max);
}

nlohmann::json clear_percentages(const EnergyWeights& weights) {
    // The scale is relative to the heaviest channel. With a maximum of 42, a weight of 21 gives (1
    // - 0.5) * 100 = 50 percent, and the heaviest channel itself gives 0 however weak its signal
    // was. Percentages from two runs are therefore not directly comparable.
    const double divisor = energy_divisor(weights);
    nlohmann::json result = nlohmann::json::object();
    // The channel number is padded to two digits so that the sorted JSON keys follow channel
    // order, with 02 ahead of 10.
    for (size_t ch = 0; ch < weights.size(); ++ch)
        result[fmt::format("channel_{:02}_clear_pct", ch)] = (1.0 - double(weights[ch]) / divisor) * 100.0;
    return result;
}

Result<> energy(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    const auto queries = TRY(read_unsigned<uint64_t>(args, "num_queries"));
    const auto delay = TRY(read_unsigned<uint64_t>(args, "delay"));
    const auto cutoff = TRY(read_unsigned<uint32_t>(args, "cutoff"));

    std::vector<EnergySample> samples;
    for (uint64_t i = 0; i < queries; ++i) {
        const auto answer =
            TRY(vorn.call_rpc_dwim(target, {DataType::CFunc{CFUNC_SCAN_ENERGY}}, std::nullopt, false, 0));
        // A scan that goes unanswered is no error and simply adds no sample, whereas a failed call
        // has already ended the command in the TRY above.
        if (answer) {
            LOG_DEBUG(TARGET, "SCAN ENERGY: {}", vorn2proto::vorn2::debug_text(answer->args));
            if (const auto sample = sample_of(answer->args)) samples.push_back(*sample);
        }
        // The pause follows every query, the last one included, so the total running time contains
        // one delay per query.
        if (delay > 0) vorn.clock().sleep(saturating_ms(delay));
    }
    LOG_DEBUG(TARGET, "Samples: {}", samples_debug(samples));
    const EnergyWeights weights = energy_weights(samples, cutoff);
    LOG_DEBUG(TARGET, "Weights: [{}], Max: {}", fmt::join(weights, ", "), energy_divisor(weights));
    return output::print_json(clear_percentages(weights));
}

// ---- topology ----

namespace {

// Answers keep the gathering going while they come less than this apart.
constexpr auto TOPOLOGY_QUIET = std::chrono::seconds(2);
// One record is three address bytes followed by two reading bytes.
constexpr size_t NEIGHBOUR_RECORD = 5;

// The neighbour bytes of a tellVmStat answer to the neighbour request.
std::optional<std::span<const uint8_t>> neighbour_bytes(const vorn::Rpc& rpc) {
    // Three arguments are needed because the records are read from index 2.
    if (rpc.args.size() < 3 || rpc.args[0] != DataType::str("tellVmStat")) return std::nullopt;
    const auto* word = rpc.args[1].get_if<DataType::Int>();
    const auto* records = rpc.args[2].get_if<DataType::Str>();
    // Only the low byte of the status word is compared with the request code; the high byte may
    // hold anything.
    if (!word || (word->value & 0xFF) != vorn::VMSTAT_NEIGHBORS || !records) return std::nullopt;
    // The span points into the RPC's own bytes, so it must be used or copied before that RPC is
    // destroyed.
    return std::span<const uint8_t>(records->bytes);
}

Result<vorn::Address> topology_address(vorn::Vorn& vorn, std::string_view target) {
    // The word "bridge" is no address that a unicast could use, so the bridge is asked a question
    // and the origin of its answer is taken.
    if (vorn::is_bridge(target)) return TRY(vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME)).origin;
    return TRY(vorn2proto::vorn2::vorn_address_from_hex(target));
}

}  // namespace

// Averages the readings of each neighbour over all records collected. The record 0a 1b 2c 28 32
// gives 40 + 50 = 90 over 2 readings, so 45 for 0a1b2c. A second record for it with readings 30
// and 31 makes that 151 / 4 = 37.
Result<std::map<std::string, uint32_t>> neighbour_means(std::span<const uint8_t> collected) {
    // The length must be a multiple of 5, or the last record would be read past the end. Empty
    // input passes this test and yields an empty map.
    if (collected.size() % NEIGHBOUR_RECORD != 0)
        return std::unexpected(Error(fmt::format(
            "Malformed neighbour list from the node: {} bytes do not make whole records of 5 bytes",
            collected.size())));
    struct Sum {
        uint64_t total = 0;
        uint64_t count = 0;
    };
    std::map<std::string, Sum> sums;
    for (size_t at = 0; at < collected.size(); at += NEIGHBOUR_RECORD) {
        // The first record of an address creates its entry with both sums at zero; later records
        // add to the same entry.
        Sum& sum = sums[vorn2proto::log::hex(collected.subspan(at, 3))];
        sum.total += collected[at + 3] + collected[at + 4];
        sum.count += 2;
    }
    std::map<std::string, uint32_t> means;
    // The division drops the fraction. The count is at least 2 for an address that is in the map,
    // so it cannot divide by zero.
    for (const auto& [address, sum] : sums) means[address] = uint32_t(sum.total / sum.count);
    return means;
}

// Sends one neighbour request and joins the bytes of the answers that follow, which may come in
// several packets. The loop ends on silence, on too many answers or on too long a gathering, and
// in each case it returns what has been collected.
Result<std::vector<uint8_t>> gather_neighbours(vorn::Vorn& vorn, const vorn::Address& address,
                                               const TopologyBounds& bounds) {
    TRY(vorn.ucast_rpc(address,
                       {DataType::CFunc{vorn::CFUNC_VM_STAT}, DataType::Int{vorn::VMSTAT_NEIGHBORS}}));
    // The quiet time counts from the request's send, so a slow route
    // discovery does not end the gathering before the node could answer.
    std::vector<uint8_t> collected;
    size_t answers = 0;
    const auto sent = vorn.clock().now();
    // Starting from the send time gives the first answer the same quiet limit as the later ones.
    auto last_answer = sent;
    for (;;) {
        auto heard = vorn.rx_rpc();
        // A failed receive is treated like silence: it does not renew last_answer, so repeated
        // failures end the loop through the quiet limit.
        if (heard && *heard) {
            if (const auto bytes = neighbour_bytes(**heard)) {
                last_answer = vorn.clock().now();
                collected.insert(collected.end(), bytes->begin(), bytes->end());
                ++answers;
            }
        }
        const auto now = vorn.clock().now();
        // Silence is tested first because it is the normal end; a gathering that is both quiet and
        // at a limit then finishes without a warning.
        if (now - last_answer > TOPOLOGY_QUIET) break;
        if (answers >= bounds.answers) {
            LOG_WARN(TARGET, "Stopped gathering topology after {} answers; the averages are of those alone",
                     answers);
            break;
        }
        // The quiet limit alone would never end the loop while answers kept coming, so the total
        // time since the send is bounded too.
        if (now - sent > bounds.gathering) {
            LOG_WARN(TARGET, "Stopped gathering topology after {} s of answers; the averages are of those alone",
                     std::chrono::duration_cast<std::chrono::seconds>(bounds.gathering).count());
            break;
        }
    }
    return collected;
}

Result<> topology(std::string_view target, const cli::ArgMatches& args) {
    auto vorn = TRY(vorn::get_vorn(args));
    progress::Spinner spinner("Gathering topology...");
    // The address is settled before the request, since the bridge has to be asked for its own and
    // that exchange must not mix with the gathering.
    const vorn::Address address = TRY(topology_address(vorn, target));
    const std::vector<uint8_t> collected = TRY(gather_neighbours(vorn, address));
    spinner.set_message("Done");
    spinner.finish();
    LOG_DEBUG(TARGET, "Got: [{}]", fmt::join(collected, ", "));
    return output::print_json(nlohmann::json(TRY(neighbour_means(collected))));
}

// ---- move ----

Result<> move(std::string_view target, const cli::ArgMatches& args) {
    // Caught from the start, so that a Ctrl-C (or SIGTERM, or SIGHUP) never
    // ends the command unheard: before the first write it stops it at once,
    // even while connecting, and after, it cannot leave the node half-moved
    // without a word.
    move::Interrupts interrupts(TARGET);
    // This comes before the connection is opened because get_vorn is given interrupts as its stop.
    // The object is also declared before vorn, so it outlives the connection that refers to it.
    TRY(interrupts.install());
    // The connection attempt is evaluated first and the press is looked for afterwards, so an
    // attempt cut short by Ctrl-C is reported as "Interrupted" and not as a connection failure.
    auto vorn = TRY(interrupts.unless_interrupted(vorn::get_vorn(args, interrupts)));
    const std::string name = TRY(util::arg_value(args, "dst_network"));
    auto db = TRY(vorn_profile::open_db(args.get_one("rc")));
    const auto destination =
        TRY(with_context(vorn_profile::read_network(db, name), "Unable to read network from config"));
    // move_helper makes the same check, but making it here rejects an unusable destination before
    // the target is contacted.
    TRY(move::check_destination(destination));
    // An exchange that changes nothing shows that the target can be reached, so an absent node
    // fails with none of its settings written. It is also the last look for Ctrl-C before
    // move_helper takes over.
    TRY(interrupts.unless_interrupted(
        with_context(vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME), "Unable to talk to target node.")));
    const nlohmann::json report = TRY(move::move_helper(vorn, target, destination, &interrupts));
    // By now the node has been moved, so a failure to print must not hide that: the error returned
    // carries a "Moved:" line among its causes.
    if (auto printed = output::print_json(report); !printed) {
        const std::string moved[] = {"Moved: " + move::moved_text(target, destination)};
        return std::unexpected(move::with_record(printed.error(), moved));
    }
    return {};
}

}  // namespace ostrel::node
