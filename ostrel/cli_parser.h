// The command-line parser for a command tree (cli.h): matches the words of a
// command line to commands and arguments, fills one ArgMatches per command
// level, and writes help, usage, version and error texts.
//
// Rules: names, aliases, option names and allowed values match exactly (no
// prefixes, no case folding); an option takes one value per use (next word,
// attached to a short name, or after "="); a word starting with "-" and more
// is always an option, "-" alone is a value, and after "--" every word is a
// positional; a word naming a subcommand always selects it; global options
// are accepted at every level and the deepest use wins; an option given twice
// at one level fails. Every command with subcommands also answers `help`.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/cli.h"

namespace ostrel::cli {

// The parser ends the process instead of handing back arguments: help and
// version go to standard output with status 0, errors (and the help of a
// command that needed a subcommand and got no arguments) to standard error
// with status 2.
struct ParseExit {
    std::string text;
    bool to_stdout = false;
    int status = 2;
};

// argv[0] is the program path; usage lines show its file name.
std::variant<ArgMatches, ParseExit> parse(const Command& root, const std::vector<std::string>& argv);

// The help of `cmd`, whose usage line begins with `path` (the program name,
// the command names and the positionals of the commands above `cmd`);
// `root` supplies the global options.
std::string render_help(const Command& root, const Command& cmd, std::string_view path);

}  // namespace ostrel::cli
