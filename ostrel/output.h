// Results on standard output: one compact JSON value per line. A failed write
// (a closed pipe, a full disk) is an error value, never ignored.
#pragma once

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ostrel/error.h"

namespace ostrel::output {

// Writes the text and a line break to standard output, whole, and flushes.
Result<> print_line(std::string_view text);
// Writes the text as it is to standard output, whole. When standard output
// is the terminal on which a bar or spinner is drawn, the text takes the
// line's row and the line is drawn again below it, through standard error
// (see progress::write_beside_display).
Result<> print_text(std::string_view text);
// Writes the text as it is to standard error, whole (notes for the user, not
// records); on a terminal, clear of the echo of a Ctrl-C typed there.
Result<> print_to_stderr(std::string_view text);

// Compact JSON; invalid UTF-8 in strings is replaced, never thrown on.
std::string to_compact(const nlohmann::json& value);
std::string to_compact(const nlohmann::ordered_json& value);

Result<> print_json(const nlohmann::json& value);
Result<> print_json(const nlohmann::ordered_json& value);

}  // namespace ostrel::output
