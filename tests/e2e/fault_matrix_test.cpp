// Every command that talks to the mesh, run through the built binary against
// every fault the simulated bridge can show: a table of commands by faults.
// Each case checks that the command ends within the bound its own time-outs
// and retries give (plus a small margin), with the outcome it promises: a
// clear error and status 1, or, where the fault does not touch what the
// command promises, its usual success. A command that spins while it waits
// is caught by its CPU time, which must stay well below its wall time.
//
// A new command joins with one line in COMMANDS; a new fault with one entry
// in FAULTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/run_bounds.h"
#include "e2e/vrx.h"
#include "sim/simulator.h"

namespace {

using namespace std::chrono_literals;

// The network planted for every case: each call attempt listens 1 s, and a
// call makes two attempts.
constexpr std::uint8_t CB_TIMEOUT = 1;
constexpr std::uint8_t CB_RETRIES = 2;

// The waits that the commands' bounds are made of, in seconds.
constexpr double CALL = CB_RETRIES * CB_TIMEOUT;  // one call whose every attempt goes unanswered
constexpr double TX_FAIL = 2.0;  // a frame never acknowledged: 20 attempts of five 10 ms reads, with pauses
constexpr double ONE_CALL = std::max(CALL, TX_FAIL);
constexpr double ROUTE = 3 * 3.0;       // route discovery: three passes of 3 s each
constexpr double LISTEN = 2.0;          // the --timeout the waiting commands are given
constexpr double TOPOLOGY_QUIET = 2.0;  // topology gathers until answers stop this long
constexpr double TURBO_SWITCH =
    0.5;  // turboload's pause before it changes line speed (after its poke, a frame sent)
constexpr int CHUNK_ATTEMPTS = 3;  // the uploads' attempts at one chunk
// A move: the node's script name, then channel, network id, key, encryption
// and feature bits each written and read back, then the reboot.
constexpr int MOVE_CALLS = 1 + 5 * 2 + 1;
// find: the wildcard and reboot calls to the bridge, and on each channel a
// call, two pings with a pause between them, and the listen for answers.
constexpr int FIND_CHANNELS = 16;
constexpr double FIND_PAUSE = 0.35;
constexpr double FIND_LISTEN = 5.0;
constexpr double FIND = 2 * ONE_CALL + FIND_CHANNELS * (ONE_CALL + 2 * TX_FAIL + FIND_PAUSE + FIND_LISTEN);
constexpr double MARGIN = 1.0;  // the last poll, the exchange itself, a loaded machine

using run_bounds::SLOW_BUILD;

struct Fault {
    const char* name;
    vornsim::Transport transport;
    std::function<void(vornsim::SimConfig&)> apply;
    // The link recovers from it: every command does what it does on a healthy mesh.
    bool transparent;
    // What a failure that the fault causes may say (besides the command's own errors).
    std::vector<std::string> errors;
};

vornsim::NodeConfig& node_a(vornsim::SimConfig& c) { return c.nodes.at(1); }

const std::vector<Fault> FAULTS = {
    {"silent_bridge",
     vornsim::Transport::Pty,
     [](vornsim::SimConfig& c) {
         // Powered, but nothing comes back: no acknowledgement, no answer.
         for (auto& n : c.nodes) n.silent = true;
         c.faults.drop_acks = vornsim::Faults::kAlways;
     },
     false,
     {"failed to Tx (no ack?)"}},
    {"silent_bridge_tcp",
     vornsim::Transport::Tcp,
     [](vornsim::SimConfig& c) {
         // The proxy lets the tool in, and then nothing answers.
         for (auto& n : c.nodes) n.silent = true;
     },
     false,
     {}},
    {"silent_node",
     vornsim::Transport::Pty,
     [](vornsim::SimConfig& c) { node_a(c).silent = true; },
     false,
     {}},
    {"garbage", vornsim::Transport::Pty, [](vornsim::SimConfig& c) { c.faults.garbage_bytes = 6; }, true, {}},
    {"acks_lost",
     vornsim::Transport::Pty,
     [](vornsim::SimConfig& c) { c.faults.drop_acks = vornsim::Faults::kAlways; },
     false,
     {"failed to Tx (no ack?)"}},
    {"proxy_close",
     vornsim::Transport::Tcp,
     [](vornsim::SimConfig& c) {
         // After the first frame, before its answer; or while the tool only listens.
         c.faults.close_after_frames = 1;
         c.faults.hang_up_after = 400ms;
         c.faults.late = 300ms;
     },
     false,
     {"Broken pipe", "Connection reset by peer", "connection closed"}},
    {"pty_hang_up",
     vornsim::Transport::Pty,
     [](vornsim::SimConfig& c) {
         c.faults.pty_hang_up_after_frames = 1;
         c.faults.hang_up_after = 400ms;
         c.faults.late = 300ms;
     },
     false,
     {"Input/output error", "device disconnected"}},
};

struct Command {
    const char* name;
    std::vector<std::string> argv;
    double bound;     // seconds: the longest its own time-outs and retries let it run
    bool healthy_ok;  // its outcome on a healthy mesh
    // Faults that leave what it promises intact: it still succeeds.
    std::vector<std::string> survives;
    std::vector<std::string> errors;  // what its own failures say
    // Faults left out, with the reason, where the command's bound under them
    // is too long for this table.
    std::vector<std::string> skipped = {};
    const char* skip_reason = nullptr;
};

const std::vector<std::string> NO_ANSWER = {"no response"};
const std::vector<std::string> NO_ROUTE = {"no route to target 0a1b2c"};
const std::vector<std::string> SENT_ONLY = {"silent_bridge_tcp", "silent_node", "proxy_close", "pty_hang_up"};
// A call that takes no answer for a failure ends well as long as its frames go out.
const std::vector<std::string> UNANSWERED_OK = {"silent_bridge_tcp", "silent_node", "proxy_close"};
// A listener outlives every fault but a link that hangs up, which ends it
// with the link's error.
const std::vector<std::string> LINK_STAYS = {"silent_bridge", "silent_bridge_tcp", "silent_node", "acks_lost"};
// On the garbled link the uploads succeed, and a success takes the erase's
// pause, every chunk and the wait for the rebooted node (firmware: 5 s, then
// up to 36 queries 5 s apart): their successes are the upload tests' own.
// Every other fault ends them at their first call (the erase image call), or,
// for turboload, at its first chunk.
const std::vector<std::string> UPLOAD_SKIPPED = {"garbage"};
constexpr const char* UPLOAD_SKIP_REASON =
    "an upload's success on the garbled link takes its whole image and reboot wait; the upload tests cover "
    "it";

// Files that the commands name as {dir}/…: written into the harness's home.
constexpr const char* FIRMWARE_FILE = "fw.gbl";
constexpr const char* SCRIPT_FILE = "s.vrx";

// clang-format off
const std::vector<Command> COMMANDS = {
    {"node_info", {"node", "0a1b2c", "info"}, ONE_CALL, true, {}, NO_ANSWER},
    {"node_nvparam_read", {"node", "0a1b2c", "nvparam", "net.channel"}, ONE_CALL, true, {}, NO_ANSWER},
    {"node_nvparam_write", {"node", "0a1b2c", "nvparam", "5", "1"}, TX_FAIL + ONE_CALL, true, {}, NO_ANSWER},
    {"node_ping", {"node", "0a1b2c", "ping"}, ONE_CALL, true, {}, NO_ANSWER},
    {"node_reboot", {"node", "0a1b2c", "reboot"}, ONE_CALL, true, UNANSWERED_OK, {}},
    {"node_expect", {"node", "0a1b2c", "expect", "zzz", "-t", "2"}, LISTEN, false, {}, {"Timed out while expecting"}},
    {"node_send_unicast", {"node", "0a1b2c", "send", "unicast", "vmStat", "10"}, ROUTE + TX_FAIL, true, {}, NO_ROUTE},
    {"node_send_dmcast", {"node", "0a1b2c", "send", "directed-multicast", "vmStat", "10"}, TX_FAIL, true, SENT_ONLY, {}},
    {"node_call_unicast", {"node", "0a1b2c", "call", "unicast", "vmStat", "10"}, ROUTE + CALL + TX_FAIL, true, {}, NO_ROUTE},
    {"node_call_dmcast", {"node", "0a1b2c", "call", "directed-multicast", "vmStat", "10"}, ONE_CALL, true, UNANSWERED_OK, {}},
    {"firmware_info", {"node", "0a1b2c", "firmware", "info"}, ONE_CALL, true, {}, NO_ANSWER},
    {"script_info", {"node", "0a1b2c", "script", "info"}, 2 * ONE_CALL, true, {}, NO_ANSWER},
    {"script_erase", {"node", "0a1b2c", "script", "erase"}, ONE_CALL, true, UNANSWERED_OK, {}},
    {"rpc_send_unicast", {"rpc", "send", "unicast", "0a1b2c", "vmStat", "10"}, ROUTE + TX_FAIL, true, {}, NO_ROUTE},
    {"rpc_send_mcast", {"rpc", "send", "multicast", "vmStat", "10"}, TX_FAIL, true, SENT_ONLY, {}},
    {"rpc_send_dmcast", {"rpc", "send", "directed-multicast", "0a1b2c", "vmStat", "10"}, TX_FAIL, true, SENT_ONLY, {}},
    {"rpc_call_unicast", {"rpc", "call", "unicast", "0a1b2c", "vmStat", "10"}, ROUTE + CALL + TX_FAIL, true, {}, NO_ROUTE},
    {"rpc_call_dmcast", {"rpc", "call", "directed-multicast", "0a1b2c", "vmStat", "10"}, ONE_CALL, true, UNANSWERED_OK, {}},
    {"network_ping", {"network", "ping", "-c", "2", "-i", "1"}, 2 * 1.0 + TX_FAIL, true, UNANSWERED_OK, {}},
    {"network_listen", {"network", "listen", "-t", "2"}, LISTEN, true, LINK_STAYS, {}},
    {"network_sniff", {"network", "sniff", "-t", "2"}, LISTEN, true, LINK_STAYS, {}},
    {"network_expect", {"network", "expect", "zzz", "-t", "2"}, LISTEN, false, {}, {"Timed out while expecting"}},
    // An unanswered energy query is left out of the average, as a lost one is.
    {"node_energy", {"node", "0a1b2c", "energy"}, ONE_CALL, true, UNANSWERED_OK, {}},
    {"node_topology", {"node", "0a1b2c", "topology"}, ROUTE + TX_FAIL + TOPOLOGY_QUIET, true, {}, NO_ROUTE},
    {"node_move", {"node", "0a1b2c", "move", "dest"}, MOVE_CALLS * ONE_CALL, true, {}, {"Unable to talk to target node."}},
    // A silent target is simply not found: the whole sweep, then an empty result.
    {"find", {"find", "0a1b2c"}, FIND, true, {"silent_node"}, {"The bridge did not answer when set to the wildcard network ID"}},
    {"firmware_upload", {"node", "0a1b2c", "firmware", "upload", "{dir}/fw.gbl"}, ONE_CALL, true, {}, {"No response after erase image"}, UPLOAD_SKIPPED, UPLOAD_SKIP_REASON},
    {"script_upload", {"node", "0a1b2c", "script", "upload", "{dir}/s.vrx"}, ONE_CALL, true, {}, {"No response after erase image"}, UPLOAD_SKIPPED, UPLOAD_SKIP_REASON},
    {"script_turboload", {"node", "0a1b2c", "script", "turboload", "{dir}/s.vrx"}, ONE_CALL + TX_FAIL + TURBO_SWITCH + CHUNK_ATTEMPTS * ONE_CALL, true, {}, {"No response after write chunk", "Bad response after write chunk"}, UPLOAD_SKIPPED, UPLOAD_SKIP_REASON},
};
// clang-format on

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Runs `ostrel args...` and measures it.
std::pair<e2e::ProcessResult, run_bounds::Cost> measured_run(e2e::SimHarness& h,
                                                             const std::vector<std::string>& args,
                                                             std::chrono::milliseconds timeout) {
    e2e::ProcessOptions run;
    run.timeout = timeout;
    return run_bounds::measured([&] { return h.run(args, {}, run); });
}

class FaultMatrix : public ::testing::TestWithParam<std::tuple<Command, Fault>> {};

// The destination network of a move: another channel and network id.
ostrel::vorn_profile::Network move_destination() {
    auto n = ostrel::vorn_profile::Network::new_named("dest");
    n.channel = 9;
    n.net_id = 0xBEEF;
    return n;
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> pattern(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

TEST_P(FaultMatrix, EndsOnTimeWithThePromisedOutcomeAndNoBusyLoop) {
    const auto& [command, fault] = GetParam();
    if (contains(command.skipped, fault.name)) GTEST_SKIP() << command.skip_reason;
    e2e::HarnessOptions options;
    options.cb_timeout = CB_TIMEOUT;
    options.cb_retries = CB_RETRIES;
    options.sim.transport = fault.transport;
    options.sim.nodes = vornsim::default_nodes();
    fault.apply(options.sim);
    e2e::SimHarness h(options);
    h.plant(h.profile_for_sim(), move_destination());
    write_file(h.home() / FIRMWARE_FILE, pattern(600));
    // A script image ends with its CRC.
    const auto script = e2e::vrx_file(pattern(300));
    if (!script) GTEST_SKIP() << "OpenSSL's legacy provider (RC4) is not installed";
    write_file(h.home() / SCRIPT_FILE, *script);
    std::vector<std::string> argv = command.argv;
    for (auto& arg : argv)
        if (arg.starts_with("{dir}")) arg = h.home().string() + arg.substr(5);

    // Starting the binary (and opening its database) takes what it takes on
    // this machine and build: measured on a command that talks to nobody.
    const auto [shown, start_up] = measured_run(h, {"config", "show", "network", "default"}, 60s);
    ASSERT_EQ(shown.status, 0) << shown.err;

    const double bound = (command.bound + MARGIN) * SLOW_BUILD + start_up.wall;
    const auto timeout = std::chrono::milliseconds(static_cast<long>((bound + 10) * 1000));
    const auto [r, cost] = measured_run(h, argv, timeout);
    const double wall = cost.wall;
    const double cpu = cost.cpu;

    RecordProperty("cpu_ms", static_cast<int>(cpu * 1000));
    RecordProperty("wall_ms", static_cast<int>(wall * 1000));
    ASSERT_FALSE(r.timed_out) << r.err;
    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_LE(wall, bound) << r.err;
    EXPECT_LE(cpu, run_bounds::cpu_bound(start_up.cpu, wall)) << "wall " << wall << " s\n" << r.err;

    const bool ok =
        fault.transparent ? command.healthy_ok : command.healthy_ok && contains(command.survives, fault.name);
    if (ok) {
        EXPECT_EQ(r.status, 0) << r.err;
        return;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Error: ")) << r.err;
    std::vector<std::string> errors = command.errors;
    errors.insert(errors.end(), fault.errors.begin(), fault.errors.end());
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
        return r.err.find(e) != std::string::npos;
    })) << r.err;
}

INSTANTIATE_TEST_SUITE_P(CommandsByFaults, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(COMMANDS), ::testing::ValuesIn(FAULTS)),
                         [](const ::testing::TestParamInfo<FaultMatrix::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "__" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
