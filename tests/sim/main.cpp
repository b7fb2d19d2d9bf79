// vornsim: the simulated bridge and mesh as a program of its own.
//
//   vornsim --pty                 prints the pseudo-terminal's slave path
//   vornsim --tcp PORT            prints the proxy's port (0 picks a free one)
//
// then serves until it gets SIGINT or SIGTERM. Run with --help for options.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "sim/simulator.h"

namespace {

// Goes to standard output for --help and to standard error after a bad argument. The options are
// parsed by hand in main, so a new one has to be added in both places.
constexpr const char* kUsage = R"(usage: vornsim (--pty | --tcp PORT) [options]

  --pty                 serve a pseudo-terminal; prints its slave path
  --tcp PORT            serve the TCP proxy on 127.0.0.1:PORT (0: any); prints the port
  --log FILE            write every frame and packet as a JSON line to FILE
  --baud N              model a line of N baud (10 bits per byte)
  --key KEY             encrypted network: 16 characters or 32 hex digits
  --bridge ADDR         the bridge's address (6 hex digits; default 5de2c8)
  --node ADDR           a mesh node (repeat; default 0a1b2c and 0a1b2d)
  --channel N           channel of every node (default 4)
  --net-id N            network id of every node (default 0x1C2C)
  --silent ADDR         that node hears but never answers (repeat)
  --late MS             every answer MS milliseconds late
  --repeat-neighbours N each mesh node sends its first neighbour answer N more times
  --repeat-every MS     ... one every MS milliseconds (default 1000)
  --user NAME           proxy user name (default vorn)
  --password TEXT       proxy password (default simulated)
  --algorithm NAME      proxy digest algorithm (MD5, SHA-256, SHA-512-256, ...-sess)
  --no-qop              proxy challenge without a quality of protection
  --fault NAME[=N]      drop-acks, wrong-ack-seq, bad-checksums, undecodable
                        (N times; no N: always), garbage=N, split=N, coalesce,
                        proxy-close-at-connect, proxy-close-after-challenge,
                        proxy-refuse-login, proxy-slow-challenge, proxy-close-after=N,
                        pty-hang-up-after=N (frames), hang-up-after-ms=N
)";

// Base 0 lets the prefix choose the base: "0x1C2C" is 7212 and "010" is 8. The whole text must be
// used up, so "12a" is refused, but out may have been written by then.
bool parse_number(std::string_view text, unsigned long& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoul needs a terminating zero, which a string_view does not promise.
    std::string s(text);
    out = std::strtoul(s.c_str(), &end, 0);
    return end && *end == '\0';
}

// The length alone decides the form. Sixteen characters are taken as raw bytes even if they all
// look like hex digits; 32 are read as hex; any other length is refused.
std::optional<vornsim::Key> parse_key(std::string_view text) {
    vornsim::Key key{};
    if (text.size() == 16) {
        std::copy(text.begin(), text.end(), key.begin());
        return key;
    }
    if (text.size() != 32) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < 16; ++i) {
        // parse_address reads six hex digits, so each pair is filled up with "0000" and only the
        // first byte is used: "2b" becomes "2b0000" and gives 0x2b.
        auto part = vornsim::parse_address(std::string(text.substr(2 * i, 2)) + "0000");
        if (!part) {
            return std::nullopt;
        }
        key[i] = (*part)[0];
    }
    return key;
}

