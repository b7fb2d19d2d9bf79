/*
 * Checks that secrets given on a command line are masked before the parsed arguments are printed,
 * while the words around them stay readable. One table feeds both ways of calling the redactor:
 * with the whole parse result and an empty path, so that it finds the command names itself, and
 * with the leaf alone plus the path leading to it. Expected results are built with the same
 * helpers and compared as debug text. The last test sends typed command lines through the real
 * parser, which brings in aliases and argument placement.
 */
#include "ostrel/redact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/cli.h"
#include "ostrel/cli_parser.h"

namespace {

using ostrel::cli::ArgMatches;
using Args = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Profile is set as defaulted here and on each level that nest adds, so given and expected forms
// differ at most in the words of the case.
ArgMatches leaf_of(const Args& args) {
    ArgMatches m;
    m.set_values("profile", {"default"}, true);
    for (const auto& [id, values] : args) m.set_values(id, values);
    return m;
}

// The root's parse result with the leaf nested under the given command names.
ArgMatches nest(const std::vector<std::string_view>& path, ArgMatches leaf) {
    // Built from the inside out: for {"config", "network"} the leaf first goes under "network" and
    // that result under "config", so the value returned is the root.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        ArgMatches parent;
        parent.set_values("profile", {"default"}, true);
        parent.set_subcommand(std::string(*it), std::move(leaf));
        leaf = std::move(parent);
    }
    return leaf;
}

struct Case {
    const char* name;
    std::vector<std::string_view> path;
    Args given;
    Args expected;
};

const std::string R(ostrel::cli::REDACTED);

