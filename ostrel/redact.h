// Secrets in dumps of parsed arguments. A command line may carry a TCP
// password or a network encryption key (as a property value, as the value of
// NV parameter 51, or as the argument of a saveNvParam call of parameter 51);
// every log record that shows parsed arguments goes through here so that
// those values print as "<redacted>". Commands are named canonically, as the
// parser hands them over.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ostrel/args.h"
#include "vorn2proto/log.h"

namespace ostrel::cli {

// The placeholder that every dump prints in place of a secret.
inline constexpr std::string_view REDACTED = vorn2proto::log::redacted;

// A copy of the parsed arguments with every secret value replaced.
// `command_path` names the commands from the root down to `m` (empty for the
// root itself); nested subcommands below `m` are redacted too.
ArgMatches redacted(const ArgMatches& m, std::span<const std::string_view> command_path);

// The debug form of the redacted copy.
std::string redacted_debug_form(const ArgMatches& m, std::span<const std::string_view> command_path);

}  // namespace ostrel::cli
