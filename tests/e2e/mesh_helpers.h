// What the end-to-end tests of the mesh commands (energy, topology, move,
// find) share: the simulated mesh's addresses, quick harness settings, the
// destination network they move nodes into, and readers of what reached the
// simulator. Header-only.
#pragma once

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace e2e::mesh {

using namespace std::chrono_literals;
using vornsim::Address;
using vornsim::Kind;
using vornsim::Packet;
using vornsim::Value;

inline constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};
inline constexpr Address NODE_A{0x0A, 0x1B, 0x2C};
inline constexpr Address NODE_B{0x0A, 0x1B, 0x2D};
inline constexpr Address OWN{0x00, 0x00, 0x10};
inline constexpr Address FIRST{0x5C, 0xE8, 0xC8};

inline const vornsim::Key KEY{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
// The destination network's key: printable, so that a leak shows as text.
inline const std::string DEST_KEY = "MoveKey-0123456!";

struct Link {
    const char* name;
    vornsim::Transport transport;
    bool encrypted;
};
inline const Link LINKS[] = {{"pty, clear", vornsim::Transport::Pty, false},
                             {"tcp, encrypted", vornsim::Transport::Tcp, true}};

inline HarnessOptions quick(vornsim::Transport transport = vornsim::Transport::Pty, bool encrypted = false) {
    HarnessOptions o;
    o.sim.transport = transport;
    if (encrypted) o.sim.key = KEY;
    o.cb_timeout = 1;
    o.cb_retries = 1;
    return o;
}

inline std::vector<vornsim::NodeConfig> with_silent(const Address& silent) {
    auto nodes = vornsim::default_nodes();
    for (auto& n : nodes) n.silent = n.address == silent;
    return nodes;
}

// Channel 9, network id 0xBEEF, encrypted with DEST_KEY, RPC CRC on.
inline ostrel::vorn_profile::Network destination(std::string name = "dest") {
    auto n = ostrel::vorn_profile::Network::new_named(std::move(name));
    n.channel = 9;
    n.net_id = 0xBEEF;
    n.encryption = true;
    n.encryption_key = DEST_KEY;
    n.rpc_crc = true;
    return n;
}

inline void plant_network(SimHarness& h, const ostrel::vorn_profile::Network& network) {
    h.plant(h.profile_for_sim(), network);
}

inline std::vector<Packet> of_kind(const std::vector<Packet>& packets, Kind kind) {
    std::vector<Packet> out;
    std::ranges::copy_if(packets, std::back_inserter(out), [&](const Packet& p) { return p.kind == kind; });
    return out;
}

// The packets of one kind once at least `count` of them have arrived (the TCP
// link does not wait for acknowledgements, so the last ones may still be on
// their way when the binary exits).
inline std::vector<Packet> received(SimHarness& h, Kind kind, std::size_t count) {
    h.sim().wait_for([&](const auto& all) { return of_kind(all, kind).size() >= count; }, 2s);
    return of_kind(h.sim().received_packets(), kind);
}

// The simulator's receive times of the packets of one kind, in seconds.
inline std::vector<double> rx_times(SimHarness& h, Kind kind) {
    std::vector<double> times;
    const std::string name(vornsim::kind_name(kind));
    for (const auto& e : h.sim().log_entries())
        if (e.value("event", "") == "packet" && e.value("dir", "") == "rx" &&
            e["packet"].value("kind", "") == name)
            times.push_back(e["t"].get<double>());
    return times;
}

// One call as the node saw it, unwrapped from dmCallout: "vmStat 10",
// "save 4", "read 4" (vmStat 4 of that parameter), "reboot 3000".
inline std::string call_name(const std::vector<Value>& args) {
    std::size_t at = !args.empty() && args[0] == Value::cfunc(75) ? 6 : 0;
    if (args.size() < at + 2) return "?";
    const auto func = args[at].number;
    const auto first = args[at + 1].number;
    if (func == 22) return fmt::format("save {}", first);
    if (func == 42 && first == 4 && args.size() > at + 2) return fmt::format("read {}", args[at + 2].number);
    if (func == 42) return fmt::format("vmStat {}", first);
    if (func == 25) return fmt::format("reboot {}", first);
    return fmt::format("CFunc({}) {}", func, first);
}

// The calls that reached a node from the tool, from packet `from` on: a
// node's by directed multicast to it, the bridge's by its bridge form.
inline std::vector<std::string> calls_to(SimHarness& h, const Address& node, std::size_t from = 0) {
    std::vector<std::string> calls;
    const auto packets = h.sim().received_packets();
    for (std::size_t i = from; i < packets.size(); ++i) {
        const Packet& p = packets[i];
        const bool to_node =
            p.kind == Kind::RpcDirectedMulticast && !p.targets.empty() && p.targets.back() == node;
        const bool to_bridge = p.kind == Kind::RpcMulticast && node == BRIDGE;
        if (to_node || to_bridge) calls.push_back(call_name(p.args));
    }
    return calls;
}

// Whether the call has reached 0a1b2c by now.
inline bool called(SimHarness& h, const std::string& call) {
    const auto calls = calls_to(h, NODE_A);
    return std::ranges::find(calls, call) != calls.end();
}

// Every call of a move, after the probe that `node move` makes first.
inline const std::vector<std::string> MOVE_CALLS = {"save 4",  "read 4",  "save 3",     "read 3",
                                                    "save 51", "read 51", "save 50",    "read 50",
                                                    "save 11", "read 11", "reboot 3000"};

inline std::vector<std::string> with_probe(std::vector<std::string> calls) {
    calls.insert(calls.begin(), "vmStat 10");
    return calls;
}

// The node once its reboot (3 s after the request) has taken effect.
inline vornsim::Node after_reboot(SimHarness& h, const Address& address) {
    for (int i = 0; i < 100; ++i) {
        auto node = h.sim().node(address);
        if (node->reboots > 0) return *node;
        std::this_thread::sleep_for(50ms);
    }
    return *h.sim().node(address);
}

// The destination key as a leak could show it: text, hex in either case,
// and the start of a list of decimal bytes.
inline std::vector<std::string> key_forms() {
    std::string hex;
    std::string upper_hex;
    for (unsigned char c : DEST_KEY) {
        hex += fmt::format("{:02x}", c);
        upper_hex += fmt::format("{:02X}", c);
    }
    std::string decimal;
    for (std::size_t i = 0; i < 4; ++i) decimal += fmt::format("{}{}", i ? ", " : "", unsigned(DEST_KEY[i]));
    return {DEST_KEY, hex, upper_hex, decimal};
}

}  // namespace e2e::mesh
