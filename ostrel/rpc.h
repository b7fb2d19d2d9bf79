// RPC call and send commands: the `rpc` dispatcher, the argument list built
// from the command line (built-in names become function ids, and the wrapper
// built-ins that carry a further call take their typed parameters), the
// fire-and-forget sends (unicast, multicast, directed multicast) and the calls
// that wait for the nodes' answers. `node <target> call|send …` runs the same
// leaves with the node's target text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "vorn2proto/vorn2.h"

namespace ostrel::rpc {

// A command line that does not make an RPC argument list; a message alone.
class Error {
public:
    explicit Error(std::string text) : text_(std::move(text)) {}
    std::string message() const { return text_; }
    std::vector<std::string> causes() const { return {}; }

private:
    std::string text_;
};

// The `rpc` command: given its nested subcommand (call or send) and its arguments.
Result<> rpc_commands(std::string_view name, const cli::ArgMatches& args);

// One call or send leaf below `root` ("rpc" or "node"): writes the leaf's
// start record and runs its handler, with the node's target text if given.
Result<> run_leaf(std::string_view root, std::string_view group, std::string_view leaf, const cli::ArgMatches& args,
                  std::optional<std::string_view> target = std::nullopt);

// The function (`func`) and its arguments (`args`) as RPC values.
std::expected<std::vector<vorn2proto::vorn2::DataType>, Error> rpc_args_from_cmd_args(const cli::ArgMatches& args);

// Where among the words of the call (`func`, then `args`) those begin that a
// dump must not show: the values after a write of the network's key, read as
// the send reads them. Words that make no argument list are never sent and
// cannot be told apart, so all but `func` are hidden then.
std::optional<size_t> secret_words_from(const cli::ArgMatches& args);

// The leaves. A given target text replaces the leaf's own `target` or
// `targets` argument and is always one target.
Result<> rpc_send_unicast(const cli::ArgMatches& args, std::optional<std::string_view> target = std::nullopt);
Result<> rpc_send_directed_multicast(const cli::ArgMatches& args,
                                     std::optional<std::string_view> targets = std::nullopt);
Result<> rpc_call_unicast(const cli::ArgMatches& args, std::optional<std::string_view> target = std::nullopt);
Result<> rpc_call_directed_multicast(const cli::ArgMatches& args,
                                     std::optional<std::string_view> targets = std::nullopt);

}  // namespace ostrel::rpc
