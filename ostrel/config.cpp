#include "ostrel/config.h"

namespace ostrel::config {

Result<> config_commands(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `config` command is not available yet"));
}

}  // namespace ostrel::config
