/*
 * Holds the bridge and the mesh nodes as plain state, takes decoded packets in and hands answers
 * out by time. A call is run as a built-in function on each node that receives it; built-ins
 * change the node's state or queue packets under their due time. Nothing happens by itself: the
 * caller passes in the time, asks next_due when to come back and collects with take_due. Reboots
 * are queued too and are applied at the start of handle and take_due. The front node is the
 * bridge, and the others are reached through it only while their radio settings match.
 */
#include "sim/mesh.h"

#include <algorithm>

namespace vornsim {

namespace {

// Counts only when the bridge has it: the bridge then hears every network on its channel.
constexpr std::uint16_t kWildcardNetId = 0xFFFF;
constexpr std::size_t kNeighborsPerAnswer = 10;
constexpr std::uint16_t kUartRegister = 0x500A;

// UART divisors a bridge is poked with, and the speeds they give.
constexpr std::pair<std::uint16_t, std::uint32_t> kUartDivisors[] = {
    {5161, 115200}, {2452, 230400}, {992, 500000}, {368, 1000000}, {56, 2000000},
};

// Builds a node's stored parameters. The address fills the last three bytes of the MAC address, so
// 0a1b2c ends in 0A 1B 2C.
std::map<std::uint8_t, Value> default_nv(const NodeConfig& c) {
    Bytes mac{0x00, 0x1C, 0x2C, 0x00, 0x00, c.address[0], c.address[1], c.address[2]};
    std::map<std::uint8_t, Value> nv{
        {nv::kMacAddress, Value::str(mac)},
        {nv::kNetworkId, Value::integer(c.net_id)},
        {nv::kChannel, Value::integer(c.channel)},
        {nv::kProcessedGroups, Value::integer(0x0001)},
        {6, Value::integer(0x0001)},
        {8, Value::str("node-" + address_hex(c.address))},
        {10, Value::str("sim")},
        {11, Value::integer(0x0100)},
        {nv::kScriptCrc, Value::integer(c.script_crc)},
        {50, Value::integer(0)},
        {51, Value::str("")},
        {52, Value::integer(0)},
        {64, Value::integer(0)},
    };
    // Configured entries come last so that they can replace the defaults. A channel or network id
    // set here differs from the running one until a reboot loads it.
    for (const auto& [id, value] : c.nv) {
        nv[id] = value;
    }
    return nv;
}

// Checks the index first, so built-ins can ask about optional arguments past the end.
bool is_int(std::span<const Value> args, std::size_t i) { return i < args.size() && args[i].kind == Value::Kind::Int; }

// Uses up one of a counted fault's remaining turns; at zero the fault no longer happens.
bool take_one(std::uint32_t& count) {
    if (count == 0) {
        return false;
    }
    --count;
    return true;
}

}  // namespace

// Maps a function number to the member that runs it. A built-in without an entry here is ignored
// when called.
const std::map<std::uint16_t, Mesh::Builtin> Mesh::kBuiltins{
    {builtin::kPoke, &Mesh::poke},
    {builtin::kSaveNvParam, &Mesh::save_nv_param},
    {builtin::kSetChannel, &Mesh::set_channel},
    {builtin::kReboot, &Mesh::reboot},
    {builtin::kEraseImage, &Mesh::erase_image},
    {builtin::kWriteChunk, &Mesh::write_chunk},
    {builtin::kRx, &Mesh::rx},
    {builtin::kSetNetId, &Mesh::set_net_id},
    {builtin::kVmStat, &Mesh::vm_stat},
    {builtin::kScanEnergy, &Mesh::scan_energy},
    {builtin::kCallback, &Mesh::callback},
    {builtin::kDmCallout, &Mesh::dm_callout},
};

Mesh::Mesh(std::vector<NodeConfig> configs) {
    for (auto& c : configs) {
        Node node;
        node.config = std::move(c);
        // Reads node.config and not c, which has been moved from.
        node.nv = default_nv(node.config);
        node.channel = node.config.channel;
        node.net_id = node.config.net_id;
        // Starting from the last address byte gives nodes different packet numbers: 0a1b2c starts
        // at 0x2C and sends its first packet as 0x2D.
        node.packet_seq = node.config.address[2];
        nodes_.push_back(std::move(node));
    }
}

// The pointer is into nodes_, and null means no such node. With duplicate addresses the first one
// is found.
Node* Mesh::find(const Address& address) {
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [&](const Node& n) { return n.address() == address; });
    return it == nodes_.end() ? nullptr : &*it;
}

