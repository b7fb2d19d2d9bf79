#include "ostrel/recover.h"

namespace ostrel::recover {

Result<> recover_commands(std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `recover` command is not available yet"));
}

}  // namespace ostrel::recover
