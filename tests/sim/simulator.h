// A simulated bridge with its mesh, for end-to-end tests and benchmarks: it
// serves the framed byte stream on a pseudo-terminal (the tool opens the
// slave path as its serial device) or behind a TCP proxy on 127.0.0.1 with
// the digest login, acknowledges every data frame before it answers, and
// lets the mesh model answer the node built-ins.
//
// It runs on a thread of its own, in-process (tests own a Simulator) or in
// the `vornsim` executable. Every frame and packet it receives or sends is
// logged as one JSON line with its time; fault switches make it misbehave in
// the ways a real line or bridge can, and tests can inject frames and
// packets of their own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <expected>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/cipher.h"
#include "sim/digest.h"
#include "sim/mesh.h"
#include "sim/wire.h"

namespace vornsim {

struct Faults {
    static constexpr std::uint32_t kAlways = 0xFFFFFFFF;
    enum class Proxy { None, CloseAtConnect, CloseAfterChallenge, RefuseLogin, SlowChallenge };

    // Counts apply to the next so many occasions (kAlways: every one).
    std::uint32_t drop_acks = 0;      // data frames left unacknowledged
    std::uint32_t wrong_ack_seq = 0;  // acknowledgements with the next sequence number instead
    std::uint32_t bad_checksums = 0;  // outgoing data frames with a broken checksum
    std::uint32_t undecodable = 0;    // answers replaced by a packet of an unknown kind
    std::size_t garbage_bytes = 0;    // noise written before every write
    std::size_t split_writes = 0;     // write in pieces of this many bytes (0: whole)
    std::chrono::milliseconds split_gap{2};
    bool coalesce = false;                 // an acknowledgement and the answers ready with it in one write
    std::chrono::milliseconds late{0};     // every answer this much later
    Proxy proxy = Proxy::None;
    std::uint32_t close_after_frames = 0;  // the proxy drops the connection after so many frames (0: never)
    // The pseudo-terminal's master side closes for good after so many frames
    // from the tool, shortly after their acknowledgements are written (0: never).
    std::uint32_t pty_hang_up_after_frames = 0;
    // The bridge's side goes away this long after the tool opened the port or
    // finished the proxy login: the pseudo-terminal's master side closes, or
    // the proxy drops the connection (0: never).
    std::chrono::milliseconds hang_up_after{0};
};

enum class Transport { Pty, Tcp };

// Where the bridge's radio was when a packet from the tool reached it.
struct BridgeTuning {
    std::uint8_t channel = 0;
    std::uint16_t net_id = 0;
};

struct SimConfig {
    Transport transport = Transport::Pty;
    std::uint16_t port = 0;  // Tcp: 0 picks a free port
    ProxyAuth auth;
    std::optional<Key> key;  // the network's packet key; none for a clear network
    std::vector<NodeConfig> nodes;  // the first is the bridge; empty: default_nodes()
    std::uint32_t baud = 0;         // modelled line rate, 10 bits per byte; 0: no limit
    std::string log_path;           // JSON lines; empty: memory only
    Faults faults;
};

// A bridge 5de2c8 and the nodes 0a1b2c and 0a1b2d, all on channel 4 and
// network id 0x1C2C.
std::vector<NodeConfig> default_nodes();

class Simulator {
public:
    static std::expected<std::unique_ptr<Simulator>, std::string> start(SimConfig config);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Where the tool connects: the pseudo-terminal's slave path, or the port.
    const std::string& pty_path() const { return pty_path_; }
    std::uint16_t port() const { return port_; }

    // Packets received from the tool, decoded (and deciphered), in order.
    std::vector<Packet> received_packets() const;
    // The bridge's channel and network id as each of those packets arrived.
    std::vector<BridgeTuning> bridge_tunings() const;
    // Every log entry so far.
    std::vector<nlohmann::json> log_entries() const;
    // Waits until the received packets satisfy pred, or the time-out passes.
    bool wait_for(const std::function<bool(const std::vector<Packet>&)>& pred, std::chrono::milliseconds timeout) const;