// Used for both directions, calls to a node and its answers. The wildcard works one way: a bridge
// on 0xFFFF hears a node on 0x1C2C, but a node on 0xFFFF is not heard by a bridge on 0x1C2C.
bool Mesh::hears_bridge(const Node& node) {
    const Node& b = bridge();
    if (&node == &b) {
        return true;
    }
    return node.rx_enabled && b.rx_enabled && node.channel == b.channel &&
           (node.net_id == b.net_id || b.net_id == kWildcardNetId);
}

// Both values are bit masks and one common bit is enough: group 3 reaches a node with mask 1,
// group 2 does not. A missing or non-integer mask counts as 1.
bool Mesh::accepts_group(const Node& node, std::uint16_t group) const {
    auto it = node.nv.find(nv::kProcessedGroups);
    std::uint16_t groups = it != node.nv.end() && it->second.kind == Value::Kind::Int ? it->second.number : 1;
    return (group & groups) != 0;
}

std::vector<Node*> Mesh::receivers(const Packet& p) {
    std::vector<Node*> out;
    auto listed = [&](const Node& n) {
        // An empty target list means that every node is addressed.
        return p.targets.empty() || std::find(p.targets.begin(), p.targets.end(), n.address()) != p.targets.end();
    };
    for (auto& node : nodes_) {
        bool is_bridge = &node == &nodes_.front();
        // The first hop ends at the bridge, so a time-to-live of 1 reaches the bridge alone and
        // mesh nodes need at least 2.
        if (!is_bridge && (p.ttl < 2 || !hears_bridge(node))) {
            continue;
        }
        switch (p.kind) {
            case Kind::RpcUnicast:
                if (node.address() == p.dest) {
                    out.push_back(&node);
                }
                break;
            case Kind::RpcMulticast:
                if (accepts_group(node, p.group)) {
                    out.push_back(&node);
                }
                break;
            case Kind::RpcDirectedMulticast:
                if (accepts_group(node, p.group) && listed(node)) {
                    out.push_back(&node);
                }
                break;
            default:
                break;
        }
    }
    return out;
}

void Mesh::handle(const Packet& p, Clock::time_point now) {
    // Reboots that have fallen due come first, so the call meets the node's new settings and its
    // down time.
    apply_due_reboots(now);
    if (p.kind == Kind::MeshBroadcast && p.msg_id == kRouteRequestId) {
        answer_route_request(p, now);
        return;
    }
    if (p.kind != Kind::RpcUnicast && p.kind != Kind::RpcMulticast && p.kind != Kind::RpcDirectedMulticast) {
        return;
    }
    // A unicast travels hop by hop, so the time-to-live plays no part.
    Packet routed = p;
    if (p.kind == Kind::RpcUnicast) {
        routed.ttl = 2;
    }
    // The receivers are fixed before any call runs. A call that moves the bridge to another
    // channel therefore still reaches the nodes behind it.
    for (Node* node : receivers(routed)) {
        if (node->config.silent || (node != &bridge() && !node->rx_enabled) || now < node->down_until) {
            continue;
        }
        // The counter is read before it drops: with 2, two calls are run, and the third finds 0
        // and silences the node for good.
        if (auto& left = node->config.calls_before_silence; left && (*left)-- == 0) {
            node->config.silent = true;
            continue;
        }
        run_rpc(Call{node, p.origin, now}, p.args);
    }
}

