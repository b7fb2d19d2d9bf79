// Finding nodes across channels and moving them.
#pragma once

#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"

namespace ostrel::find {

// Finds nodes across channels (and moves them with --move).
Result<> find(const cli::ArgMatches& args);

}  // namespace ostrel::find