    Faults faults() const;
    void set_faults(const Faults& faults);
    std::uint32_t baud() const;

    // The speed of the tool's end of the pseudo-terminal, as its termios say;
    // nullopt over TCP.
    std::optional<std::uint32_t> pty_speed() const;
    // The UART speed a poke switched the bridge to, if any. From then on a
    // pseudo-terminal set to another speed carries nothing either way.
    std::optional<std::uint32_t> bridge_uart_rate() const;

    // A copy of a node's state, or nullopt for an unknown address.
    std::optional<Node> node(const Address& address) const;
    void update_node(const Address& address, const std::function<void(Node&)>& change);

    // Sending on the sim's own initiative, to whatever tool is connected.
    void inject_bytes(Bytes raw);
    void inject_packet(const Packet& packet, bool encipher = true);
    void inject_rpc(const Address& from, std::vector<Value> args);
    void inject_undecodable();

private:
    explicit Simulator(SimConfig config);
    std::expected<void, std::string> open_transport();
    void run();
    void stop();

    // All of these run on the sim thread.
    void poll_once();
    void read_pty();
    void accept_client();
    void read_client();
    void drop_client(const char* why);
    void handle_handshake();
    void handle_stream(std::span<const std::uint8_t> bytes);
    void handle_frame(const Frame& frame);
    void handle_packet(std::span<const std::uint8_t> data);
    void queue_due_answers();
    enum class Written { All, HungUp, Stalled, Stopped };
    void flush_writes();
    Written write_all(Bytes bytes);
    Written wait_writable(int fd);  // a moment, for room to write, a hang-up or a stop
    void pace_rx(std::size_t n);
    bool line_speeds_differ();  // needs mu_
    void reset_peer();
    void hang_up_when_due();
    Bytes frame_packet(const Packet& packet, bool encipher);  // needs mu_
    std::optional<Clock::time_point> next_wakeup() const;

    void log(nlohmann::json entry);  // needs mu_
    double seconds_since_start() const;

    SimConfig config_;
    Clock::time_point started_ = Clock::now();
    std::string pty_path_;
    std::uint16_t port_ = 0;

    int wake_[2] = {-1, -1};
    int master_fd_ = -1;
    int listen_fd_ = -1;
    int client_fd_ = -1;
    bool peer_seen_ = false;
    // The tool's end of the pseudo-terminal was found closed by a write:
    // what is written is dropped until a tool opens the port again.
    bool pty_hung_up_ = false;
    Clock::time_point pty_retry_at_{};

    enum class Handshake { Connect, Authorization, Established } handshake_ = Handshake::Connect;
    Bytes handshake_buf_;
    std::string nonce_;
    std::optional<Clock::time_point> challenge_at_;
    std::uint32_t frames_from_client_ = 0;
    std::uint32_t frames_from_pty_ = 0;
    std::optional<Clock::time_point> peer_since_;  // when the tool opened the port or logged in
    std::optional<Clock::time_point> hang_up_at_;  // the pty's master side closes then

    FrameReader reader_;
    std::optional<Frame> last_frame_;  // to spot retransmissions
    Clock::time_point rx_free_at_{};
    Clock::time_point tx_free_at_{};

    mutable std::mutex mu_;
    mutable std::condition_variable changed_;
    Mesh mesh_;
    Faults faults_;
    std::uint32_t baud_ = 0;
    std::optional<std::uint32_t> uart_rate_;
    std::uint8_t tx_seq_ = 0x40;
    Address tool_address_{0x00, 0x00, 0x10};
    std::vector<Packet> received_;
    std::vector<BridgeTuning> tunings_;  // one per received packet
    std::vector<nlohmann::json> entries_;
    std::vector<Bytes> writes_;  // frames to write, in order
    std::ofstream log_file_;
    std::atomic<bool> stopping_ = false;
    std::atomic<double> stop_requested_at_ = 0;  // seconds since the start

    std::thread thread_;
};

}  // namespace vornsim