// Only the node searched for answers, and only if the bridge can hear it. The reply is queued
// directly, since send needs a Call and would repeat the hearing test made here.
void Mesh::answer_route_request(const Packet& request, Clock::time_point now) {
    Node* node = find(request.route.target);
    if (!node || node->config.silent || !hears_bridge(*node)) {
        return;
    }
    Packet reply;
    reply.kind = Kind::MeshUnicast;
    reply.next = request.prev;
    reply.prev = node->address();
    reply.seq = ++node->packet_seq;
    reply.msg_id = kRouteReplyId;
    reply.route.hop_limit = static_cast<std::uint8_t>(request.route.origin_dist + 1);
    // The asker becomes the target of the reply, with the sequence number and distance it sent,
    // and the node found becomes the origin.
    reply.route.target = request.route.origin;
    reply.route.target_seq = request.route.origin_seq;
    reply.route.target_dist = request.route.origin_dist;
    reply.route.origin = node->address();
    // After 0xFFFF the number goes on at 256 instead of 0.
    node->mesh_seq = node->mesh_seq == 0xFFFF ? 256 : static_cast<std::uint16_t>(node->mesh_seq + 1);
    reply.route.origin_seq = node->mesh_seq;
    // Mesh nodes are taken to be one hop behind the bridge.
    reply.route.origin_dist = node == &bridge() ? 0 : 1;
    outgoing_.emplace(now + node->config.answer_delay, Outgoing{std::move(reply)});
}

// The result is dropped, so a plain call is answered only if the built-in sends something itself.
// A value such as that of scan_energy reaches the tool through callback or dm_callout.
void Mesh::run_rpc(const Call& call, const std::vector<Value>& args) { run_builtin(call, args); }

// The first value names the function and the rest are its arguments. The two wrappers come back
// here with their inner call, so calls can be nested. Anything that is no known function gives
// none.
Value Mesh::run_builtin(const Call& call, std::span<const Value> args) {
    if (args.empty() || args[0].kind != Value::Kind::CFunc) {
        return Value::none();
    }
    auto it = kBuiltins.find(args[0].number);
    if (it == kBuiltins.end()) {
        return Value::none();
    }
    return (this->*it->second)(call, args.subspan(1));
}

Packet Mesh::make_rpc_to_tool(Node& from, const Address& tool, std::vector<Value> args) {
    Packet p;
    p.kind = Kind::RpcUnicast;
    p.next = tool;
    p.prev = from.address();
    // The number is used up when the packet is made, even if send then drops it.
    p.seq = ++from.packet_seq;
    p.dest = tool;
    p.origin = from.address();
    p.args = std::move(args);
    return p;
}

void Mesh::send(const Call& call, Packet packet, std::uint32_t repeats, std::chrono::milliseconds every) {
    // The bridge hears a node only while its radio listens.
    if (call.node != &bridge() && !hears_bridge(*call.node)) {
        return;
    }
    outgoing_.emplace(call.now + call.node->config.answer_delay, Outgoing{std::move(packet), repeats, every});
}

void Mesh::tell_vmstat(const Call& call, std::uint8_t code, std::uint8_t hibyte, Value data, std::uint32_t repeats,
                       std::chrono::milliseconds every) {
    // A hibyte of 255 and code 10 give 0xFF0A.
    auto word = static_cast<std::uint16_t>(hibyte << 8 | code);
    send(call,
         make_rpc_to_tool(*call.node, call.caller, {Value::str("tellVmStat"), Value::integer(word), std::move(data)}),
         repeats, every);
}

void Mesh::apply_due_reboots(Clock::time_point now) {
    for (auto it = reboots_.begin(); it != reboots_.end();) {
        if (it->due <= now) {
            if (Node* node = find(it->node)) {
                reboot_node(*node);
                // The down time counts from when the reboot was due, not from when it is noticed:
                // due at 1000 ms with 500 ms down time ends at 1500 ms, even if this runs at 1200
                // ms.
                node->down_until = it->due + node->config.upload.reboot_downtime;
            }
            it = reboots_.erase(it);
        } else {
            ++it;
        }
    }
}

// Hands out at most limit packets, earliest first; the rest stay queued for the next call.
std::vector<Packet> Mesh::take_due(Clock::time_point now, std::size_t limit) {
    apply_due_reboots(now);
    std::vector<Packet> due;
    while (!outgoing_.empty() && outgoing_.begin()->first <= now && due.size() < limit) {
        // Taking the entry out of the container first allows its packet to be moved while the next
        // copy is put in.
        auto entry = outgoing_.extract(outgoing_.begin());
        Outgoing& out = entry.mapped();
        if (out.repeats > 0) {
            // The next copy, numbered by its node when it is made.
            Packet again = out.packet;
            if (Node* node = find(again.origin)) {
                again.seq = ++node->packet_seq;
            }
            // The next copy is timed from this one's due time, so a late caller does not stretch
            // the interval and may get several overdue copies at once. With repeats at 2 the
            // packet goes out three times in all.
            outgoing_.emplace(entry.key() + out.every, Outgoing{std::move(again), out.repeats - 1, out.every});
        }
        due.push_back(std::move(out.packet));
    }
    return due;
}

