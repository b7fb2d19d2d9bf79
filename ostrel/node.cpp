#include "ostrel/node.h"

namespace ostrel::node {

Result<> node_commands(const cli::ArgMatches&) {
    return std::unexpected(Error("the `node` command is not available yet"));
}

}  // namespace ostrel::node
