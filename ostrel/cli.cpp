#include "ostrel/cli.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "vorn2proto/nvparams.h"

namespace ostrel::cli {

const Command* Command::find_subcommand(std::string_view word) const {
    for (const auto& sub : subcommands) {
        if (sub.name == word) return &sub;
        for (const auto& alias : sub.aliases)
            if (alias.name == word) return &sub;
    }
    return nullptr;
}

std::vector<const Arg*> options_in_force(const Command& root, const Command& cmd) {
    std::vector<const Arg*> out;
    for (const auto& a : cmd.args)
        if (!a.positional) out.push_back(&a);
    if (&root != &cmd)
        for (const auto& a : root.args)
            if (a.global) out.push_back(&a);
    return out;
}

namespace {

Alias visible(std::string name) { return {std::move(name), false}; }
Alias hidden(std::string name) { return {std::move(name), true}; }

// An option taking one value.
Arg option(std::string id, char short_name, std::string long_name, std::string help,
           std::optional<std::string> default_value = std::nullopt) {
    return {.id = std::move(id),
            .short_name = short_name,
            .long_name = std::move(long_name),
            .default_value = std::move(default_value),
            .help = std::move(help)};
}

Arg flag(std::string id, char short_name, std::string long_name, std::string help) {
    return {.id = std::move(id),
            .short_name = short_name,
            .long_name = std::move(long_name),
            .arity = Arity::Flag,
            .help = std::move(help)};
}

Arg positional(std::string id, bool required, std::string help) {
    return {.id = std::move(id), .positional = true, .required = required, .help = std::move(help)};
}

Arg positional_list(std::string id, std::string help) {
    return {.id = std::move(id), .positional = true, .arity = Arity::ZeroOrMore, .help = std::move(help)};
}

template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- root -----------------------------------------------------------------

std::vector<Arg> global_options() {
    return {
        {.id = "rc",
         .long_name = "rcfile",
         .hidden_longs = {"cfg", "rc"},
         .global = true,
         .help = "The path to the config DB to use"},
        {.id = "profile",
         .short_name = 'p',
         .long_name = "profile",
         .global = true,
         .default_value = "default",
         .help = "The profile (connection) to use"},
        {.id = "network",
         .short_name = 'n',
         .long_name = "network",
         .global = true,
         .default_value = "*profile*",
         .help = "The network (communication settings) to use"},
        {.id = "output-format",
         .short_name = 'o',
         .long_name = "output-format",
         .hidden_longs = {"output_format"},
         .global = true,
         .default_value = "json",
         .allowed = {"json"},
         .help = "Sets the output format"},
        {.id = "log-level",
         .short_name = 'l',
         .long_name = "log-level",
         .hidden_longs = {"log_level"},
         .global = true,
         .default_value = "warn",
         .allowed = {"debug", "info", "warn", "error", "critical"},
         .help = "Sets the logging level"},
    };
}

Command autocomplete_command() {
    return {.name = "autocomplete",
            .aliases = {hidden("ac")},
            .about = "Generate completion scripts for your shell",
            .args = {{.id = "generator",
                      .long_name = "generate",
                      .allowed = {"bash", "elvish", "fish", "powershell", "zsh"}}}};
}

// ---- config ---------------------------------------------------------------

// `profile` and `network` under list, show, copy, move, delete and new.
Command config_record_command(std::string name, std::vector<Alias> aliases, std::string about,
                              std::vector<Arg> args = {}) {
    return {.name = std::move(name), .aliases = std::move(aliases), .about = std::move(about),
            .args = std::move(args)};
}

std::vector<Alias> profile_aliases() { return {visible("profiles"), visible("pro"), visible("p")}; }
std::vector<Alias> network_aliases() { return {visible("networks"), visible("net"), visible("n")}; }

Command config_group(std::string name, std::vector<Alias> aliases, std::string about, Command profile,
                     Command network) {
    return {.name = std::move(name),
            .aliases = std::move(aliases),
            .about = std::move(about),
            .requires_subcommand = true,
            .subcommands = {std::move(profile), std::move(network)}};
}

std::vector<Arg> from_to(const std::string& kind) {
    return {positional("from", false, "From " + kind + " name"), positional("to", false, "To " + kind + " name")};
}

Command config_command() {
    const std::string value_help = "If present, set the property to this value.";
    return {
        .name = "config",
        .aliases = {visible("cfg")},
        .about = "VORNostrel configuration management",
        .requires_subcommand = true,
        .subcommands = {
            {.name = "import", .about = "Import configuration from VORNostrel/Py2."},
            {.name = "scan",
             .about = "Scan for available devices and create matching profiles (and networks)",
             .args = {option("force", 'f', "force", "Ignore initial read errors from serial devices"),
                      option("update", 'u', "update", "Update an additional profile (e.g. default)"),
                      option("matching", 'm', "matching", "Limit search to paths matching the provided regex",
                             ".*")}},
            {.name = "profile",
             .aliases = {hidden("p"), hidden("pro")},
             .about = "View or edit Profile attributes",
             .args = {positional("name", true, "Profile name"),
                      positional("property", false,
                                 "One of: address, network.  Serial profiles also have: device, speed.  "
                                 "Tcp profiles also have: host, port, ssl, username, password."),
                      positional("value", false, value_help)}},
            {.name = "network",
             .aliases = {hidden("n"), hidden("net")},
             .about = "View or edit Network attributes",
             .args = {positional("name", true, "Network name"),
                      positional("property", false,
                                 "One of: channel, net_id, rpc_crc, packet_crc, encryption, encryption_key, "
                                 "default_group, default_ttl, default_cb_timeout, default_cb_retries, "
                                 "default_delay."),
                      positional("value", false, value_help)}},
            config_group("list", {visible("ls")}, "List Profiles or Networks",
                         config_record_command("profile", profile_aliases(), "List profiles"),
                         config_record_command("network", network_aliases(), "List networks")),
            config_group("show", {visible("cat")}, "Show configuration",
                         config_record_command("profile", profile_aliases(), "Show profile",
                                               {positional("name", false, "Profile name")}),
                         config_record_command("network", network_aliases(), "Show network",
                                               {positional("name", false, "Network name")})),
            config_group("copy", {visible("cp")}, "Copy configuration",
                         config_record_command("profile", profile_aliases(), "Copy profile", from_to("profile")),
                         config_record_command("network", network_aliases(), "Copy network", from_to("network"))),
            config_group("move", {visible("mv")}, "Move configuration",
                         config_record_command("profile", profile_aliases(), "Move profile", from_to("profile")),
                         config_record_command("network", network_aliases(), "Move network", from_to("network"))),
            config_group("delete", {visible("rm"), visible("del")}, "Delete configuration",
                         config_record_command("profile", profile_aliases(), "Delete profile",
                                               {positional("name", false, "Profile name")}),
                         config_record_command("network", network_aliases(), "Delete network",
                                               {positional("name", false, "Network name")})),
            config_group("new", {visible("mk")}, "Create configuration",
                         config_record_command("profile", profile_aliases(), "New profile",
                                               {{.id = "kind",
                                                 .positional = true,
                                                 .allowed = {"serial", "tcp"},
                                                 .help = "Profile kind"},
                                                positional("name", false, "Profile name")}),
                         config_record_command("network", network_aliases(), "New network",
                                               {positional("name", false, "Network name")})),
        }};
}

Command find_command() {
    return {.name = "find",
            .aliases = {hidden("f")},
            .about = "Find nodes",
            .args = {{.id = "targets",
                      .positional = true,
                      .delimiter = ',',
                      .help = "Comma-separated list of addresses, or '-' to read from STDIN."},
                     option("move", 'm', "move", "Move the nodes to the specified network"),
                     option("ttl", 't', "ttl", "Ping TTL")}};
}

// ---- rpc, and the call/send leaves shared with node -----------------------

const char* const TARGET_HELP = "6-char node address, or 'bridge' for the bridge node";
const char* const TARGETS_HELP = "Comma-delimited string of 6-char node addresses, or 'bridge' for the bridge node";

std::vector<Arg> callback_options() {
    return {option("callback", 'c', "callback", "Callback name"),
            option("wait", 'w', "wait", "Callback reply timeout/wait between attempts (ms)"),
            option("attempts", 'a', "attempts", "Number of attempts")};
}

std::vector<Arg> group_ttl_options() {
    return {option("group", 'g', "group", "Multicast group"), option("ttl", 't', "ttl", "Multicast TTL")};
}

Arg delay_option() { return option("delay", 'd', "delay", "Directed Multicast delay"); }

std::vector<Arg> func_args() {
    return {positional("func", true, "RPC function"), positional_list("args", "RPC arguments")};
}

std::vector<Alias> unicast_aliases() { return {visible("u"), visible("uni"), visible("ucast")}; }
std::vector<Alias> directed_aliases() { return {visible("d"), visible("dm"), visible("dmcast")}; }

// The call and send groups; `addressed` adds the rpc tree's own target
// positionals (under node the target is node's own).
Command call_group(bool addressed) {
    std::vector<Arg> unicast = callback_options();
    std::vector<Arg> directed = concat(concat(callback_options(), group_ttl_options()), {delay_option()});
    if (addressed) {
        unicast.push_back(positional("target", true, TARGET_HELP));
        directed.push_back(positional("targets", true, TARGETS_HELP));
    }
    return {.name = "call",
            .aliases = {visible("c")},
            .about = "Call an RPC (expect a response)",
            .requires_subcommand = true,
            .subcommands = {{.name = "unicast",
                             .aliases = unicast_aliases(),
                             .about = "Unicast RPC",
                             .args = concat(unicast, func_args())},
                            {.name = "directed-multicast",
                             .aliases = directed_aliases(),
                             .about = "Directed Multicast RPC",
                             .args = concat(directed, func_args())}}};
}

Command send_group(bool addressed) {
    std::vector<Arg> unicast;
    std::vector<Arg> directed = concat(group_ttl_options(), {delay_option()});
    if (addressed) {
        unicast.push_back(positional("target", true, ""));
        directed.push_back(positional("targets", true, TARGETS_HELP));
    }
    Command send{.name = "send",
                 .aliases = {visible("s")},
                 .about = "Send an RPC (fire-and-forget)",
                 .requires_subcommand = true,
                 .subcommands = {{.name = "unicast",
                                  .aliases = unicast_aliases(),
                                  .about = "Unicast RPC",
                                  .args = concat(unicast, func_args())}}};
    if (addressed)
        send.subcommands.push_back({.name = "multicast",
                                    .aliases = {visible("m"), visible("multi"), visible("mcast")},
                                    .about = "Multicast RPC",
                                    .args = concat(group_ttl_options(), func_args())});
    send.subcommands.push_back({.name = "directed-multicast",
                                .aliases = directed_aliases(),
                                .about = "Directed Multicast RPC",
                                .args = concat(directed, func_args())});
    return send;
}

Command rpc_command() {
    return {.name = "rpc",
            .about = "RPC I/O",
            .requires_subcommand = true,
            .subcommands = {call_group(true), send_group(true)}};
}

// ---- node -----------------------------------------------------------------

// The groups of NV parameter names, by the word before their first dot, in
// the order the nvparam choice list gives them; undotted names come last.
constexpr std::string_view NVPARAM_GROUPS[] = {"net", "device", "mcast", "uart", "mesh", "security"};

size_t nvparam_group(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return std::size(NVPARAM_GROUPS);
    const auto* it = std::ranges::find(NVPARAM_GROUPS, name.substr(0, dot));
    return static_cast<size_t>(it - std::begin(NVPARAM_GROUPS));
}

// "all", the NV parameter names grouped as above and by ascending id within a
// group, then the ids 0 to 254 in decimal.
std::vector<std::string> nvparam_choices() {
    std::vector<std::pair<size_t, uint8_t>> order;
    for (const auto& [id, name] : vorn2proto::nvparams::NVPARAM_NAMES) order.emplace_back(nvparam_group(name), id);
    std::ranges::sort(order);
    std::vector<std::string> choices{"all"};
    for (const auto& [group, id] : order) choices.emplace_back(*vorn2proto::nvparams::NVPARAM_NAMES.get(id));
    for (int id = 0; id <= 254; ++id) choices.push_back(std::to_string(id));
    return choices;
}

std::vector<Alias> upload_aliases() { return {hidden("load"), hidden("l"), hidden("up"), hidden("u")}; }

Command firmware_group() {
    const std::vector<Arg> fw = {positional("fw", true, "Firmware (TGX/GBL) file to upload")};
    return {.name = "firmware",
            .aliases = {hidden("fw")},
            .about = "Node firmware commands",
            .requires_subcommand = true,
            .subcommands = {{.name = "info", .about = "Get firmware info"},
                            {.name = "upload",
                             .aliases = upload_aliases(),
                             .about = "Upload firmware to node",
                             .args = fw},
                            {.name = "unicast-upload",
                             .about = "Upload firmware to node via unicast (legacy firmware support)",
                             .args = fw}}};
}

Command script_group() {
    const std::vector<Arg> upload = {positional("vrx", true, "VRX file to upload"),
                                     flag("skip-erase", 'E', "skip-erase", "Skip the initial eraseImage()"),
                                     flag("skip-crc", 'C', "skip-crc", "Skip the post-upgrade CRC check")};
    return {
        .name = "script",
        .aliases = {hidden("scr")},
        .about = "Node script commands",
        .requires_subcommand = true,
        .subcommands = {
            {.name = "info", .aliases = {hidden("i")}, .about = "Get script info"},
            {.name = "erase", .aliases = {hidden("e")}, .about = "Erase script from node"},
            {.name = "upload", .aliases = upload_aliases(), .about = "Upload script to node", .args = upload},
            {.name = "unicast-upload",
             .about = "Upload script to node via unicast (legacy firmware support)",
             .args = upload},
            {.name = "turboload",
             .about = "Upload script to node w/ UART speed boost (only for MG24 direct over UART, must erase first)",
             .args = {positional("vrx", true, "VRX file to upload"),
                      {.id = "baud-rate",
                       .short_name = 'b',
                       .long_name = "baud-rate",
                       .default_value = "2000000",
                       .allowed = {"115200", "230400", "500000", "1000000", "2000000"},
                       .help = "Baud rate to use for turbo"}}},
        }};
}

Command node_command() {
    return {
        .name = "node",
        .aliases = {hidden("n")},
        .about = "Node",
        .requires_subcommand = true,
        .args = {positional("target", true, "Node MAC or alias (e.g. 'bridge')")},
        .subcommands = {
            {.name = "energy",
             .aliases = {hidden("en")},
             .about = "Perform an energy scan and return 'clear %' for each channel.",
             .args = {option("num_queries", 'q', "queries", "Number of queries to average", "1"),
                      option("delay", 'd', "delay", "milliseconds to wait between queries", "0"),
                      option("cutoff", 'c', "cutoff",
                             "Cutoff value for the -dBm floor (lower values mean stronger signal)", "90")}},
            {.name = "expect",
             .aliases = {visible("e"), visible("ex")},
             .about = "Expect an RPC by regex, with a timeout",
             .args = {positional("func_re", true, "RPC function regex"),
                      option("timeout", 't', "timeout", "Seconds to wait for RPC to arrive", "30")}},
            firmware_group(),
            {.name = "info",
             .aliases = {hidden("i")},
             .about = "Read information about the target node",
             .args = {{.id = "category",
                       .positional = true,
                       .arity = Arity::ZeroOrMore,
                       .allowed = {"summary", "all", "device", "firmware", "mcast", "mesh", "network", "script",
                                   "security", "stats", "uart"},
                       .help = "Info to get"}}},
            {.name = "move",
             .aliases = {hidden("m")},
             .about = "Move the node to the destination network",
             .args = {positional("dst_network", true, "Name of the destination network")}},
            {.name = "nvparam",
             .aliases = {hidden("n"), hidden("nv")},
             .about = "Node nvparam commands",
             .args = {{.id = "name", .positional = true, .required = true, .allowed = nvparam_choices()},
                      positional("value", false, "")}},
            {.name = "ping", .aliases = {hidden("p")}, .about = "Ping the target node"},
            {.name = "reboot", .aliases = {hidden("r")}, .about = "Reboot the target node"},
            script_group(),
            {.name = "topology",
             .aliases = {hidden("topo"), hidden("t")},
             .about = "Get local topology from the target node"},
            call_group(false),
            send_group(false),
        }};
}

// ---- network, recover, xyzzy ----------------------------------------------

Command network_command() {
    return {
        .name = "network",
        .aliases = {hidden("net")},
        .about = "Network Commands",
        .requires_subcommand = true,
        .subcommands = {
            {.name = "expect",
             .aliases = {visible("e"), visible("ex")},
             .about = "Expect a single RPC by regex, with a timeout",
             .args = {positional("func_re", true, "RPC function regex"),
                      option("timeout", 't', "timeout", "Seconds to wait for the RPC to arrive", "30")}},
            {.name = "listen",
             .aliases = {hidden("l")},
             .about = "Listen for RPCS from the network (limited RPC sniffer)",
             .args = {option("timeout", 't', "timeout", "Seconds to listen for RPCs to arrive")}},
            {.name = "ping",
             .aliases = {hidden("p")},
             .about = "Ping the network",
             .args = {option("count", 'c', "count", "Number of pings to send", "3"),
                      option("interval", 'i', "interval", "Seconds between pings", "1"),
                      option("ttl", 't', "ttl", "TTL to use", "5")}},
            {.name = "sniff",
             .aliases = {hidden("s")},
             .about = "Listen for packets from the network (limited sniffer)",
             .args = {option("timeout", 't', "timeout", "Seconds to wait for packets to arrive")}},
        }};
}

const char* const MODULE_HELP_ANY =
    "VORN module, e.g. KT276JA8, KT576JA8, PX276BW, KT594R, KT594Z.  Also: 2xx, atmel, 5xx, mg";
const char* const MODULE_HELP_ATMEL = "VORN module, e.g. KT276JA8, PX276BW.  Also: 2xx, atmel";
const char* const MODULE_HELP_MG = "VORN module, e.g. KT576JA8, KT594R, KT594Z.  Also: 5xx, mg";

Arg module_arg(const char* help) { return positional("module", true, help); }
Arg wait_for_reset_option() { return option("wait_for_reset", 'w', "wait", "seconds to wait for reset", "10"); }

Command recover_leaf(std::string name, std::vector<Alias> aliases, bool is_hidden, std::string about,
                     std::vector<Arg> args) {
    return {.name = std::move(name),
            .aliases = std::move(aliases),
            .about = std::move(about),
            .hidden = is_hidden,
            .args = std::move(args)};
}

Command recover_command() {
    const std::vector<Arg> module_wait = {module_arg(MODULE_HELP_ANY), wait_for_reset_option()};
    return {
        .name = "recover",
        .aliases = {hidden("rec")},
        .about = "Bootloader recovery commands",
        .requires_subcommand = true,
        .subcommands = {
            recover_leaf("firmware", {hidden("fw"), hidden("f")}, false, "Load firmware via bootloader",
                         {module_arg(MODULE_HELP_ANY), positional("fw", true, "Firmware (TGX/GBL) file to upload"),
                          wait_for_reset_option()}),
            recover_leaf("script", {hidden("vrx"), hidden("s")}, true,
                         "Load script via bootloader (valid for Atmel only)",
                         {module_arg(MODULE_HELP_ATMEL), positional("vrx", true, "Script (VRX) file to upload"),
                          wait_for_reset_option()}),
            recover_leaf("erase-script", {hidden("erase"), hidden("e")}, false,
                         "Erase Vornscript script via bootloader", module_wait),
            recover_leaf("default-nvparam",
                         {hidden("default"), hidden("nv"), hidden("d"), hidden("default-nvparams")}, false,
                         "Factory default NVParams via bootloader", module_wait),
            recover_leaf("reset", {hidden("r")}, false, "Reset node", {}),
            recover_leaf("wait", {}, true, "Wait in bootloader",
                         concat(module_wait, {option("timeout", 't', "timeout",
                                                     "Seconds to wait (does not exit bootloader)")})),
            recover_leaf("id", {}, true, "Read device ID (valid for MG only)",
                         {module_arg(MODULE_HELP_MG), wait_for_reset_option(),
                          flag("skip-enter", 'E', "skip-enter", "Skips entering bootloader")}),
            recover_leaf("enter", {}, true, "Enter bootloader and exit this process", module_wait),
            recover_leaf("unbrick", {hidden("u")}, false,
                         "Erase script and Factory default NVParams via bootloader", module_wait),
        }};
}

}  // namespace

Command build_cli() {
    return {.name = "ostrel",
            .about = "Command-line tool for Vorn radio mesh networks",
            .requires_subcommand = true,
            .args = global_options(),
            .subcommands = {autocomplete_command(), config_command(), find_command(), rpc_command(),
                            node_command(), network_command(), recover_command(),
                            {.name = "xyzzy", .hidden = true}}};
}

}  // namespace ostrel::cli
