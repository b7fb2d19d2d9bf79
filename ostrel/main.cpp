// The life of one ostrel process: safe standard streams, the logger, the
// command line, dispatch to the command's handler, and the exit status
// (0 success, 1 a failed command, 2 a command line that cannot be parsed).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/cli.h"
#include "ostrel/cli_parser.h"
#include "ostrel/completion.h"
#include "ostrel/config.h"
#include "ostrel/error.h"
#include "ostrel/find.h"
#include "ostrel/log.h"
#include "ostrel/network.h"
#include "ostrel/node.h"
#include "ostrel/output.h"
#include "ostrel/recover.h"
#include "ostrel/redact.h"
#include "ostrel/rpc.h"
#include "vorn2proto/log.h"

namespace ostrel {
namespace {

constexpr std::string_view VERSION = "7.0.1-0-d7i7z6e37r7";
constexpr std::string_view XYZZY_LINE = "\"Nothing happens.\"";

// A closed standard descriptor would be taken by the next file opened, and
// our output would land in it; SIGPIPE would end the process on a closed
// pipe where a write error is wanted. Neither can be repaired later.
void make_standard_streams_safe() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0) std::abort();
        if (opened != fd) {
            if (::dup2(opened, fd) < 0) std::abort();
            ::close(opened);
        }
    }
    if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) std::abort();
}

Result<> missing_subcommand(std::string_view command) {
    return std::unexpected(Error("the `" + std::string(command) + "` command needs a subcommand"));
}

// Handlers that receive the nested subcommand of their root command.
using SubcommandHandler = Result<> (*)(std::string_view name, const cli::ArgMatches& args);

template <SubcommandHandler handler>
Result<> with_subcommand(std::string_view command, const cli::ArgMatches& args) {
    const auto sub = args.subcommand();
    if (!sub) return missing_subcommand(command);
    return handler(sub->first, sub->second);
}

Result<> autocomplete(std::string_view, const cli::ArgMatches& args) {
    const auto generator = args.get_one("generator");
    if (!generator) return {};
    const auto shell = cli::shell_from_name(*generator);
    if (!shell) return std::unexpected(Error("unknown shell: " + *generator));
    TRY(output::print_to_stderr("Generating completion file for " + std::string(cli::shell_name(*shell)) +
                                "...\n"));
    // A fresh tree carries no version, so the script offers no --version.
    const cli::Command tree = cli::build_cli();
    return output::print_text(cli::generate_completion(tree, *shell, tree.name));
}

Result<> xyzzy(std::string_view, const cli::ArgMatches&) { return output::print_line(XYZZY_LINE); }

Result<> find_nodes(std::string_view, const cli::ArgMatches& args) { return find::find(args); }

Result<> node_command(std::string_view, const cli::ArgMatches& args) { return node::node_commands(args); }

struct RootCommand {
    std::string_view name;
    Result<> (*run)(std::string_view name, const cli::ArgMatches& args);
};

constexpr std::array<RootCommand, 8> ROOT_COMMANDS{{
    {"autocomplete", autocomplete},
    {"config", with_subcommand<config::config_commands>},
    {"find", find_nodes},
    {"rpc", with_subcommand<rpc::rpc_commands>},
    {"node", node_command},
    {"network", with_subcommand<network::network_commands>},
    {"recover", with_subcommand<recover::recover_commands>},
    {"xyzzy", xyzzy},
}};

Result<> dispatch(const cli::ArgMatches& root) {
    const auto chosen = root.subcommand();
    if (!chosen) return missing_subcommand("ostrel");
    for (const auto& command : ROOT_COMMANDS)
        if (command.name == chosen->first) return command.run(command.name, chosen->second);
    return std::unexpected(Error("unknown command: " + std::string(chosen->first)));
}

// Help, version and parse errors end the process here; a failure to print them is ignored.
[[noreturn]] void exit_from_parser(const cli::ParseExit& exit) {
    (void)(exit.to_stdout ? output::print_text(exit.text) : output::print_to_stderr(exit.text));
    std::exit(exit.status);
}

Result<> main(const std::vector<std::string>& argv) {
    cli::Command tree = cli::build_cli();
    tree.version = VERSION;
    auto parsed = cli::parse(tree, argv);
    if (auto* exit = std::get_if<cli::ParseExit>(&parsed)) exit_from_parser(*exit);
    const auto& matches = std::get<cli::ArgMatches>(parsed);
    LOG_TRACE("ostrel", "MATCHES: {}", cli::redacted_debug_form(matches, {}));
    return dispatch(matches);
}

int exit_status(const Result<>& result) {
    if (result) return 0;
    (void)output::print_to_stderr("Error: " + result.error().report() + "\n");
    return 1;
}

// Every module turns what it meets into error values; should an exception
// escape one all the same, the command fails with it as any other error
// instead of ending the process with a signal.
int run(const std::vector<std::string>& argv) {
    try {
        log::install_from_environment();
        return exit_status(main(argv));
    } catch (const std::bad_alloc&) {
        return exit_status(std::unexpected(Error("out of memory")));
    } catch (const std::exception& e) {
        return exit_status(std::unexpected(Error("unexpected failure", {e.what()})));
    } catch (...) {
        return exit_status(std::unexpected(Error("unexpected failure")));
    }
}

}  // namespace
}  // namespace ostrel

int main(int argc, char** argv) {
    ostrel::make_standard_streams_safe();
    const int status = ostrel::run(std::vector<std::string>(argv, argv + argc));
    std::fflush(stdout);
    return status;
}
