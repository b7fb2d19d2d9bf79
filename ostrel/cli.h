// The command tree of ostrel as plain data: every command with its name,
// aliases, about text and arguments, in the order help lists them. The parser,
// the help text and the completion generators (cli_parser, completion) all
// walk this one tree, so nothing about a command is stated twice.
//
// Every run of the program builds the tree before it can parse its command
// line, so it is built from constant data: texts are views of literals and
// lists of names and choices are spans of constant arrays, and only the
// lists of arguments and subcommands are allocated.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ostrel::cli {

// How many values one use of an argument takes.
enum class Arity {
    One,         // an option's value, or a positional word
    ZeroOrMore,  // a positional that collects every remaining positional word
    Flag,        // no value: true when given, false otherwise
};

struct Arg {
    std::string_view id{};  // the key handlers read; not always the long name
    bool positional = false;
    char short_name = '\0';                            // '\0': none
    std::string_view long_name{};                      // empty: none
    std::span<const std::string_view> hidden_longs{};  // accepted, never listed
    bool global = false;                               // root options seen at every level
    bool required = false;
    Arity arity = Arity::One;
    char delimiter = '\0';  // '\0': the value is not split
    std::optional<std::string_view> default_value{};
    std::span<const std::string_view> allowed{};  // empty: any text
    std::string_view help{};
};

struct Alias {
    std::string_view name{};
    bool hidden = false;
};

struct Command {
    std::string_view name{};
    std::span<const Alias> aliases{};
    std::string_view about{};
    bool requires_subcommand = false;
    bool hidden = false;
    std::vector<Arg> args{};
    std::vector<Command> subcommands{};
    std::string_view version{};  // empty: no -V/--version

    // The direct subcommand selected by this word (name or any alias).
    const Command* find_subcommand(std::string_view word) const;
};

// The options accepted at `cmd`: its own, then the root's global options.
std::vector<const Arg*> options_in_force(const Command& root, const Command& cmd);

// The whole tree of ostrel, built afresh at every call; no version is set.
Command build_cli();

}  // namespace ostrel::cli
