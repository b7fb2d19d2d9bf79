// Configuration commands: creating, listing, showing, editing, copying,
// moving and deleting the profiles and networks of the store, and handing
// `config scan` to the serial-port scan and `config import` to the import of
// the previous version's files. No command here opens a link to a node.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "ostrel/vorn_profile.h"

namespace ostrel::config {

// Carries out one `config` subcommand, given its name and parsed arguments.
Result<> config_commands(std::string_view name, const cli::ArgMatches& args);

// The store named by the global option `rc` (the default file without it).
Result<vorn_profile::Database> open_db(const cli::ArgMatches& args);

Result<> show_profile(const cli::ArgMatches& args);
Result<> copy_profile(const cli::ArgMatches& args);
Result<> copy_network(const cli::ArgMatches& args);
Result<> move_profile(const cli::ArgMatches& args);
Result<> import_configuration(const cli::ArgMatches& args);

// Whole records as printed: a password or encryption key that is set shows
// as "<redacted>"; the stored row keeps the real value.
std::string render_for_output(const vorn_profile::Profile& profile);
std::string render_for_output(const vorn_profile::Network& network);

}  // namespace ostrel::config