// Includes reboots, so that the caller also wakes for them. They are kept in order of request and
// not of time, hence the scan of the whole list. Empty means nothing is waiting.
std::optional<Clock::time_point> Mesh::next_due() const {
    std::optional<Clock::time_point> next;
    if (!outgoing_.empty()) {
        next = outgoing_.begin()->first;
    }
    for (const auto& r : reboots_) {
        next = next ? std::min(*next, r.due) : r.due;
    }
    return next;
}

// Reports a new speed once and clears it.
std::optional<std::uint32_t> Mesh::take_uart_rate() { return std::exchange(uart_rate_, std::nullopt); }

// Loads the running settings from the stored parameters, so changes by set_channel and set_net_id
// are lost unless they were saved too. A stored value that is missing or no integer leaves the
// running one in place.
void Mesh::reboot_node(Node& node) {
    auto int_nv = [&](std::uint8_t id, std::uint16_t fallback) {
        auto it = node.nv.find(id);
        return it != node.nv.end() && it->second.kind == Value::Kind::Int ? it->second.number : fallback;
    };
    node.channel = static_cast<std::uint8_t>(int_nv(nv::kChannel, node.channel) & 0x0F);
    node.net_id = int_nv(nv::kNetworkId, node.net_id);
    node.rx_enabled = true;
    if (node.image_written && node.image.size() >= 2) {
        // A script image ends in its CRC, low byte first.
        auto crc = static_cast<std::uint16_t>(node.image[node.image.size() - 2] | node.image.back() << 8);
        // An image ending in the bytes 34 12 stores the CRC 0x1234.
        node.nv[nv::kScriptCrc] = Value::integer(crc);
    }
    // Comes after the image's own CRC so that a configured value overrides it.
    if (node.image_written && node.config.upload.script_crc_after_upload) {
        node.nv[nv::kScriptCrc] = Value::integer(*node.config.upload.script_crc_after_upload);
    }
    if (node.image_written && !node.config.upload.firmware_after_upload.empty()) {
        node.config.firmware = node.config.upload.firmware_after_upload;
    }
    // A further reboot without a new upload then leaves the CRC and firmware as they are.
    node.image_written = false;
    ++node.reboots;
}

// ---- built-ins ----

Value Mesh::vm_stat(const Call& call, std::span<const Value> args) {
    if (!is_int(args, 0)) {
        return Value::none();
    }
    Node& node = *call.node;
    auto code = static_cast<std::uint8_t>(args[0].number);
    switch (code) {
        case vmstat::kNvParam: {
            if (!is_int(args, 1)) {
                // A request without a parameter id gets no answer at all, while an id that is not
                // stored is answered with none.
                return Value::none();
            }
            auto it = node.nv.find(static_cast<std::uint8_t>(args[1].number));
            tell_vmstat(call, code, 0, it == node.nv.end() ? Value::none() : it->second);
            break;
        }
        case vmstat::kFirmwareInfo:
            tell_vmstat(call, code, 0, Value::str(node.config.firmware));
            break;
        case vmstat::kNetwork:
            // The upper byte of the answer's word carries the running channel, not the stored one.
            tell_vmstat(call, code, node.channel, Value::integer(node.net_id));
            break;
        case vmstat::kScriptName:
            tell_vmstat(call, code, node.config.link_quality,
                        node.config.script_name.empty() ? Value::none() : Value::str(node.config.script_name));
            break;
        case vmstat::kNeighbors: {
            // Each neighbour takes five bytes: three of address, its link quality, then this
            // node's own.
            Bytes records;
            for (auto& other : nodes_) {
                if (&other == &node || other.config.silent || other.channel != node.channel ||
                    other.net_id != node.net_id) {
                    continue;
                }
                records.insert(records.end(), other.address().begin(), other.address().end());
                records.push_back(other.config.link_quality);
                records.push_back(node.config.link_quality);
            }
            constexpr std::size_t kChunk = 5 * kNeighborsPerAnswer;
            std::size_t at = 0;
            // Splits the list into 50-byte answers: 23 neighbours make 115 bytes, sent as 50, 50
            // and 15. The test stands at the end so that a node without neighbours still sends one
            // empty answer.
            do {
                std::size_t n = std::min(kChunk, records.size() - at);
                tell_vmstat(call, code, 0, Value::str(Bytes(records.begin() + at, records.begin() + at + n)));
                at += n;
            } while (at < records.size());
            if (node.config.neighbour_repeats > 0) {
                const Bytes first(records.begin(), records.begin() + std::min(kChunk, records.size()));
                Call again = call;
                again.now += node.config.neighbour_repeat_every;
                // This send is already the first extra copy, hence the minus one: with 3 repeats,
                // one is queued here and take_due makes the other two. Only the first part of a
                // split list is repeated.
                tell_vmstat(again, code, 0, Value::str(first), node.config.neighbour_repeats - 1,
                            node.config.neighbour_repeat_every);
            }
            break;
        }
        default:
            // An unknown code is still answered, with the code echoed and no data.
            tell_vmstat(call, code, 0, Value::none());
            break;
    }
    return Value::none();
}

