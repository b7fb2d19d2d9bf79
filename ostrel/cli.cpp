/*
 * Describes the whole command line as a tree of plain data: commands with their aliases, arguments
 * and nested commands, and no parsing or execution. build_cli assembles the tree from one builder
 * function per top-level command, and these share small helpers for single arguments and for
 * subtrees that occur twice. Names, help texts, alias lists and choice lists are views of literals
 * and namespace-scope constant tables, so what a builder refers to must outlive the tree. A reader
 * walks down with find_subcommand and asks options_in_force which options apply at the command it
 * has reached.
 */
#include "ostrel/cli.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "vorn2proto/nvparams.h"

namespace ostrel::cli {

// Exact, case-sensitive match against the direct children only. Children are tried in order, each
// by its name and then its aliases, so an alias of an earlier child would win over the name of a
// later one. Hidden commands and hidden aliases match too. The same word can mean different things
// by level: "n" is node at the root but network under config. The pointer is into this command's
// own vector.
const Command* Command::find_subcommand(std::string_view word) const {
    for (const auto& sub : subcommands) {
        if (sub.name == word) return &sub;
        for (const auto& alias : sub.aliases)
            if (alias.name == word) return &sub;
    }
    return nullptr;
}

// Collects the options that may appear at cmd: its own first, then the root's global ones. Options
// of commands between the two are not included, so an option added to a middle level such as node
// would not reach its subcommands. The short letters p, n, o and l belong to the globals and no
// command below reuses them. The pointers are into the two commands, which must stay alive and
// unchanged.
std::vector<const Arg*> options_in_force(const Command& root, const Command& cmd) {
    std::vector<const Arg*> out;
    for (const auto& a : cmd.args)
        if (!a.positional) out.push_back(&a);
    // At the root itself the first loop has already taken the global options, and adding them
    // again would list each twice.
    if (&root != &cmd)
        for (const auto& a : root.args)
            if (a.global) out.push_back(&a);
    return out;
}

namespace {

// Lists of subcommands are moved in: a braced list of commands given to a
// vector directly would copy every subtree below them.
template <size_t N>
std::vector<Command> subs(Command (&&commands)[N]) {
    // N is deduced from the braced list, whose elements are temporaries in an array and can
    // therefore be moved from, unlike those of an initializer_list, which are const.
    std::vector<Command> out;
    out.reserve(N);
    for (auto& c : commands) out.push_back(std::move(c));
    return out;
}

// An option taking one value.
constexpr Arg option(std::string_view id, char short_name, std::string_view long_name, std::string_view help,
                     std::optional<std::string_view> default_value = std::nullopt) {
    // The id is the key under which ArgMatches holds the value, and it may differ from the long
    // name: the energy scan's "num_queries" is typed as --queries. Without a default, a reader can
    // tell that the option was left out.
    return {.id = id,
            .short_name = short_name,
            .long_name = long_name,
            .default_value = default_value,
            .help = help};
}

constexpr Arg flag(std::string_view id, char short_name, std::string_view long_name, std::string_view help) {
    return {.id = id, .short_name = short_name, .long_name = long_name, .arity = Arity::Flag, .help = help};
}

constexpr Arg positional(std::string_view id, bool required, std::string_view help) {
    return {.id = id, .positional = true, .required = required, .help = help};
}

// Goes after the other positionals of a command: a list of open length leaves no way to tell where
// a later positional would begin. An empty list is accepted.
constexpr Arg positional_list(std::string_view id, std::string_view help) {
    return {.id = id, .positional = true, .arity = Arity::ZeroOrMore, .help = help};
}

// Takes the first list by value and appends copies of the second. The order is kept, which matters
// for positionals, since they are filled by position.
template <class T>
std::vector<T> concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- root -----------------------------------------------------------------

constexpr std::string_view RC_HIDDEN[] = {"cfg", "rc"};
// Underscore spellings accepted beside the hyphenated long names; the id under which the value is
// stored stays the hyphenated one.
constexpr std::string_view OUTPUT_FORMAT_HIDDEN[] = {"output_format"};
constexpr std::string_view OUTPUT_FORMATS[] = {"json"};
constexpr std::string_view LOG_LEVEL_HIDDEN[] = {"log_level"};
constexpr std::string_view LOG_LEVELS[] = {"debug", "info", "warn", "error", "critical"};

// Arguments of the root that options_in_force also offers at each command below it. Only "rc" has
// no default, so code reading it must cope with its absence. Where a list of allowed values is
// set, the default has to be one of them: "json" and "warn" must stay in their lists if those
// change.
std::vector<Arg> global_options() {
    return {
        {.id = "rc",
         .long_name = "rcfile",
         .hidden_longs = RC_HIDDEN,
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
         .hidden_longs = OUTPUT_FORMAT_HIDDEN,
         .global = true,
         .default_value = "json",
         .allowed = OUTPUT_FORMATS,
         .help = "Sets the output format"},
        {.id = "log-level",
         .short_name = 'l',
         .long_name = "log-level",
         .hidden_longs = LOG_LEVEL_HIDDEN,
         .global = true,
         .default_value = "warn",
         .allowed = LOG_LEVELS,
         .help = "Sets the logging level"},
    };
}

constexpr Alias AC_ALIASES[] = {{"ac", true}};
constexpr std::string_view SHELLS[] = {"bash", "elvish", "fish", "powershell", "zsh"};

Command autocomplete_command() {
    return {.name = "autocomplete",
            .aliases = AC_ALIASES,
            .about = "Generate completion scripts for your shell",
            .args = {{.id = "generator", .long_name = "generate", .allowed = SHELLS}}};
}

// ---- config ---------------------------------------------------------------

// `profile` and `network` under list, show, copy, move, delete and new.
constexpr Alias PROFILE_ALIASES[] = {{"profiles", false}, {"pro", false}, {"p", false}};
// Must have as many entries as the profile table: config_record_command chooses between the two in
// one conditional expression, and a span made from an array carries the array's length in its
// type, so 3 against 4 entries would not compile.
constexpr Alias NETWORK_ALIASES[] = {{"networks", false}, {"net", false}, {"n", false}};

// Builds a profile or network leaf under list, show, copy and the like. The aliases follow from
// the name: exactly "profile" gets the profile ones, and anything else gets those of network, so a
// third kind of record would need its own branch here.
Command config_record_command(std::string_view name, std::string_view about, std::vector<Arg> args = {}) {
    return {.name = name,
            .aliases = name == "profile" ? std::span(PROFILE_ALIASES) : std::span(NETWORK_ALIASES),
            .about = about,
            .args = std::move(args)};
}

// Each group offers the same two children, so the action comes first and the kind of record
// second, as in "config list profile" or "config ls p".
Command config_group(std::string_view name, std::span<const Alias> aliases, std::string_view about,
                     Command profile, Command network) {
    return {.name = name,
            .aliases = aliases,
            .about = about,
            .requires_subcommand = true,
            .subcommands = subs({std::move(profile), std::move(network)})};
}

// Neither name is required, so a copy or move with one name or none gets past this description,
// and the code that runs the command has to deal with it. A single word fills "from".
std::vector<Arg> from_to(std::string_view from_help, std::string_view to_help) {
    return {positional("from", false, from_help), positional("to", false, to_help)};
}

constexpr Alias CFG_ALIASES[] = {{"cfg", false}};
// For the profile command directly under config. The plural "profiles" is missing here, so "config
// profiles" does not match, while "config list profiles" does.
constexpr Alias P_PRO_HIDDEN[] = {{"p", true}, {"pro", true}};
constexpr Alias N_NET_HIDDEN[] = {{"n", true}, {"net", true}};
constexpr Alias LS_ALIASES[] = {{"ls", false}};
constexpr Alias CAT_ALIASES[] = {{"cat", false}};
constexpr Alias CP_ALIASES[] = {{"cp", false}};
constexpr Alias MV_ALIASES[] = {{"mv", false}};
constexpr Alias RM_ALIASES[] = {{"rm", false}, {"del", false}};
constexpr Alias MK_ALIASES[] = {{"mk", false}};
constexpr std::string_view PROFILE_KINDS[] = {"serial", "tcp"};

// The direct profile and network children take up to three words: a name, a name and a property,
// or both with a new value. The properties are named only in the help text and not as allowed
// values, so an unknown property is not caught by this table. The help has to be kept in step with
// the real properties by hand.
Command config_command() {
    // The local view may end with the function, because the tree copies the view and the literal
    // behind it lives on. A std::string here would leave the help text dangling.
    constexpr std::string_view value_help = "If present, set the property to this value.";
    return {
        .name = "config",
        .aliases = CFG_ALIASES,
        .about = "VORNostrel configuration management",
        .requires_subcommand = true,
        .subcommands = subs({
            {.name = "import", .about = "Import configuration from VORNostrel/Py2."},
            {.name = "scan",
             .about = "Scan for available devices and create matching profiles (and networks)",
             .args = {option("force", 'f', "force", "Ignore initial read errors from serial devices"),
                      option("update", 'u', "update", "Update an additional profile (e.g. default)"),
                      option("matching", 'm', "matching", "Limit search to paths matching the provided regex",
                             ".*")}},
            {.name = "profile",
             .aliases = P_PRO_HIDDEN,
             .about = "View or edit Profile attributes",
             .args = {positional("name", true, "Profile name"),
                      positional("property", false,
                                 "One of: address, network.  Serial profiles also have: device, speed.  "
                                 "Tcp profiles also have: host, port, ssl, username, password."),
                      positional("value", false, value_help)}},
            {.name = "network",
             .aliases = N_NET_HIDDEN,
             .about = "View or edit Network attributes",
             .args = {positional("name", true, "Network name"),
                      positional("property", false,
                                 "One of: channel, net_id, rpc_crc, packet_crc, encryption, encryption_key, "
                                 "default_group, default_ttl, default_cb_timeout, default_cb_retries, "
                                 "default_delay."),
                      positional("value", false, value_help)}},
            config_group("list", LS_ALIASES, "List Profiles or Networks",
                         config_record_command("profile", "List profiles"),
                         config_record_command("network", "List networks")),
            config_group(
                "show", CAT_ALIASES, "Show configuration",
                config_record_command("profile", "Show profile", {positional("name", false, "Profile name")}),
                config_record_command("network", "Show network",
                                      {positional("name", false, "Network name")})),
            config_group("copy", CP_ALIASES, "Copy configuration",
                         config_record_command("profile", "Copy profile",
                                               from_to("From profile name", "To profile name")),
                         config_record_command("network", "Copy network",
                                               from_to("From network name", "To network name"))),
            config_group("move", MV_ALIASES, "Move configuration",
                         config_record_command("profile", "Move profile",
                                               from_to("From profile name", "To profile name")),
                         config_record_command("network", "Move network",
                                               from_to("From network name", "To network name"))),
            config_group("delete", RM_ALIASES, "Delete configuration",
                         config_record_command("profile", "Delete profile",
                                               {positional("name", false, "Profile name")}),
                         config_record_command("network", "Delete network",
                                               {positional("name", false, "Network name")})),
            config_group(
                "new", MK_ALIASES, "Create configuration",
                config_record_command(
                    "profile", "New profile",
                    {{.id = "kind", .positional = true, .allowed = PROFILE_KINDS, .help = "Profile kind"},
                     positional("name", false, "Profile name")}),
                config_record_command("network", "New network", {positional("name", false, "Network name")})),
        })};
}

constexpr Alias F_HIDDEN[] = {{"f", true}};

// The delimiter declares that one word can carry several values: "A,B" stands for the two targets
// A and B. The argument is not marked required, so an empty command line is not refused by this
// description.
Command find_command() {
    return {.name = "find",
            .aliases = F_HIDDEN,
            .about = "Find nodes",
            .args = {{.id = "targets",
                      .positional = true,
                      .delimiter = ',',
                      .help = "Comma-separated list of addresses, or '-' to read from STDIN."},
                     option("move", 'm', "move", "Move the nodes to the specified network"),
                     option("ttl", 't', "ttl", "Ping TTL")}};
}

// ---- rpc, and the call/send leaves shared with node -----------------------

constexpr std::string_view TARGET_HELP = "6-char node address, or 'bridge' for the bridge node";
// Used for positionals that set no delimiter, unlike the targets of find, so "A,B" is described as
// one single value here and splitting it is left to the code that reads "targets".
constexpr std::string_view TARGETS_HELP =
    "Comma-delimited string of 6-char node addresses, or 'bridge' for the bridge node";

// None of these has a default, so a reader can tell an omitted value from a given one and choose
// its own fallback. They appear under call and not under send, which expects no reply.
std::vector<Arg> callback_options() {
    return {option("callback", 'c', "callback", "Callback name"),
            option("wait", 'w', "wait", "Callback reply timeout/wait between attempts (ms)"),
            option("attempts", 'a', "attempts", "Number of attempts")};
}

std::vector<Arg> group_ttl_options() {
    return {option("group", 'g', "group", "Multicast group"), option("ttl", 't', "ttl", "Multicast TTL")};
}

constexpr Arg delay_option() { return option("delay", 'd', "delay", "Directed Multicast delay"); }

// Must be the last part of an argument list: "func" takes one word and "args" takes whatever
// follows, so a target placed after them would never be filled.
std::vector<Arg> func_args() {
    return {positional("func", true, "RPC function"), positional_list("args", "RPC arguments")};
}

constexpr Alias UNICAST_ALIASES[] = {{"u", false}, {"uni", false}, {"ucast", false}};
constexpr Alias DIRECTED_ALIASES[] = {{"d", false}, {"dm", false}, {"dmcast", false}};
constexpr Alias MULTICAST_ALIASES[] = {{"m", false}, {"multi", false}, {"mcast", false}};
constexpr Alias C_ALIASES[] = {{"c", false}};
constexpr Alias S_ALIASES[] = {{"s", false}};

// The call and send groups; `addressed` adds the rpc tree's own target
// positionals (under node the target is node's own).
Command call_group(bool addressed) {
    // Positionals are filled in the order they stand here, so the target has to be added before
    // func_args. With addressed set, "rpc call unicast T f 1 2" gives target T, func f and args 1
    // and 2. Without it, "node T call unicast f 1 2" gives the same call, with T held one level up
    // by node.
    std::vector<Arg> unicast = callback_options();
    // The single delay option is wrapped in braces to make a list of one; the element type comes
    // from the first argument.
    std::vector<Arg> directed = concat(concat(callback_options(), group_ttl_options()), {delay_option()});
    if (addressed) {
        unicast.push_back(positional("target", true, TARGET_HELP));
        directed.push_back(positional("targets", true, TARGETS_HELP));
    }
    return {.name = "call",
            .aliases = C_ALIASES,
            .about = "Call an RPC (expect a response)",
            .requires_subcommand = true,
            .subcommands = subs({{.name = "unicast",
                                  .aliases = UNICAST_ALIASES,
                                  .about = "Unicast RPC",
                                  .args = concat(unicast, func_args())},
                                 {.name = "directed-multicast",
                                  .aliases = DIRECTED_ALIASES,
                                  .about = "Directed Multicast RPC",
                                  .args = concat(directed, func_args())}})};
}

// Mirrors call_group without the callback options, so a plain unicast send has no options of its
// own. The ids differ by kind, "target" for unicast and "targets" for directed multicast, and code
// reading the matches must ask for the right one.
Command send_group(bool addressed) {
    std::vector<Arg> unicast;
    std::vector<Arg> directed = concat(group_ttl_options(), {delay_option()});
    if (addressed) {
        unicast.push_back(positional("target", true, ""));
        directed.push_back(positional("targets", true, TARGETS_HELP));
    }
    Command send{.name = "send",
                 .aliases = S_ALIASES,
                 .about = "Send an RPC (fire-and-forget)",
                 .requires_subcommand = true};
    // Three is the most this group can hold; reserving it keeps the finished subtrees from being
    // moved again as the vector grows.
    send.subcommands.reserve(3);
    send.subcommands.push_back({.name = "unicast",
                                .aliases = UNICAST_ALIASES,
                                .about = "Unicast RPC",
                                .args = concat(unicast, func_args())});
    // A plain multicast names no target, so it has no place under node, where one has already been
    // given. There "send multicast" and its aliases do not match.
    if (addressed)
        send.subcommands.push_back({.name = "multicast",
                                    .aliases = MULTICAST_ALIASES,
                                    .about = "Multicast RPC",
                                    .args = concat(group_ttl_options(), func_args())});
    send.subcommands.push_back({.name = "directed-multicast",
                                .aliases = DIRECTED_ALIASES,
                                .about = "Directed Multicast RPC",
                                .args = concat(directed, func_args())});
    return send;
}

Command rpc_command() {
    return {.name = "rpc",
            .about = "RPC I/O",
            .requires_subcommand = true,
            .subcommands = subs({call_group(true), send_group(true)})};
}

// ---- node -----------------------------------------------------------------

// The groups of NV parameter names, by the word before their first dot, in
// the order the nvparam choice list gives them; undotted names come last.
constexpr std::string_view NVPARAM_GROUPS[] = {"net", "device", "mcast", "uart", "mesh", "security"};

// Gives the sort rank of a name: its prefix's index in the table, or 6, the table's size, when
// there is no dot. "net.x" gives 0 and "mcast.x" gives 2. A prefix not in the table makes find
// return the end, which is also 6, so a new group sorts among the undotted names until it is added
// to the table.
constexpr size_t nvparam_group(std::string_view name) {
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return std::size(NVPARAM_GROUPS);
    const auto* it = std::ranges::find(NVPARAM_GROUPS, name.substr(0, dot));
    return static_cast<size_t>(it - std::begin(NVPARAM_GROUPS));
}

constexpr int NVPARAM_MAX_ID = 254;

// The ids 0 to 254 in decimal, three characters apart.
constexpr auto DECIMAL_IDS = [] {
    // Each id owns a slot of three characters starting at 3 * id, filled from the left: 7 is
    // written at 21 and leaves two zero bytes, 42 is written at 126 and leaves one, and 254 fills
    // 762 to 764. The text is kept in a constant array because the choices are views and need
    // characters that outlive them.
    std::array<char, 3 * (NVPARAM_MAX_ID + 1)> text{};
    for (int id = 0; id <= NVPARAM_MAX_ID; ++id) {
        char* at = text.data() + 3 * id;
        if (id >= 100) *at++ = static_cast<char>('0' + id / 100);
        // Dividing by 100 gives the first digit, and this step gives the middle one: for 254, 25 %
        // 10 is 5. The zero in 105 is kept, as the test looks at the whole id.
        if (id >= 10) *at++ = static_cast<char>('0' + id / 10 % 10);
        *at = static_cast<char>('0' + id % 10);
    }
    return text;
}();

// The length is worked out from the id because three-digit slots have no terminator: reading on
// from 100 would run into 101. The id must lie between 0 and NVPARAM_MAX_ID; this is not checked.
constexpr std::string_view decimal_id(int id) {
    return {DECIMAL_IDS.data() + 3 * id, id >= 100 ? 3U : id >= 10 ? 2U : 1U};
}

// "all", the NV parameter names grouped as above and by ascending id within a
// group, then the ids 0 to 254 in decimal.
constexpr auto NVPARAM_CHOICES = [] {
    const auto& names = vorn2proto::nvparams::NVPARAM_NAMES;
    // Pairs compare by their first member and then their second, so a plain sort orders by group
    // rank and, within a group, by id. Pairs (1, 3), (0, 9) and (1, 2) come out as (0, 9), (1, 2),
    // (1, 3).
    std::array<std::pair<size_t, uint8_t>, names.size()> order{};
    size_t n = 0;
    for (const auto& [id, name] : names) order[n++] = {nvparam_group(name), id};
    std::ranges::sort(order);
    // One place for "all", one for each name and 255 for the ids 0 to 254. The size must match the
    // loops below: too small fails to compile, and too large would leave empty choices at the end.
    std::array<std::string_view, 1 + names.size() + NVPARAM_MAX_ID + 1> choices{};
    n = 0;
    choices[n++] = "all";
    // The ids came from this same table, so each lookup finds its name and can be dereferenced.
    for (const auto& [group, id] : order) choices[n++] = *names.get(id);
    for (int id = 0; id <= NVPARAM_MAX_ID; ++id) choices[n++] = decimal_id(id);
    return choices;
}();

// Shared by the firmware and script groups. "unicast-upload" has no aliases, so "u" and "up" mean
// the ordinary upload in both.
constexpr Alias UPLOAD_ALIASES[] = {{"load", true}, {"l", true}, {"up", true}, {"u", true}};
constexpr Alias FW_HIDDEN[] = {{"fw", true}};

Command firmware_group() {
    // Both upload commands take the same argument, and each gets its own copy of this list.
    const std::vector<Arg> fw = {positional("fw", true, "Firmware (TGX/GBL) file to upload")};
    return {
        .name = "firmware",
        .aliases = FW_HIDDEN,
        .about = "Node firmware commands",
        .requires_subcommand = true,
        .subcommands = subs(
            {{.name = "info", .about = "Get firmware info"},
             {.name = "upload", .aliases = UPLOAD_ALIASES, .about = "Upload firmware to node", .args = fw},
             {.name = "unicast-upload",
              .about = "Upload firmware to node via unicast (legacy firmware support)",
              .args = fw}})};
}

constexpr Alias SCR_HIDDEN[] = {{"scr", true}};
constexpr Alias I_HIDDEN[] = {{"i", true}};
constexpr Alias E_HIDDEN[] = {{"e", true}};
// Kept as text, like other allowed values and defaults, so turboload's default must match one of
// these exactly, and the reader still has to convert the chosen rate to a number.
constexpr std::string_view BAUD_RATES[] = {"115200", "230400", "500000", "1000000", "2000000"};

// The two ordinary uploads share one argument list with the skip flags. Turboload spells out its
// own, since it takes neither flag and adds a baud rate, so a change to the shared list does not
// reach it.
Command script_group() {
    const std::vector<Arg> upload = {positional("vrx", true, "VRX file to upload"),
                                     flag("skip-erase", 'E', "skip-erase", "Skip the initial eraseImage()"),
                                     flag("skip-crc", 'C', "skip-crc", "Skip the post-upgrade CRC check")};
    return {
        .name = "script",
        .aliases = SCR_HIDDEN,
        .about = "Node script commands",
        .requires_subcommand = true,
        .subcommands = subs({
            {.name = "info", .aliases = I_HIDDEN, .about = "Get script info"},
            {.name = "erase", .aliases = E_HIDDEN, .about = "Erase script from node"},
            {.name = "upload", .aliases = UPLOAD_ALIASES, .about = "Upload script to node", .args = upload},
            {.name = "unicast-upload",
             .about = "Upload script to node via unicast (legacy firmware support)",
             .args = upload},
            {.name = "turboload",
             .about = "Upload script to node w/ UART speed boost (only for MG24 direct over UART, must erase "
                      "first)",
             .args = {positional("vrx", true, "VRX file to upload"),
                      {.id = "baud-rate",
                       .short_name = 'b',
                       .long_name = "baud-rate",
                       .default_value = "2000000",
                       .allowed = BAUD_RATES,
                       .help = "Baud rate to use for turbo"}}},
        })};
}

constexpr Alias N_HIDDEN[] = {{"n", true}};
constexpr Alias EN_HIDDEN[] = {{"en", true}};
constexpr Alias E_EX_ALIASES[] = {{"e", false}, {"ex", false}};
constexpr Alias M_HIDDEN[] = {{"m", true}};
constexpr Alias N_NV_HIDDEN[] = {{"n", true}, {"nv", true}};
constexpr Alias P_HIDDEN[] = {{"p", true}};
constexpr Alias R_HIDDEN[] = {{"r", true}};
constexpr Alias TOPO_HIDDEN[] = {{"topo", true}, {"t", true}};
constexpr std::string_view INFO_CATEGORIES[] = {"summary", "all",    "device",   "firmware", "mcast", "mesh",
                                                "network", "script", "security", "stats",    "uart"};

// The target belongs to node itself and stands before the subcommand, as in "node bridge ping". It
// is therefore found in the matches of the node level, not in those of the leaf, and the call and
// send groups are built without targets of their own. Defaults such as "30" are text, to be
// converted by whoever reads them.
Command node_command() {
    return {
        .name = "node",
        .aliases = N_HIDDEN,
        .about = "Node",
        .requires_subcommand = true,
        .args = {positional("target", true, "Node MAC or alias (e.g. 'bridge')")},
        .subcommands = subs({
            {.name = "energy",
             .aliases = EN_HIDDEN,
             .about = "Perform an energy scan and return 'clear %' for each channel.",
             .args = {option("num_queries", 'q', "queries", "Number of queries to average", "1"),
                      option("delay", 'd', "delay", "milliseconds to wait between queries", "0"),
                      option("cutoff", 'c', "cutoff",
                             "Cutoff value for the -dBm floor (lower values mean stronger signal)", "90")}},
            {.name = "expect",
             .aliases = E_EX_ALIASES,
             .about = "Expect an RPC by regex, with a timeout",
             .args = {positional("func_re", true, "RPC function regex"),
                      option("timeout", 't', "timeout", "Seconds to wait for RPC to arrive", "30")}},
            firmware_group(),
            {.name = "info",
             .aliases = I_HIDDEN,
             .about = "Read information about the target node",
             .args = {{.id = "category",
                       .positional = true,
                       .arity = Arity::ZeroOrMore,
                       .allowed = INFO_CATEGORIES,
                       .help = "Info to get"}}},
            {.name = "move",
             .aliases = M_HIDDEN,
             .about = "Move the node to the destination network",
             .args = {positional("dst_network", true, "Name of the destination network")}},
            {.name = "nvparam",
             .aliases = N_NV_HIDDEN,
             .about = "Node nvparam commands",
             .args = {{.id = "name", .positional = true, .required = true, .allowed = NVPARAM_CHOICES},
                      positional("value", false, "")}},
            {.name = "ping", .aliases = P_HIDDEN, .about = "Ping the target node"},
            {.name = "reboot", .aliases = R_HIDDEN, .about = "Reboot the target node"},
            script_group(),
            {.name = "topology", .aliases = TOPO_HIDDEN, .about = "Get local topology from the target node"},
            call_group(false),
            send_group(false),
        })};
}

// ---- network, recover, xyzzy ----------------------------------------------

constexpr Alias NET_HIDDEN[] = {{"net", true}};
// One-letter aliases need to be unique only among siblings, so "s" can stand for sniff under
// network and, in another table, for script under recover.
constexpr Alias L_HIDDEN[] = {{"l", true}};
constexpr Alias S_HIDDEN[] = {{"s", true}};

// Expect stops after 30 seconds unless told otherwise, whereas listen and sniff give their timeout
// no default, so the code behind them sees whether a limit was asked for. The alias tables for
// expect and ping are the same as under node, which keeps both levels typed alike.
Command network_command() {
    return {.name = "network",
            .aliases = NET_HIDDEN,
            .about = "Network Commands",
            .requires_subcommand = true,
            .subcommands = subs({
                {.name = "expect",
                 .aliases = E_EX_ALIASES,
                 .about = "Expect a single RPC by regex, with a timeout",
                 .args = {positional("func_re", true, "RPC function regex"),
                          option("timeout", 't', "timeout", "Seconds to wait for the RPC to arrive", "30")}},
                {.name = "listen",
                 .aliases = L_HIDDEN,
                 .about = "Listen for RPCS from the network (limited RPC sniffer)",
                 .args = {option("timeout", 't', "timeout", "Seconds to listen for RPCs to arrive")}},
                {.name = "ping",
                 .aliases = P_HIDDEN,
                 .about = "Ping the network",
                 .args = {option("count", 'c', "count", "Number of pings to send", "3"),
                          option("interval", 'i', "interval", "Seconds between pings", "1"),
                          option("ttl", 't', "ttl", "TTL to use", "5")}},
                {.name = "sniff",
                 .aliases = S_HIDDEN,
                 .about = "Listen for packets from the network (limited sniffer)",
                 .args = {option("timeout", 't', "timeout", "Seconds to wait for packets to arrive")}},
            })};
}

// The three texts differ by the modules a command is meant for. They are help only: the module
// argument has no list of allowed values, so an unsuitable module is not refused by this
// description.
constexpr std::string_view MODULE_HELP_ANY =
    "VORN module, e.g. KT276JA8, KT576JA8, PX276BW, KT594R, KT594Z.  Also: 2xx, atmel, 5xx, mg";
constexpr std::string_view MODULE_HELP_ATMEL = "VORN module, e.g. KT276JA8, PX276BW.  Also: 2xx, atmel";
constexpr std::string_view MODULE_HELP_MG = "VORN module, e.g. KT576JA8, KT594R, KT594Z.  Also: 5xx, mg";

constexpr Arg module_arg(std::string_view help) { return positional("module", true, help); }
constexpr Arg wait_for_reset_option() {
    // Stored as "wait_for_reset" but typed as --wait; looking it up as "wait" would find nothing.
    return option("wait_for_reset", 'w', "wait", "seconds to wait for reset", "10");
}

// Being hidden does not stop a command from working: find_subcommand does not look at that mark,
// so "recover enter" is found like its listed siblings. An empty alias list leaves the full name
// as the only way to reach a leaf.
Command recover_leaf(std::string_view name, std::span<const Alias> aliases, bool is_hidden,
                     std::string_view about, std::vector<Arg> args) {
    return {.name = name, .aliases = aliases, .about = about, .hidden = is_hidden, .args = std::move(args)};
}

constexpr Alias REC_HIDDEN[] = {{"rec", true}};
constexpr Alias FW_F_HIDDEN[] = {{"fw", true}, {"f", true}};
constexpr Alias VRX_S_HIDDEN[] = {{"vrx", true}, {"s", true}};
constexpr Alias ERASE_E_HIDDEN[] = {{"erase", true}, {"e", true}};
constexpr Alias DEFAULT_NV_HIDDEN[] = {
    {"default", true}, {"nv", true}, {"d", true}, {"default-nvparams", true}};
constexpr Alias U_HIDDEN[] = {{"u", true}};

// Most leaves take a module and the reset wait, from one shared list that is copied into each;
// reset takes no arguments at all. Where a file is needed it follows the module, as in "recover
// firmware mg FILE". The wait leaf has two separate times: --wait, 10 by default, for the reset,
// and --timeout, without a default, for the stay in the bootloader.
Command recover_command() {
    const std::vector<Arg> module_wait = {module_arg(MODULE_HELP_ANY), wait_for_reset_option()};
    return {
        .name = "recover",
        .aliases = REC_HIDDEN,
        .about = "Bootloader recovery commands",
        .requires_subcommand = true,
        .subcommands = subs({
            recover_leaf(
                "firmware", FW_F_HIDDEN, false, "Load firmware via bootloader",
                {module_arg(MODULE_HELP_ANY), positional("fw", true, "Firmware (TGX/GBL) file to upload"),
                 wait_for_reset_option()}),
            recover_leaf("script", VRX_S_HIDDEN, true, "Load script via bootloader (valid for Atmel only)",
                         {module_arg(MODULE_HELP_ATMEL),
                          positional("vrx", true, "Script (VRX) file to upload"), wait_for_reset_option()}),
            recover_leaf("erase-script", ERASE_E_HIDDEN, false, "Erase Vornscript script via bootloader",
                         module_wait),
            recover_leaf("default-nvparam", DEFAULT_NV_HIDDEN, false,
                         "Factory default NVParams via bootloader", module_wait),
            recover_leaf("reset", R_HIDDEN, false, "Reset node", {}),
            recover_leaf("wait", {}, true, "Wait in bootloader",
                         concat(module_wait, {option("timeout", 't', "timeout",
                                                     "Seconds to wait (does not exit bootloader)")})),
            recover_leaf("id", {}, true, "Read device ID (valid for MG only)",
                         {module_arg(MODULE_HELP_MG), wait_for_reset_option(),
                          flag("skip-enter", 'E', "skip-enter", "Skips entering bootloader")}),
            recover_leaf("enter", {}, true, "Enter bootloader and exit this process", module_wait),
            recover_leaf("unbrick", U_HIDDEN, false,
                         "Erase script and Factory default NVParams via bootloader", module_wait),
        })};
}

}  // namespace

// Builds a fresh tree on each call. Pointers from find_subcommand and options_in_force lead into
// the returned object, so the caller has to keep it alive while using them and must not call those
// on a temporary and hold on to the result. A new top-level command is added to this list, and its
// aliases must not collide with those of its siblings.
Command build_cli() {
    return {.name = "ostrel",
            .about = "Command-line tool for Vorn radio mesh networks",
            .requires_subcommand = true,
            .args = global_options(),
            .subcommands = subs({autocomplete_command(),
                                 config_command(),
                                 find_command(),
                                 rpc_command(),
                                 node_command(),
                                 network_command(),
                                 recover_command(),
                                 {.name = "xyzzy", .hidden = true}})};
}

}  // namespace ostrel::cli
