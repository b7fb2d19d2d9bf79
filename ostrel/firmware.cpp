#include "ostrel/firmware.h"

namespace ostrel::firmware {

Result<> firmware_commands(std::string_view, std::string_view, const cli::ArgMatches&) {
    return std::unexpected(Error("the `node firmware` command is not available yet"));
}

}  // namespace ostrel::firmware
