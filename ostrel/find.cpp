#include "ostrel/find.h"

namespace ostrel::find {

Result<> find(const cli::ArgMatches&) {
    return std::unexpected(Error("the `find` command is not available yet"));
}

}  // namespace ostrel::find
