/*
 * Checks the ostrel command line from a list of words to its outcome: matched arguments, or a text
 * with an exit status and an output stream. Nearly everything goes through run, which builds the
 * command tree and parses against it; leaf then walks down a match, and help_of takes the text of
 * an ending. Tables of cases cover accepted lines and rejected ones, and further tests look at
 * option scope, help texts and usage lines. The last test walks the real command tree, so a newly
 * added command is covered without a new case.
 */
#include "ostrel/cli_parser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ostrel/cli.h"

namespace {

using ostrel::cli::ArgMatches;
using ostrel::cli::ParseExit;
using Words = std::vector<std::string>;
using Values = std::optional<std::vector<std::string>>;

// Builds the command tree anew for each call, so a version set here stays within it. The parser
// expects the program name first, so a path is put ahead of the words; the expected texts still
// show plain ostrel. The result holds either matches or an ending, and callers check which before
// they read it.
std::variant<ArgMatches, ParseExit> run(const Words& words, const std::string& version = "") {
    auto root = ostrel::cli::build_cli();
    root.version = version;
    Words argv{"/usr/local/bin/ostrel"};
    argv.insert(argv.end(), words.begin(), words.end());
    return ostrel::cli::parse(root, argv);
}

// Quotes each word, so that an empty word or one with a space in it stays visible in a failure
// message.
std::string show(const Words& words) {
    std::string out;
    for (const auto& w : words) out += "'" + w + "' ";
    return out;
}

// The deepest level's arguments, and the canonical command path leading to it.
const ArgMatches& leaf(const ArgMatches& m, Words& path) {
    // Follows the chosen subcommands down to the last one. The result refers into m, so m has to
    // outlive it, and path is appended to, not cleared, so callers pass an empty one.
    const ArgMatches* at = &m;
    while (auto sub = at->subcommand()) {
        path.emplace_back(sub->first);
        at = &sub->second;
    }
    return *at;
}

// One argument to look up by its id in the deepest match. A default counts as a value here, so
// nullopt means neither given nor defaulted.
struct Expect {
    std::string id;
    Values values;  // nullopt: absent
};

// The leaf list names just the ids a case cares about; other arguments of the command are not
// checked.
struct OkCase {
    Words words;
    Words path;
    std::vector<Expect> leaf;
};

TEST(Parse, ResolvesCommandsAndArguments) {
    // Some cases show rules that are easy to break. In rpc s m poke 1 -g 2 3 the option takes the
    // 2 out of the middle, so args is 1 and 3. The comma in 001122,334455 splits the targets of
    // find but stays inside the single value for rpc call dm. After --, the word -5 is an ordinary
    // argument.
    const OkCase cases[] = {
        // aliases (visible and hidden) arrive as canonical names; globals at every level
        {{"--cfg", "/tmp/x.db", "config", "ls", "pro"},
         {"config", "list", "profile"},
         {{"rc", Words{"/tmp/x.db"}}, {"profile", Words{"default"}}, {"network", Words{"*profile*"}}}},
        {{"config", "show", "profile", "work", "-p", "lab"},
         {"config", "show", "profile"},
         {{"name", Words{"work"}}, {"profile", Words{"lab"}}, {"rc", std::nullopt}}},
        {{"config", "p", "a", "b", "c"},
         {"config", "profile"},
         {{"name", Words{"a"}}, {"property", Words{"b"}}, {"value", Words{"c"}}}},
        {{"config", "new", "profile"}, {"config", "new", "profile"}, {{"kind", std::nullopt}, {"name", std::nullopt}}},
        {{"config", "scan"},
         {"config", "scan"},
         {{"matching", Words{".*"}}, {"force", std::nullopt}, {"update", std::nullopt}}},
        {{"config", "scan", "--force", "x"}, {"config", "scan"}, {{"force", Words{"x"}}}},
        // delimiter, "-" alone, absent list
        {{"find", "001122,334455", "-t", "3"},
         {"find"},
         {{"targets", Words{"001122", "334455"}}, {"ttl", Words{"3"}}}},
        {{"find"}, {"find"}, {{"targets", std::nullopt}}},
        {{"find", "-"}, {"find"}, {{"targets", Words{"-"}}}},
        {{"-l", "critical", "xyzzy"}, {"xyzzy"}, {{"log-level", Words{"critical"}}}},
        {{"--log_level", "debug", "--output_format=json", "xyzzy"},
         {"xyzzy"},
         {{"log-level", Words{"debug"}}, {"output-format", Words{"json"}}}},
        // deeper level wins
        {{"-p", "a", "config", "-p", "b", "list", "network"}, {"config", "list", "network"}, {{"profile", Words{"b"}}}},
        {{"ac", "--generate", "zsh"}, {"autocomplete"}, {{"generator", Words{"zsh"}}}},
        // rpc: aliases, zero-or-more positional with options between its values, "--"
        {{"rpc", "c", "u", "001122", "vmStat", "4", "2"},
         {"rpc", "call", "unicast"},
         {{"target", Words{"001122"}}, {"func", Words{"vmStat"}}, {"args", Words{"4", "2"}}, {"wait", std::nullopt}}},
        {{"rpc", "send", "unicast", "001122", "poke"}, {"rpc", "send", "unicast"}, {{"args", std::nullopt}}},
        {{"rpc", "send", "unicast", "001122", "poke", "--", "-5"},
         {"rpc", "send", "unicast"},
         {{"args", Words{"-5"}}}},
        {{"rpc", "s", "m", "poke", "1", "-g", "2", "3"},
         {"rpc", "send", "multicast"},
         {{"group", Words{"2"}}, {"args", Words{"1", "3"}}, {"func", Words{"poke"}}}},
        {{"rpc", "call", "dm", "001122,334455", "f"}, {"rpc", "call", "directed-multicast"}, {{"targets", Words{"001122,334455"}}}},
        {{"rpc", "send", "unicast", "001122", "f", "-p", "x"}, {"rpc", "send", "unicast"}, {{"profile", Words{"x"}}}},
        // node
        {{"n", "bridge", "scr", "l", "a.vrx"}, {"node", "script", "upload"}, {{"vrx", Words{"a.vrx"}}}},
        {{"node", "bridge", "energy"},
         {"node", "energy"},
         {{"num_queries", Words{"1"}}, {"delay", Words{"0"}}, {"cutoff", Words{"90"}}, {"target", std::nullopt}}},
        {{"node", "bridge", "energy", "-q", "5", "--cutoff=80", "-p", "lab"},
         {"node", "energy"},
         {{"num_queries", Words{"5"}}, {"delay", Words{"0"}}, {"cutoff", Words{"80"}}, {"profile", Words{"lab"}}}},
        {{"node", "bridge", "energy", "-q5", "-d=7"}, {"node", "energy"}, {{"num_queries", Words{"5"}}, {"delay", Words{"7"}}}},
        {{"node", "bridge", "expect", "^x"}, {"node", "expect"}, {{"timeout", Words{"30"}}}},
        {{"node", "bridge", "info"}, {"node", "info"}, {{"category", std::nullopt}}},
        {{"node", "bridge", "info", "all", "device", "stats"},
         {"node", "info"},
         {{"category", Words{"all", "device", "stats"}}}},
        {{"node", "x", "nvparam", "net.channel", "5"},
         {"node", "nvparam"},
         {{"name", Words{"net.channel"}}, {"value", Words{"5"}}}},
        {{"node", "x", "nv", "254"}, {"node", "nvparam"}, {{"name", Words{"254"}}}},
        {{"node", "x", "script", "turboload", "a.vrx"}, {"node", "script", "turboload"}, {{"baud-rate", Words{"2000000"}}}},
        {{"node", "x", "call", "ucast", "vmStat", "10"},
         {"node", "call", "unicast"},
         {{"func", Words{"vmStat"}}, {"args", Words{"10"}}, {"callback", std::nullopt}, {"attempts", std::nullopt}}},
        {{"node", "x", "send", "dm", "-g", "2", "vmStat", "10"},
         {"node", "send", "directed-multicast"},
         {{"group", Words{"2"}}, {"ttl", std::nullopt}, {"delay", std::nullopt}}},
        // network, recover, xyzzy
        {{"net", "ping"}, {"network", "ping"}, {{"count", Words{"3"}}, {"interval", Words{"1"}}, {"ttl", Words{"5"}}}},
        {{"network", "e", "rx", "-t", "5"}, {"network", "expect"}, {{"func_re", Words{"rx"}}, {"timeout", Words{"5"}}}},
        {{"network", "listen"}, {"network", "listen"}, {{"timeout", std::nullopt}}},
        {{"rec", "fw", "atmel", "a.tgx"},
         {"recover", "firmware"},
         {{"module", Words{"atmel"}}, {"fw", Words{"a.tgx"}}, {"wait_for_reset", Words{"10"}}}},
        {{"recover", "firmware", "atmel", "a.tgx", "--wait", "3"}, {"recover", "firmware"}, {{"wait_for_reset", Words{"3"}}}},
        {{"recover", "default-nvparams", "mg"}, {"recover", "default-nvparam"}, {{"module", Words{"mg"}}}},
        {{"recover", "script", "atmel", "a.vrx"}, {"recover", "script"}, {{"vrx", Words{"a.vrx"}}}},
        {{"xyzzy"}, {"xyzzy"}, {}},
    };
    for (const auto& c : cases) {
        auto result = run(c.words);
        // The text on the right is evaluated just when the check fails, which is when the result
        // does hold a ParseExit; reading it on success would throw.
        ASSERT_TRUE(std::holds_alternative<ArgMatches>(result))
            << show(c.words) << "\n" << std::get<ParseExit>(result).text;
        // Declared inside the loop because leaf appends to it.
        Words path;
        const ArgMatches& m = leaf(std::get<ArgMatches>(result), path);
        EXPECT_EQ(path, c.path) << show(c.words);
        // Both sides are optional lists, so an argument that is absent where a value is expected,
        // or present where nullopt is, fails as well as a wrong value does.
        for (const auto& e : c.leaf) EXPECT_EQ(m.get_many(e.id), e.values) << show(c.words) << " id " << e.id;
    }
}

TEST(Parse, GlobalsAndDefaultsAtEveryLevel) {
    // The profile is set at the root and the network one level down at node, so the loop below
    // shows that a global travels both down to deeper levels and up to the root.
    auto result = run({"-p", "a", "node", "bridge", "-n", "net1", "script", "upload", "f.vrx", "-E"});
    ASSERT_TRUE(std::holds_alternative<ArgMatches>(result)) << std::get<ParseExit>(result).text;
    const ArgMatches& root = std::get<ArgMatches>(result);
    const ArgMatches& node = root.subcommand()->second;
    // From node, one step leads to script and the next to upload. These references point into
    // result, which stays alive to the end of the test.
    const ArgMatches& upload = node.subcommand()->second.subcommand()->second;
    for (const ArgMatches* m : {&root, &node, &upload}) {
        EXPECT_EQ(m->get_one("profile"), "a");
        EXPECT_EQ(m->get_one("network"), "net1");
        EXPECT_EQ(m->get_one("log-level"), "warn");
        // get_one does not tell a default from a typed value; given does. Here warn is the
        // default, so given has to be false.
        EXPECT_FALSE(m->given("log-level"));
        EXPECT_TRUE(m->given("profile"));
        // rc has no default, so when it is not typed it has no value at any level.
        EXPECT_EQ(m->get_one("rc"), std::nullopt);
    }
    EXPECT_EQ(node.get_one("target"), "bridge");
    // The target belongs to node and is not a global, so it must not appear among the arguments of
    // upload.
    EXPECT_EQ(upload.get_one("target"), std::nullopt);
    EXPECT_TRUE(upload.get_flag("skip-erase"));
    EXPECT_FALSE(upload.get_flag("skip-crc"));
    ASSERT_NE(upload.find("skip-crc"), nullptr);  // a flag not given is recorded as false
    EXPECT_TRUE(upload.find("skip-crc")->is_flag);

    auto id = run({"recover", "id", "mg"});
    const ArgMatches& recover_id = std::get<ArgMatches>(id).subcommand()->second.subcommand()->second;
    // Asking for a flag that was not typed yields false, also under a different branch of the
    // tree.
    EXPECT_FALSE(recover_id.get_flag("skip-enter"));
}

// contains is a part of the text, not the whole, so a case fixes the wording that matters and
// leaves the rest of the help free to change.
struct ExitCase {
    Words words;
    bool to_stdout;
    int status;
    std::string contains;
};

TEST(Parse, FailuresAndHelpEndTheProcess) {
    // Help that was asked for goes to standard output with status 0, while help shown because the
    // command is incomplete goes to standard error with status 2. An option is enough to turn the
    // latter into an error: config alone shows its help, but config --profile x reports a missing
    // subcommand. Command names, long options and values must match exactly, so conf, Config,
    // --prof and ALL are refused.
    const ExitCase cases[] = {
        // no arguments at all: help on standard error; arguments but no subcommand: an error
        {{}, false, 2, "Usage: ostrel [OPTIONS] <COMMAND>"},
        {{"config"}, false, 2, "VORNostrel configuration management\n\nUsage: ostrel config"},
        {{"-p", "x"}, false, 2, "error: 'ostrel' requires a subcommand but one was not provided"},
        {{"config", "--profile", "x"}, false, 2, "'ostrel config' requires a subcommand"},
        {{"rpc", "call", "-p", "x"}, false, 2, "'ostrel rpc call' requires a subcommand"},
        {{"node"}, false, 2, "Usage: ostrel node [OPTIONS] <TARGET> <COMMAND>"},
        {{"node", "bridge", "call"}, false, 2, "Usage: ostrel node <TARGET> call [OPTIONS] <COMMAND>"},
        {{"node", "bridge"}, false, 2, "'ostrel node' requires a subcommand"},
        {{"recover"}, false, 2, "Bootloader recovery commands"},
        // help and version
        {{"--help"}, true, 0, "Usage: ostrel [OPTIONS] <COMMAND>"},
        {{"help", "config"}, true, 0, "VORNostrel configuration management"},
        {{"config", "help", "new"}, true, 0, "Usage: ostrel config new [OPTIONS] <COMMAND>"},
        {{"config", "new", "profile", "-h"}, true, 0, "Usage: ostrel config new profile [OPTIONS] [KIND] [NAME]"},
        {{"help", "nope"}, false, 2, "unrecognized subcommand 'nope'"},
        {{"-V"}, true, 0, "ostrel 1.2.3\n"},
        {{"config", "-V"}, false, 2, "unexpected argument '-V' found"},
        // exact names only
        {{"conf"}, false, 2, "error: unrecognized subcommand 'conf'"},
        {{"Config"}, false, 2, "unrecognized subcommand 'Config'"},
        {{"--prof", "x", "xyzzy"}, false, 2, "unexpected argument '--prof' found"},
        // allowed values
        {{"-l", "loud", "xyzzy"}, false, 2, "invalid value 'loud' for '--log-level <LOG_LEVEL>'"},
        {{"-o", "yaml", "xyzzy"}, false, 2, "invalid value 'yaml'"},
        {{"autocomplete", "--generate", "tcsh"}, false, 2, "[possible values: bash, elvish, fish, powershell, zsh]"},
        {{"config", "new", "profile", "udp"}, false, 2, "invalid value 'udp'"},
        {{"node", "x", "info", "Device"}, false, 2, "invalid value 'Device'"},
        {{"node", "x", "nvparam", "255"}, false, 2, "invalid value '255'"},
        {{"node", "x", "nvparam", "007"}, false, 2, "invalid value '007'"},
        {{"node", "x", "nvparam", "ALL"}, false, 2, "invalid value 'ALL'"},
        {{"node", "x", "script", "turboload", "a", "-b", "9600"}, false, 2, "invalid value '9600'"},
        // options given twice at one level, missing values, values on flags
        {{"-p", "a", "-p", "b", "config"}, false, 2, "the argument '--profile <PROFILE>' cannot be used multiple times"},
        {{"network", "ping", "-t", "2", "-t", "3"}, false, 2, "cannot be used multiple times"},
        {{"rpc", "send", "m", "f", "-g", "1", "--group=2"}, false, 2, "cannot be used multiple times"},
        {{"config", "scan", "--force"}, false, 2, "a value is required for '--force <FORCE>'"},
        {{"rpc", "call", "u", "x", "f", "--wait", "--", "1"}, false, 2, "a value is required for '--wait <WAIT>'"},
        {{"node", "x", "script", "upload", "a", "--skip-crc=yes"}, false, 2, "unexpected value 'yes' for '--skip-crc'"},
        // positionals: missing, surplus, hyphen words
        {{"config", "profile"}, false, 2, "the following required arguments were not provided:\n  <NAME>"},
        {{"rpc", "send", "unicast", "001122"}, false, 2, "<FUNC>"},
        {{"rpc", "send", "unicast", "001122", "poke", "-5"}, false, 2, "unexpected argument '-5' found"},
        {{"node", "x", "nvparam", "all", "1", "2"}, false, 2, "unexpected argument '2' found"},
        {{"recover", "firmware", "atmel"}, false, 2, "<FW>"},
        {{"recover", "reset", "x"}, false, 2, "unexpected argument 'x' found"},
        {{"network", "expect"}, false, 2, "<FUNC_RE>"},
        {{"find", "a", "b"}, false, 2, "unexpected argument 'b' found"},
        {{"--", "config"}, false, 2, "unexpected argument 'config' found"},
    };
    for (const auto& c : cases) {
        // The version is filled in because the -V case expects it in the text.
        auto result = run(c.words, "1.2.3");
        ASSERT_TRUE(std::holds_alternative<ParseExit>(result)) << show(c.words);

        const auto& exit = std::get<ParseExit>(result);
        EXPECT_EQ(exit.to_stdout, c.to_stdout) << show(c.words);
        EXPECT_EQ(exit.status, c.status) << show(c.words);
        EXPECT_NE(exit.text.find(c.contains), std::string::npos) << show(c.words) << "\n" << exit.text;
        // Help printed with status 2 does not carry the closing hint, so the check is limited to
        // texts that start with error:.
        if (c.status == 2 && exit.text.starts_with("error:")) {
            EXPECT_TRUE(exit.text.ends_with("\n\nFor more information, try '--help'.\n")) << exit.text;
        }
    }
}

// Returns the text of an error as well as of a help request. Words that parse successfully make
// std::get throw, which fails the calling test.
std::string help_of(const Words& words) {
    auto result = run(words, "1.2.3");
    return std::get<ParseExit>(result).text;
}

TEST(Help, ListsVisibleItemsWithDefaultsAndChoices) {
    const std::string root = help_of({"--help"});
    // Adjacent literals join into one string, so the log-level entry is a single text spread over
    // two lines. The runs of spaces are part of the expected column layout.
    for (const char* shown : {"autocomplete  Generate completion scripts for your shell",
                              "config        VORNostrel configuration management [aliases: cfg]",
                              "help          Print this message or the help of the given subcommand(s)",
                              "--rcfile <RC>", "The profile (connection) to use [default: default]",
                              "Sets the logging level [default: warn] [possible values: debug, info, warn, error, "
                              "critical]",
                              "-V, --version"})
        EXPECT_NE(root.find(shown), std::string::npos) << shown << "\n" << root;
    // These are searched for anywhere in the root help. The blank in "--rc " keeps it from
    // matching --rcfile, but "ac" has no such guard: a new description with a word such as back
    // would fail this check.
    for (const char* hidden : {"xyzzy", "--cfg", "--rc ", "--output_format", "--log_level", "ac"})
        EXPECT_EQ(root.find(hidden), std::string::npos) << hidden;

    const std::string recover = help_of({"recover", "--help"});
    // The surrounding blanks limit the match to whole names in the command column, so
    // erase-script, which has to be listed, does not count as script.
    for (const char* hidden : {"  script ", "  wait ", "  id ", "  enter ", "[aliases"})
        EXPECT_EQ(recover.find(hidden), std::string::npos) << hidden << "\n" << recover;
    EXPECT_NE(recover.find("erase-script"), std::string::npos);
    // The version option belongs to the root alone, in line with the refusal of config -V above.
    EXPECT_EQ(recover.find("-V, --version"), std::string::npos);

    const std::string call = help_of({"rpc", "call", "-h"});
    EXPECT_NE(call.find("Unicast RPC [aliases: u, uni, ucast]"), std::string::npos) << call;
    const std::string upload = help_of({"node", "x", "script", "upload", "-h"});
    EXPECT_NE(upload.find("-E, --skip-erase"), std::string::npos) << upload;
    EXPECT_EQ(upload.find("aliases"), std::string::npos);
    const std::string nvparam = help_of({"node", "x", "nvparam", "-h"});
    // The list starts with all and ends at 254, the same limit that makes 255 an invalid value in
    // the test above.
    EXPECT_NE(nvparam.find("[possible values: all, net.network-id, net.channel,"), std::string::npos) << nvparam;
    EXPECT_NE(nvparam.find(", 253, 254]"), std::string::npos);
}

// Under a command with positionals of its own (`node <TARGET>`), every usage
// line below it names them too, wherever a usage line is shown.
TEST(Usage, ShowsThePositionalsOfTheParentCommands) {
    // The text runs to the line break, so anything added after [ARGS]... would fail the test too.
    const std::string unicast = "Usage: ostrel node <TARGET> call unicast [OPTIONS] <FUNC> [ARGS]...\n";
    // Two of these come from a wrong or unfinished position of help among the words: wherever it
    // stands, the usage line has to be the same, and so does the one in the error.
    const Words shown_by[] = {
        {"node", "0a1b2c", "call", "unicast", "--help"},
        {"node", "0a1b2c", "call", "unicast"},  // the error for the missing <FUNC>
        {"help", "node", "call", "unicast"},
        {"node", "0a1b2c", "help", "call", "unicast"},
        {"node", "0a1b2c", "call", "help", "unicast"},
    };
    for (const auto& words : shown_by) EXPECT_NE(help_of(words).find(unicast), std::string::npos) << show(words);

    // A command group in between ends in <COMMAND>, and [OPTIONS] follows the last command name.
    // For node itself, checked below, [OPTIONS] therefore stands before <TARGET>.
    EXPECT_NE(help_of({"node", "x", "firmware"}).find("Usage: ostrel node <TARGET> firmware [OPTIONS] <COMMAND>\n"),
              std::string::npos);
    EXPECT_NE(help_of({"n", "x", "nv", "-h"}).find("Usage: ostrel node <TARGET> nvparam [OPTIONS] <NAME> [VALUE]\n"),
              std::string::npos);
    // commands above `node` and beside it are unchanged
    EXPECT_NE(help_of({"node", "--help"}).find("Usage: ostrel node [OPTIONS] <TARGET> <COMMAND>\n"),
              std::string::npos);
    EXPECT_NE(help_of({"rpc", "call", "unicast", "-h"}).find("Usage: ostrel rpc call unicast [OPTIONS] <TARGET> <FUNC>"),
              std::string::npos);
}

// A user copies a leaf's usage line and fills in its placeholders: what they
// typed must reach that same leaf. Each <X> gets a value that its argument
// accepts; optional items ([OPTIONS], [X], [X]...) are left out.
TEST(Usage, EveryLeafsUsageLineParsesWhenFilledIn) {
    // The walk keeps pointers into this tree, so it has to stay alive and unchanged until visit
    // returns. The calls to help_of and run build trees of their own.
    const ostrel::cli::Command root = ostrel::cli::build_cli();
    // Turns an argument's id into the placeholder the help shows for it: baud-rate becomes
    // BAUD_RATE. The step through unsigned char is needed because toupper is undefined for
    // negative values.
    auto value_name = [](std::string_view id) {
        std::string name(id);
        for (char& c : name) c = c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    };
    int leaves = 0;
    // A std::function, because the lambda has to call itself by name. names and chain are passed
    // by value, so what one branch adds is not seen by its siblings.
    std::function<void(const ostrel::cli::Command&, Words, std::vector<const ostrel::cli::Command*>)> visit =
        [&](const ostrel::cli::Command& cmd, Words names, std::vector<const ostrel::cli::Command*> chain) {
            chain.push_back(&cmd);
            // A command with subcommands is a group, not a leaf: the walk goes into its children
            // and leaves its own usage line alone.
            if (!cmd.subcommands.empty()) {
                for (const auto& sub : cmd.subcommands) {
                    Words deeper = names;
                    deeper.emplace_back(sub.name);
                    visit(sub, deeper, chain);
                }
                return;
            }
            ++leaves;
            Words help_words{"help"};
            help_words.insert(help_words.end(), names.begin(), names.end());
            const std::string help = help_of(help_words);
            const auto at = help.find("Usage: ");
            // An ASSERT in here ends just this call of the lambda; the walk goes on with the other
            // commands, and the failure is still recorded.
            ASSERT_NE(at, std::string::npos) << help;
            // Cuts out the usage line up to its line break, so words from the rest of the help
            // cannot get into it.
            std::istringstream line(help.substr(at, help.find('\n', at) - at));
            Words typed;
            std::string word;
            line >> word >> word;  // "Usage:" and the program name
            // Traced for node call unicast: the line reads node <TARGET> call unicast [OPTIONS]
            // <FUNC> [ARGS]..., and typed becomes node x call unicast x. Words are split at
            // blanks, so a placeholder must not contain one.
            while (line >> word) {
                if (word.starts_with("[")) continue;
                if (!word.starts_with("<")) {
                    typed.push_back(word);
                    continue;
                }
                // Drops the angle brackets, so <TARGET> becomes TARGET. This relies on the closing
                // bracket being the last character of the word.
                const std::string placeholder = word.substr(1, word.size() - 2);
                // Good enough for an argument that takes free text; the loop below replaces it
                // where a fixed list of values applies, since x would be refused there.
                std::string value = "x";
                // The whole chain is searched because a usage line also names the positionals of
                // parent commands, such as <TARGET> of node. If two levels use the same name, the
                // deeper one decides, as it comes later.
                for (const auto* c : chain)
                    for (const auto& arg : c->args)
                        if (arg.positional && value_name(arg.id) == placeholder && !arg.allowed.empty())
                            value = std::string(arg.allowed.front());
                typed.push_back(value);
            }
            auto result = run(typed);
            ASSERT_TRUE(std::holds_alternative<ArgMatches>(result))
                << show(typed) << "\n" << std::get<ParseExit>(result).text;
            Words path;
            // Called for the path it fills in; the returned arguments are not needed. The path
            // holds canonical names, so it can be compared with the names collected on the way
            // down.
            leaf(std::get<ArgMatches>(result), path);
            EXPECT_EQ(path, names) << show(typed);
        };
    visit(root, {}, {});
    // Guards against a walk that visits little or nothing and would pass without checking
    // anything.
    EXPECT_GT(leaves, 50);
}

}  // namespace
