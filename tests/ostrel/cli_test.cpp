/*
 * Checks the tree that build_cli() returns without running a command: one test pins its size,
 * order and a few lookups, the other looks for names that would collide. Both build a fresh tree
 * and visit it through walk, which hands a callback the command and its spelled-out path. The
 * pinned counts have to change whenever a command or an nvparam choice is added or removed.
 */
#include "ostrel/cli.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "vorn2proto/nvparams.h"

namespace {

using ostrel::cli::Command;

// Visits the parent before its children and passes references into the tree itself, not copies;
// the second test relies on that when it recognises the root by its address.
void walk(const Command& cmd, const std::string& path,
          const std::function<void(const Command&, const std::string&)>& f) {
    f(cmd, path);
    for (const auto& sub : cmd.subcommands) walk(sub, path + " " + std::string(sub.name), f);
}

TEST(CommandTree, HoldsEveryCommandInOrder) {
    const Command root = ostrel::cli::build_cli();
    int count = 0;
    walk(root, "ostrel", [&](const Command&, const std::string&) { ++count; });
    // The root is counted too, so 75 means 74 commands below it.
    EXPECT_EQ(count, 75);
    EXPECT_TRUE(root.version.empty());

    std::vector<std::string> names;
    for (const auto& sub : root.subcommands) names.emplace_back(sub.name);
    EXPECT_EQ(names, (std::vector<std::string>{"autocomplete", "config", "find", "rpc", "node", "network",
                                               "recover", "xyzzy"}));
    const Command* node = root.find_subcommand("n");
    ASSERT_NE(node, nullptr);
    names.clear();
    for (const auto& sub : node->subcommands) names.emplace_back(sub.name);
    EXPECT_EQ(names, (std::vector<std::string>{"energy", "expect", "firmware", "info", "move", "nvparam",
                                               "ping", "reboot", "script", "topology", "call", "send"}));
    const Command* nvparam = node->find_subcommand("nv");
    ASSERT_NE(nvparam, nullptr);
    const auto& choices = nvparam->args.front().allowed;
    // 306 is "all" at index 0, 50 names at 1 to 50, then the numbers from "0" at 51 to "254" at
    // 305.
    ASSERT_EQ(choices.size(), 306u);
    EXPECT_EQ(choices.front(), "all");
    // The names grouped by their first word, each group by ascending id.
    const int ids[] = {3,  4,  19, 39, 90, 2,  7,  8,  9,  10, 11, 40, 41, 63, 64, 5,  6,
                       16, 17, 18, 33, 78, 91, 12, 13, 14, 15, 80, 81, 20, 21, 22, 23, 24,
                       25, 26, 27, 28, 29, 30, 31, 32, 50, 51, 52, 53, 61, 65, 66, 70};
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(choices[i + 1], *vorn2proto::nvparams::NVPARAM_NAMES.get(static_cast<uint8_t>(ids[i])))
            << i;
    EXPECT_EQ(choices[51], "0");
    EXPECT_EQ(choices.back(), "254");
}

// Names that must stay unambiguous for the parser: sibling names and aliases,
// argument ids, and option names against the global options and -h/-V.
TEST(CommandTree, NamesAreUnambiguous) {
    const Command root = ostrel::cli::build_cli();
    std::set<std::string, std::less<>> global_names{"h", "V", "help", "version"};
    for (const auto& a : root.args) {
        if (a.short_name) global_names.insert(std::string(1, a.short_name));
        global_names.emplace(a.long_name);
        for (const auto& h : a.hidden_longs) global_names.emplace(h);
    }
    walk(root, "ostrel", [&](const Command& cmd, const std::string& path) {
        // "help" is taken from the start, so a subcommand of that name would fail. Names and
        // aliases share one set because a clash between the two kinds counts as well.
        std::set<std::string, std::less<>> words{"help"};
        for (const auto& sub : cmd.subcommands) {
            EXPECT_TRUE(words.emplace(sub.name).second) << path << " " << sub.name;
            for (const auto& alias : sub.aliases)
                EXPECT_TRUE(words.emplace(alias.name).second) << path << " " << alias.name;
        }
        std::set<std::string, std::less<>> ids;
        for (const auto& arg : cmd.args) {
            EXPECT_TRUE(ids.emplace(arg.id).second) << path << " " << arg.id;
            // The root's own options filled global_names and would clash with themselves, and a
            // positional has no option name; the id check above still covers both.
            if (&cmd == &root || arg.positional) continue;
            if (arg.short_name) {
                EXPECT_FALSE(global_names.contains(std::string(1, arg.short_name)))
                    << path << " -" << arg.short_name;
            }
            EXPECT_FALSE(global_names.contains(arg.long_name)) << path << " --" << arg.long_name;
        }
    });
}

}  // namespace
