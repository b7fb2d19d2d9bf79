// Waiting for an RPC whose function name matches the user's pattern, and the
// forms in which heard RPCs are logged and shown: what `node expect`,
// `network expect` and `network listen` share.
#pragma once

#include <re2/re2.h>

#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ostrel/error.h"
#include "ostrel/interrupt.h"
#include "ostrel/vorn.h"

namespace ostrel::expect {

// Bytes read as UTF-8, each invalid sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::span<const uint8_t> bytes);

// The function name of an RPC, from its first value: a Str's text, or a
// built-in's name ("CFunc(id)" when unnamed). Any other first value, and no
// value at all, give no name.
std::optional<std::string> function_name(std::span<const vorn::DataType> args);

// A user's pattern, case-sensitive, for an unanchored search; a pattern that
// does not compile gives the engine's message as the error.
Result<std::unique_ptr<re2::RE2>> compile_pattern(std::string_view pattern);

// The node address as 6 lower-case hex digits.
std::string address_text(const vorn::Address& address);

// Trace record "Heard RPC: " with the quoted sender and the values.
void log_heard_rpc(std::string_view log_target, const vorn::Rpc& rpc);

// The line `network listen` and `network expect` print: {"<sender>": [values…]}.
nlohmann::json rpc_line(const vorn::Rpc& rpc);

// A receive that failed while a command waits for whatever comes: dropped,
// unless the link hung up, which ends the wait with the link's error.
template <class LinkError>
Result<> drop_unless_hangup(LinkError&& error) {
    if (error.is_hangup()) return std::unexpected(Error(std::forward<LinkError>(error)));
    return {};
}

// Installs the interrupt handler, shows a spinner and receives until an RPC
// whose function name matches arrives (from the sender with that address
// text, or from anyone), more than `timeout_secs` have passed, or Ctrl-C is
// pressed. The matching RPC, or nothing when the wait ended without one; an
// error when the handler cannot be installed or the link hangs up.
Result<std::optional<vorn::Rpc>> wait_for_rpc(vorn::Vorn& vorn, const re2::RE2& pattern,
                                              const std::optional<std::string>& sender, uint64_t timeout_secs,
                                              std::string_view log_target);

}  // namespace ostrel::expect
