// The simulated mesh behind the bridge: nodes with an address, a radio
// channel and network id, a link quality, an NV parameter table, an image
// area and a script and firmware description, answering the node built-ins
// that the tool calls.
//
// The model is one hop deep: the tool reaches the bridge over its serial line
// or proxy, and every other node that shares the bridge's channel and network
// id (or any network id while the bridge listens on the wildcard 0xFFFF)
// hears the bridge directly. Multicasts with a time-to-live of 1 reach the
// bridge only. The mesh does no input or output; it turns packets from the
// tool into packets for the tool, each due at a time of its own.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/wire.h"

namespace vornsim {

using Clock = std::chrono::steady_clock;

// Node built-ins by the ids that travel as CFunc values.
namespace builtin {
inline constexpr std::uint16_t kPoke = 1;
inline constexpr std::uint16_t kSaveNvParam = 22;
inline constexpr std::uint16_t kSetChannel = 23;
inline constexpr std::uint16_t kReboot = 25;
inline constexpr std::uint16_t kEraseImage = 28;
inline constexpr std::uint16_t kWriteChunk = 29;
inline constexpr std::uint16_t kRx = 34;
inline constexpr std::uint16_t kSetNetId = 36;
inline constexpr std::uint16_t kVmStat = 42;
inline constexpr std::uint16_t kScanEnergy = 51;
inline constexpr std::uint16_t kCallback = 62;
inline constexpr std::uint16_t kDmCallout = 75;
}  // namespace builtin

namespace vmstat {
inline constexpr std::uint8_t kEraseDone = 0;  // the code this mesh answers eraseImage with
inline constexpr std::uint8_t kChunkWritten = 2;
inline constexpr std::uint8_t kNvParam = 4;
inline constexpr std::uint8_t kFirmwareInfo = 6;
inline constexpr std::uint8_t kNetwork = 7;
inline constexpr std::uint8_t kScriptName = 10;
inline constexpr std::uint8_t kNeighbors = 12;
}  // namespace vmstat

namespace nv {
inline constexpr std::uint8_t kMacAddress = 2;
inline constexpr std::uint8_t kNetworkId = 3;
inline constexpr std::uint8_t kChannel = 4;
inline constexpr std::uint8_t kProcessedGroups = 5;
inline constexpr std::uint8_t kScriptCrc = 40;
}  // namespace nv

// How a node misbehaves while an image is written to it. Counts apply to the
// next so many occasions.
struct UploadFaults {
    std::uint32_t lose_erase_answers = 0;  // eraseImage runs, its answer is lost
    std::uint32_t lose_chunks = 0;         // writeChunk calls lost on the way: nothing written, no answer
    std::uint32_t lose_chunk_answers = 0;  // chunks written, their answer lost
    std::uint32_t late_chunk_answers = 0;  // answers sent late_by later
    std::chrono::milliseconds late_by{0};
    std::uint32_t duplicate_chunk_answers = 0;  // answers sent again duplicate_after later
    std::chrono::milliseconds duplicate_after{0};
    std::chrono::milliseconds reboot_downtime{0};  // after rebooting the node hears nothing this long
    std::string firmware_after_upload;             // reported after rebooting with a written image
    std::optional<std::uint16_t> script_crc_after_upload;  // reported in place of the image's own CRC
};

struct NodeConfig {
    Address address{};
    std::uint8_t channel = 4;
    std::uint16_t net_id = 0x1C2C;
    std::uint8_t link_quality = 200;
    std::string script_name = "simscript";
    std::uint16_t script_crc = 0x1234;
    // core, revision, -, -, cpu id, platform id, -, device platform
    std::string firmware = "2.8.2,1,0,0,4,23,0,sim";
    std::array<std::uint8_t, 16> energy{90, 88, 91, 85, 70, 92, 93, 89, 87, 94, 90, 90, 86, 95, 91, 90};
    std::map<std::uint8_t, Value> nv;  // entries here replace the defaults
    bool silent = false;                       // hears, but never answers
    std::chrono::milliseconds answer_delay{0};  // every answer this late
    std::vector<std::uint8_t> fixed_nv;         // NV parameters whose writes the node ignores
    // Goes silent for good after answering this many calls (none: never).
    std::optional<std::uint32_t> calls_before_silence;
    // After its neighbour list, sends its first neighbour answer again this
    // many times, one every neighbour_repeat_every (a node stuck repeating).
    std::uint32_t neighbour_repeats = 0;
    std::chrono::milliseconds neighbour_repeat_every{1000};
    UploadFaults upload;
};

// The state of one node as it runs; tests read it back to check what the
// tool did to a node.
struct Node {
    NodeConfig config;
    std::uint8_t channel = 0;
    std::uint16_t net_id = 0;
    bool rx_enabled = true;
    std::map<std::uint8_t, Value> nv;
    Bytes image;
    bool image_written = false;  // since the last reboot
    std::uint32_t reboots = 0;
    std::vector<std::vector<Value>> pokes;
    std::uint8_t packet_seq = 0;
    std::uint16_t mesh_seq = 256;
    Clock::time_point down_until{};  // rebooting: deaf until then

