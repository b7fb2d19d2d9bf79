// Recovery of modules attached by serial cable, through their serial
// bootloaders: loading firmware or a script, erasing the script, defaulting
// the NV parameters, resetting the module, entering and waiting in the
// bootloader, and reading an MG module's unique id. The module's serial
// device comes from the connection profile; everything else is the reset and
// the two bootloader protocols of the protocol library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "vorn2proto/reset.h"

namespace ostrel::recover {

// The bootloader family a module runs.
enum class ModuleKind : uint8_t { Atmel, MG };

// "Atmel" or "MG".
std::string_view debug(ModuleKind kind);

// A chip family, family word or model number as the family: atmel, avr, a
// model with "2" as its third character or 2xx; mg, arm, mightygecko, the
// MG chip names, a model with "5" as its third character or 5xx (any case).
Result<ModuleKind> module_kind_from_str(std::string_view text);

// The serial device of the named profile (the database at `rc`, else the
// default one); a TCP profile has none.
Result<std::string> device_from_profile(std::string_view name, std::optional<std::string> rc);

// Through the module's bootloader: erase its script, or reset its NV
// parameters to their defaults. They read `profile`, `rc`, `module` and
// `wait_for_reset` themselves and add no context sentence.
Result<> erase_script(const cli::ArgMatches& args, const vorn2proto::reset::Platform& platform);
Result<> default_nvparam(const cli::ArgMatches& args, const vorn2proto::reset::Platform& platform);

// Carries out one `recover` subcommand, given its name and parsed arguments.
Result<> recover_commands(std::string_view name, const cli::ArgMatches& args);
// The same on another platform (tests).
Result<> recover_commands(std::string_view name, const cli::ArgMatches& args,
                          const vorn2proto::reset::Platform& platform);

}  // namespace ostrel::recover