// Reads NAME or NAME=N into the fault settings. False means an unknown name, a bad number, or no
// number for a fault that needs one. Several calls add up in the same Faults, and a repeated name
// overwrites its earlier value.
bool apply_fault(std::string_view spec, vornsim::Faults& f) {
    auto eq = spec.find('=');
    std::string_view name = spec.substr(0, eq);
    // Stays in force when no number follows: "drop-acks" gives kAlways, "drop-acks=3" gives 3.
    unsigned long n = vornsim::Faults::kAlways;
    if (eq != std::string_view::npos && !parse_number(spec.substr(eq + 1), n)) {
        return false;
    }
    using P = vornsim::Faults::Proxy;
    static const std::map<std::string_view, P> kProxy{
        {"proxy-close-at-connect", P::CloseAtConnect},
        {"proxy-close-after-challenge", P::CloseAfterChallenge},
        {"proxy-refuse-login", P::RefuseLogin},
        {"proxy-slow-challenge", P::SlowChallenge},
    };
    auto count = static_cast<std::uint32_t>(n);
    if (name == "drop-acks") {
        f.drop_acks = count;
    } else if (name == "wrong-ack-seq") {
        f.wrong_ack_seq = count;
    } else if (name == "bad-checksums") {
        f.bad_checksums = count;
    } else if (name == "undecodable") {
        f.undecodable = count;
    } else if (name == "garbage" && eq != std::string_view::npos) {
        // Without "=N" this branch is not taken and the name falls through to the refusal, since
        // kAlways would make no sense as a size.
        f.garbage_bytes = n;
    } else if (name == "split" && eq != std::string_view::npos) {
        f.split_writes = n;
    } else if (name == "coalesce") {
        f.coalesce = true;
    } else if (name == "proxy-close-after" && eq != std::string_view::npos) {
        f.close_after_frames = count;
    } else if (name == "pty-hang-up-after" && eq != std::string_view::npos) {
        f.pty_hang_up_after_frames = count;
    } else if (name == "hang-up-after-ms" && eq != std::string_view::npos) {
        f.hang_up_after = std::chrono::milliseconds(n);
    } else if (auto it = kProxy.find(name); it != kProxy.end()) {
        // There is one proxy fault setting, so the last of these names given wins.
        f.proxy = it->second;
    } else {
        return false;
    }
    return true;
}