    const Address& address() const { return config.address; }
};

// One packet the mesh wants to send to the tool.
class Mesh {
public:
    // The first node is the bridge.
    explicit Mesh(std::vector<NodeConfig> nodes);

    // Handles one packet that the tool sent; answers become due later.
    void handle(const Packet& from_tool, Clock::time_point now);

    // Takes out the answers that are due, at most `limit` of them, the
    // earliest first, applying reboots that are due too.
    std::vector<Packet> take_due(Clock::time_point now, std::size_t limit = SIZE_MAX);
    std::optional<Clock::time_point> next_due() const;

    // A UART speed the bridge was told to switch to by a poke, once.
    std::optional<std::uint32_t> take_uart_rate();

    Node& bridge() { return nodes_.front(); }
    Node* find(const Address& address);
    const std::vector<Node>& nodes() const { return nodes_; }

    // A packet from a node to the tool, numbered by that node.
    Packet make_rpc_to_tool(Node& from, const Address& tool, std::vector<Value> args);

private:
    struct Call {
        Node* node;
        Address caller;  // the tool's address, as the packet's origin
        Clock::time_point now;
    };
    struct PendingReboot {
        Clock::time_point due;
        Address node;
    };

    bool hears_bridge(const Node& node);
    bool accepts_group(const Node& node, std::uint16_t group) const;
    std::vector<Node*> receivers(const Packet& packet);
    void answer_route_request(const Packet& request, Clock::time_point now);
    void run_rpc(const Call& call, const std::vector<Value>& args);
    Value run_builtin(const Call& call, std::span<const Value> args);
    void send(const Call& call, Packet packet, std::uint32_t repeats = 0, std::chrono::milliseconds every = {});
    void tell_vmstat(const Call& call, std::uint8_t code, std::uint8_t hibyte, Value data,
                     std::uint32_t repeats = 0, std::chrono::milliseconds every = {});
    void reboot_node(Node& node);
    void apply_due_reboots(Clock::time_point now);

    Value vm_stat(const Call& call, std::span<const Value> args);
    Value save_nv_param(const Call& call, std::span<const Value> args);
    Value set_channel(const Call& call, std::span<const Value> args);
    Value set_net_id(const Call& call, std::span<const Value> args);
    Value reboot(const Call& call, std::span<const Value> args);
    Value scan_energy(const Call& call, std::span<const Value> args);
    Value erase_image(const Call& call, std::span<const Value> args);
    Value write_chunk(const Call& call, std::span<const Value> args);
    Value rx(const Call& call, std::span<const Value> args);
    Value poke(const Call& call, std::span<const Value> args);
    Value callback(const Call& call, std::span<const Value> args);
    Value dm_callout(const Call& call, std::span<const Value> args);

    using Builtin = Value (Mesh::*)(const Call&, std::span<const Value>);
    static const std::map<std::uint16_t, Builtin> kBuiltins;

    std::vector<Node> nodes_;
    // An answer, and how many times more its node sends it again after it.
    struct Outgoing {
        Packet packet;
        std::uint32_t repeats = 0;
        std::chrono::milliseconds every{0};
    };
    // Answers by the time they are due; those due at the same time keep the
    // order they were made in. A node that keeps repeating itself has one
    // entry here, which makes each copy as it falls due, so that the call
    // that set it off is answered (and acknowledged) at once.
    std::multimap<Clock::time_point, Outgoing> outgoing_;
    std::vector<PendingReboot> reboots_;
    std::optional<std::uint32_t> uart_rate_;
};

}  // namespace vornsim