// Changes only the stored value. A new channel or network id takes effect at the next reboot, and
// a fixed parameter is left alone without any sign to the caller.
Value Mesh::save_nv_param(const Call& call, std::span<const Value> args) {
    if (!is_int(args, 0) || args.size() < 2) {
        return Value::none();
    }
    auto id = static_cast<std::uint8_t>(args[0].number);
    const auto& fixed = call.node->config.fixed_nv;
    if (std::find(fixed.begin(), fixed.end(), id) != fixed.end()) {
        return Value::none();
    }
    Value value = args[1];
    if (is_int(args, 2) && value.kind == Value::Kind::Int) {
        // A third value is the mask of the bits written.
        auto it = call.node->nv.find(id);
        std::uint16_t old = it != call.node->nv.end() && it->second.kind == Value::Kind::Int ? it->second.number : 0;
        std::uint16_t mask = args[2].number;
        // With 0x1234 stored, the value 0xABCD and the mask 0x00FF, the result is 0x12CD. A
        // missing or non-integer old value counts as 0.
        value = Value::integer(static_cast<std::uint16_t>((old & ~mask) | (value.number & mask)));
    }
    call.node->nv[id] = std::move(value);
    return Value::none();
}

// Moves the running channel at once but does not store it. Numbers above 15 are ignored.
Value Mesh::set_channel(const Call& call, std::span<const Value> args) {
    if (is_int(args, 0) && args[0].number < 16) {
        call.node->channel = static_cast<std::uint8_t>(args[0].number);
    }
    return Value::none();
}

Value Mesh::set_net_id(const Call& call, std::span<const Value> args) {
    if (is_int(args, 0)) {
        call.node->net_id = args[0].number;
    }
    return Value::none();
}

// Only queues the reboot. Even without a delay it waits for the next handle or take_due, so the
// call that asked for it finishes on the old settings.
Value Mesh::reboot(const Call& call, std::span<const Value> args) {
    auto delay = std::chrono::milliseconds(is_int(args, 0) ? args[0].number : 0);
    reboots_.push_back({call.now + delay, call.node->address()});
    return Value::none();
}

Value Mesh::scan_energy(const Call& call, std::span<const Value>) {
    const auto& e = call.node->config.energy;
    return Value::str(Bytes(e.begin(), e.end()));
}

Value Mesh::erase_image(const Call& call, std::span<const Value>) {
    call.node->image.clear();
    call.node->image_written = false;
    // The image is erased in any case; the fault swallows only the answer.
    if (!take_one(call.node->config.upload.lose_erase_answers)) {
        tell_vmstat(call, vmstat::kEraseDone, 0, Value::none());
    }
    return Value::none();
}