// Bad arguments end with status 2 and the usage text; a simulator that cannot start ends with
// status 1 and its error alone.
int fail(const std::string& message) {
    std::cerr << "vornsim: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

// Collects the options first and builds the node list after the loop, so their order does not
// matter: --channel also reaches a --node that comes after it.
int main(int argc, char** argv) {
    vornsim::SimConfig config;
    bool transport_given = false;
    std::optional<vornsim::Address> bridge;
    std::vector<vornsim::Address> nodes;
    std::vector<vornsim::Address> silent;
    // Empty means not given, which keeps a channel or network id of 0 apart from leaving the
    // defaults alone.
    std::optional<unsigned long> channel;
    std::optional<unsigned long> net_id;
    unsigned long late_ms = 0;
    unsigned long neighbour_repeats = 0;
    unsigned long repeat_every_ms = 1000;

    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves i on, so the loop does not see the value as an option. The next argument is taken
        // whatever it looks like: "--log --pty" logs to a file named "--pty".
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        // Gives nothing both for a missing argument and for one that is not an address, so the
        // caller has one case to handle.
        auto address = [&]() -> std::optional<vornsim::Address> {
            auto v = value();
            return v ? vornsim::parse_address(*v) : std::nullopt;
        };
        unsigned long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--pty") {
            config.transport = vornsim::Transport::Pty;
            transport_given = true;
        } else if (arg == "--tcp") {
            auto v = value();
            // The range is tested before the number is narrowed to 16 bits; otherwise 65536 would
            // turn into port 0 and quietly pick a free one.
            if (!v || !parse_number(*v, n) || n > 65535) {
                return fail("--tcp needs a port number");
            }
            config.transport = vornsim::Transport::Tcp;
            config.port = static_cast<std::uint16_t>(n);
            transport_given = true;
        } else if (arg == "--log") {
            auto v = value();
            if (!v) {
                return fail("--log needs a file");
            }
            config.log_path = *v;
        } else if (arg == "--baud") {
            auto v = value();
            if (!v || !parse_number(*v, n)) {
                return fail("--baud needs a number");
            }
            config.baud = static_cast<std::uint32_t>(n);
        } else if (arg == "--key") {
            auto v = value();
            // A missing value and a malformed key both leave the key empty, and an empty key would
            // mean an unencrypted network, so the run stops here.
            config.key = v ? parse_key(*v) : std::nullopt;
            if (!config.key) {
                return fail("--key needs 16 characters or 32 hex digits");
            }
        } else if (arg == "--bridge" || arg == "--node" || arg == "--silent") {
            auto a = address();
            if (!a) {
                return fail(std::string(arg) + " needs 6 hex digits");
            }
            // A later --bridge replaces an earlier one, while --node and --silent add to their
            // lists.
            if (arg == "--bridge") {
                bridge = *a;
            } else {
                (arg == "--node" ? nodes : silent).push_back(*a);
            }
        } else if (arg == "--channel" || arg == "--net-id" || arg == "--late" || arg == "--repeat-neighbours" ||
                   arg == "--repeat-every") {
            auto v = value();
            if (!v || !parse_number(*v, n)) {
                return fail(std::string(arg) + " needs a number");
            }
            if (arg == "--channel") {
                channel = n;
            } else if (arg == "--net-id") {
                net_id = n;
            } else if (arg == "--repeat-neighbours") {
                neighbour_repeats = n;
            } else if (arg == "--repeat-every") {
                repeat_every_ms = n;
            } else {
                late_ms = n;
            }
        } else if (arg == "--user" || arg == "--password" || arg == "--algorithm") {
            auto v = value();
            if (!v) {
                return fail(std::string(arg) + " needs a value");
            }
            (arg == "--user" ? config.auth.username
                             : arg == "--password" ? config.auth.password : config.auth.algorithm) = *v;
        } else if (arg == "--no-qop") {
            config.auth.qop = false;
        } else if (arg == "--fault") {
            auto v = value();
            if (!v || !apply_fault(*v, config.faults)) {
                return fail("unknown fault");
            }
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    if (!transport_given) {
        return fail("give --pty or --tcp PORT");
    }

    // The bridge has to be the first entry, because Mesh treats its front node as the bridge. It
    // keeps the other default settings when only its address is changed.
    auto defaults = vornsim::default_nodes();
    config.nodes.push_back(defaults[0]);
    if (bridge) {
        config.nodes[0].address = *bridge;
    }
    // Any --node replaces the default mesh nodes instead of adding to them: one --node gives the
    // bridge and that single node.
    if (nodes.empty()) {
        config.nodes.insert(config.nodes.end(), defaults.begin() + 1, defaults.end());
    }
    for (const auto& a : nodes) {
        vornsim::NodeConfig node;
        node.address = a;
        config.nodes.push_back(node);
    }
    for (auto& node : config.nodes) {
        // Channel and network id go to the bridge too. Changing them only on the mesh nodes would
        // put them out of its hearing.
        if (channel) {
            node.channel = static_cast<std::uint8_t>(*channel);
        }
        if (net_id) {
            node.net_id = static_cast<std::uint16_t>(*net_id);
        }
        // An address in the list that belongs to no node has no effect. The bridge can be silenced
        // in the same way.
        node.silent = std::find(silent.begin(), silent.end(), node.address) != silent.end();
        // Compares the addresses of the entries themselves, so the loop variable must stay a
        // reference.
        if (&node != &config.nodes.front()) {
            node.neighbour_repeats = static_cast<std::uint32_t>(neighbour_repeats);
            node.neighbour_repeat_every = std::chrono::milliseconds(repeat_every_ms);
        }
    }
    config.faults.late = std::chrono::milliseconds(late_ms);

    // Signals are taken by sigwait below, never by a handler.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    // Must come before the simulator starts: a new thread inherits this mask, and sigwait needs
    // the signals blocked. An unblocked one would end the process by its default action.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    // Writing to a connection that the peer has closed then fails with an error instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    auto sim = vornsim::Simulator::start(config);
    if (!sim) {
        std::cerr << "vornsim: " << sim.error() << "\n";
        return 1;
    }
    if (config.transport == vornsim::Transport::Pty) {
        // endl also flushes. Output to a pipe is buffered, and a program waiting for this line
        // would otherwise see nothing while main sits in sigwait.
        std::cout << (*sim)->pty_path() << std::endl;
    } else {
        std::cout << (*sim)->port() << std::endl;
    }
    int signal_number = 0;
    // Blocks until a stop signal arrives. The simulator stays alive through sim, which is
    // destroyed when main returns.
    sigwait(&stop_signals, &signal_number);
    return 0;
}
