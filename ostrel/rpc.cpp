#include "ostrel/rpc.h"

namespace ostrel::rpc {

Result<> rpc_commands(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `rpc` command is not available yet"));
}

}  // namespace ostrel::rpc
