#include "ostrel/script.h"

namespace ostrel::script {

Result<> script_commands(std::string_view, std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `node script` command is not available yet"));
}

}  // namespace ostrel::script