Value Mesh::write_chunk(const Call& call, std::span<const Value> args) {
    auto& faults = call.node->config.upload;
    // take_one stands last so that a malformed call does not use up a turn of the fault. A chunk
    // lost here is never written, unlike one whose answer is lost below.
    if (!is_int(args, 0) || args.size() < 2 || args[1].kind != Value::Kind::Str || take_one(faults.lose_chunks)) {
        return Value::none();
    }
    // The optional third argument holds the upper 16 bits: 0x0010 with 1 gives 0x10010.
    std::size_t offset = args[0].number | (is_int(args, 2) ? std::size_t{args[2].number} << 16 : 0);
    auto& image = call.node->image;
    const auto& chunk = args[1].bytes;
    // The image only grows, so writing an earlier chunk again cuts nothing off. Gaps before the
    // chunk are filled with 0xFF.
    image.resize(std::max(image.size(), offset + chunk.size()), 0xFF);
    std::copy(chunk.begin(), chunk.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    call.node->image_written = true;
    if (take_one(faults.lose_chunk_answers)) {
        return Value::none();
    }
    // The copy carries the shifted send time. A duplicate is timed from the first answer, so it is
    // late as well if that one was.
    Call answer = call;
    if (take_one(faults.late_chunk_answers)) {
        answer.now += faults.late_by;
    }
    // Returns the lower 16 bits of the offset only, as they came in the first argument.
    tell_vmstat(answer, vmstat::kChunkWritten, 0, Value::integer(args[0].number));
    if (take_one(faults.duplicate_chunk_answers)) {
        answer.now += faults.duplicate_after;
        tell_vmstat(answer, vmstat::kChunkWritten, 0, Value::integer(args[0].number));
    }
    return Value::none();
}

Value Mesh::rx(const Call& call, std::span<const Value> args) {
    if (!args.empty() && args[0].kind == Value::Kind::Bool) {
        // Switching off the bridge's receiver cuts off all mesh nodes, since hears_bridge needs
        // both receivers on. The bridge itself can still be called, which is how it is switched on
        // again.
        call.node->rx_enabled = args[0].number != 0;
    }
    return Value::none();
}

Value Mesh::poke(const Call& call, std::span<const Value> args) {
    // Every poke is kept with its arguments, whichever node and register it is for.
    call.node->pokes.emplace_back(args.begin(), args.end());
    // The UART divisor register of the bridge: address, then three values
    // before the divisor.
    if (call.node == &bridge() && is_int(args, 0) && args[0].number == kUartRegister && is_int(args, 4)) {
        for (const auto& [divisor, rate] : kUartDivisors) {
            if (divisor == args[4].number) {
                // A divisor of 992 gives 500000. One that is not in the table leaves the rate
                // unset, and the caller fetches a new rate with take_uart_rate.
                uart_rate_ = rate;
            }
        }
    }
    return Value::none();
}

Value Mesh::callback(const Call& call, std::span<const Value> args) {
    // callback(name, call...): run the call, then call name(result) back.
    if (args.size() < 2 || args[0].kind != Value::Kind::Str) {
        return Value::none();
    }
    // The inner call runs first, so its effects stand even if the answer is then dropped. A
    // built-in that returns nothing still leads to a call back, with none as the result.
    Value result = run_builtin(call, args.subspan(1));
    send(call, make_rpc_to_tool(*call.node, call.caller, {args[0], std::move(result)}));
    return Value::none();
}

Value Mesh::dm_callout(const Call& call, std::span<const Value> args) {
    // dmCallout(targets, group, ttl, delay, name, call...): run the call, then
    // send name(result) by directed multicast to the targets.
    if (args.size() < 6 || args[0].kind != Value::Kind::Str || !is_int(args, 1) || !is_int(args, 2) ||
        !is_int(args, 3) || args[4].kind != Value::Kind::Str) {
        return Value::none();
    }
    Value result = run_builtin(call, args.subspan(5));
    Packet p;
    p.kind = Kind::RpcDirectedMulticast;
    p.group = args[1].number;
    p.ttl = static_cast<std::uint8_t>(args[2].number);
    p.orig_ttl = p.ttl;
    p.delay = static_cast<std::uint8_t>(args[3].number);
    p.prev = call.node->address();
    p.origin = call.node->address();
    p.seq = ++call.node->packet_seq;
    const auto& t = args[0].bytes;
    // Three bytes make one target, and one or two left over are ignored: 7 bytes give two targets.
    for (std::size_t i = 0; i + 3 <= t.size(); i += 3) {
        p.targets.push_back({t[i], t[i + 1], t[i + 2]});
    }
    p.args = {args[4], std::move(result)};
    // Goes through the same hearing test and delay as other answers.
    send(call, std::move(p));
    return Value::none();
}

}  // namespace vornsim
