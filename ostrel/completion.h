// Shell completion scripts generated from the command tree (cli.h): each
// script walks the words already typed through the commands (names and every
// alias), skips option values, and offers the subcommands, options and
// allowed values of the command reached. Hidden commands, hidden aliases and
// hidden long option names are understood but never offered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ostrel/cli.h"

namespace ostrel::cli {

enum class Shell { Bash, Elvish, Fish, PowerShell, Zsh };

// "bash", "elvish", "fish", "powershell", "zsh".
std::string_view shell_name(Shell shell);
// The shell with that name, exactly as shell_name gives it.
std::optional<Shell> shell_from_name(std::string_view name);

// The completion script for `shell`, completing the command `bin_name`.
std::string generate_completion(const Command& root, Shell shell, std::string_view bin_name);

}  // namespace ostrel::cli