TEST(Redact, LeavesOutExactlyTheSecretValues) {
    // What is hidden depends on the command and on the property, parameter or function named.
    // Calls are read by meaning, not spelling: "save\x4evParam" is saveNvParam because \x4e is N,
    // and 0x33 is 3 * 16 + 3 = 51, so both lead to the key. The parameter id stays visible and the
    // words after it are masked. With "22" as the function the send is refused, so the arguments
    // have no known roles and are all masked.
    const std::vector<Case> cases = {
        {"network key",
         {"config", "network"},
         {{"name", {"x"}}, {"property", {"encryption_key"}}, {"value", {"SECRET"}}},
         {{"name", {"x"}}, {"property", {"encryption_key"}}, {"value", {R}}}},
        {"profile password",
         {"config", "profile"},
         {{"name", {"x"}}, {"property", {"password"}}, {"value", {"SECRET"}}},
         {{"name", {"x"}}, {"property", {"password"}}, {"value", {R}}}},
        {"other property",
         {"config", "network"},
         {{"name", {"x"}}, {"property", {"channel"}}, {"value", {"5"}}},
         {{"name", {"x"}}, {"property", {"channel"}}, {"value", {"5"}}}},
        {"property name is exact",
         {"config", "profile"},
         {{"name", {"x"}}, {"property", {"Password"}}, {"value", {"v"}}},
         {{"name", {"x"}}, {"property", {"Password"}}, {"value", {"v"}}}},
        {"same ids elsewhere",
         {"config", "show", "profile"},
         {{"property", {"password"}}, {"value", {"v"}}},
         {{"property", {"password"}}, {"value", {"v"}}}},
        {"nvparam by name",
         {"node", "nvparam"},
         {{"name", {"security.encryption-key"}}, {"value", {"SECRET"}}},
         {{"name", {"security.encryption-key"}}, {"value", {R}}}},
        {"nvparam by id",
         {"node", "nvparam"},
         {{"name", {"51"}}, {"value", {"SECRET"}}},
         {{"name", {"51"}}, {"value", {R}}}},
        {"nvparam read has nothing to hide", {"node", "nvparam"}, {{"name", {"51"}}}, {{"name", {"51"}}}},
        {"other nvparam",
         {"node", "nvparam"},
         {{"name", {"net.channel"}}, {"value", {"5"}}},
         {{"name", {"net.channel"}}, {"value", {"5"}}}},
        {"saveNvParam 51",
         {"rpc", "send", "unicast"},
         {{"target", {"00a1b2"}}, {"func", {"saveNvParam"}}, {"args", {"51", "SECRET"}}},
         {{"target", {"00a1b2"}}, {"func", {"saveNvParam"}}, {"args", {"51", R}}}},
        {"quoted name, hex id, every later word",
         {"rpc", "call", "directed-multicast"},
         {{"func", {"'saveNvParam'"}}, {"args", {"0x33", "SECRET", "more"}}},
         {{"func", {"'saveNvParam'"}}, {"args", {"0x33", R, R}}}},
        {"escaped name, signed hex id",
         {"rpc", "send", "unicast"},
         {{"func", {"save\\x4evParam"}}, {"args", {"0x+33", "SECRET"}}},
         {{"func", {"save\\x4evParam"}}, {"args", {"0x+33", R}}}},
        {"a list the send refuses hides every argument",
         {"node", "send", "unicast"},
         {{"func", {"22"}}, {"args", {"51", "SECRET"}}},
         {{"func", {"22"}}, {"args", {R, R}}}},
        {"a name that is no built-in writes no key",
         {"rpc", "send", "unicast"},
         {{"func", {"saveNvParamX"}}, {"args", {"51", "x"}}},
         {{"func", {"saveNvParamX"}}, {"args", {"51", "x"}}}},
        {"behind a wrapper",
         {"node", "call", "unicast"},
         {{"func", {"callback"}}, {"args", {"cb", "saveNvParam", "51", "SECRET"}}},
         {{"func", {"callback"}}, {"args", {"cb", "saveNvParam", "51", R}}}},
        {"other parameter",
         {"rpc", "send", "multicast"},
         {{"func", {"saveNvParam"}}, {"args", {"50", "1"}}},
         {{"func", {"saveNvParam"}}, {"args", {"50", "1"}}}},
        {"other function",
         {"rpc", "send", "unicast"},
         {{"func", {"vmStat"}}, {"args", {"51", "x"}}},
         {{"func", {"vmStat"}}, {"args", {"51", "x"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected_leaf = leaf_of(c.expected);
        // From the root, walking down the nested subcommands...
        EXPECT_EQ(ostrel::cli::redacted_debug_form(nest(c.path, leaf_of(c.given)), {}),
                  nest(c.path, expected_leaf).debug_form());
        // ...and from the leaf, given its command path, as a handler calls it.
        EXPECT_EQ(ostrel::cli::redacted_debug_form(leaf_of(c.given), c.path), expected_leaf.debug_form());
    }
}

TEST(Redact, KeepsWhetherAValueWasDefaulted) {
    ArgMatches leaf;
    leaf.set_values("property", {"password"});
    // The true marks the value as defaulted; the masked copy has to keep that mark although its
    // text changes.
    leaf.set_values("value", {"SECRET"}, true);
    const std::vector<std::string_view> path = {"config", "profile"};
    const auto r = ostrel::cli::redacted(leaf, path);
    // Ends the test on a null result, since the next line dereferences it.
    ASSERT_NE(r.find("value"), nullptr);
    EXPECT_TRUE(r.find("value")->defaulted);
    EXPECT_EQ(r.get_one("value"), R);
    EXPECT_EQ(leaf.get_one("value"), "SECRET");  // the original is untouched
}

// Command lines as users type them, aliases included, through the real parser.
TEST(Redact, ParsedCommandLinesShowNoSecret) {
    // The same secret word is reached by different routes: short command names, the id written as
    // 51, +51, 0x33 or 0x+33, and wrappers that take words of their own before the inner function.
    // In the last line callout uses up 00a1b2 and cb, so saveNvParam is the inner function and +51
    // its parameter.
    const std::vector<std::vector<std::string>> lines = {
        {"config", "network", "x", "encryption_key", "SECRETKEY"},
        {"cfg", "net", "x", "encryption_key", "SECRETKEY"},
        {"cfg", "p", "x", "password", "SECRETKEY"},
        {"n", "bridge", "nv", "security.encryption-key", "SECRETKEY"},
        {"node", "00a1b2", "nvparam", "51", "SECRETKEY"},
        {"rpc", "c", "u", "00a1b2", "saveNvParam", "51", "SECRETKEY"},
        {"rpc", "s", "dm", "00a1b2,334455", "saveNvParam", "51", "SECRETKEY", "-g", "2"},
        {"rpc", "send", "m", "saveNvParam", "51", "SECRETKEY"},
        {"n", "bridge", "c", "ucast", "callback", "cb", "saveNvParam", "51", "SECRETKEY"},
        {"node", "bridge", "send", "d", "saveNvParam", "0x33", "SECRETKEY"},
        {"rpc", "send", "unicast", "00a1b2", "save\\x4evParam", "0x+33", "SECRETKEY"},
        {"rpc", "call", "u", "00a1b2", "callout", "00a1b2", "cb", "'saveNvParam'", "+51", "SECRETKEY"},
    };
    const auto tree = ostrel::cli::build_cli();
    // Taken by value because the program name is inserted in front for the parser.
    for (auto line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line));
        line.insert(line.begin(), "ostrel");
        auto parsed = ostrel::cli::parse(tree, line);
        ASSERT_TRUE(std::holds_alternative<ArgMatches>(parsed));
        const auto form = ostrel::cli::redacted_debug_form(std::get<ArgMatches>(parsed), {});
        EXPECT_EQ(form.find("SECRETKEY"), std::string::npos) << form;
        // A missing secret alone would also fit a value that the parser dropped; the mark shows
        // that it was there and got replaced.
        EXPECT_NE(form.find(R), std::string::npos) << form;
    }
}

}  // namespace
