#include "ostrel/network.h"

namespace ostrel::network {

Result<> network_commands(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `network` command is not available yet"));
}

}  // namespace ostrel::network
