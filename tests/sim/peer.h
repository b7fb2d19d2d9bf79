// The tool's end of a link to the simulator, for the simulator's own tests:
// opens the pseudo-terminal or logs in through the proxy, writes frames and
// reads what comes back, with time-outs. It speaks only through the
// simulator's wire code, so these tests check the simulator on its own.
#pragma once

#include <chrono>
#include <expected>
#include <optional>
#include <string>

#include "sim/digest.h"
#include "sim/wire.h"

namespace vornsim {

class Peer {
public:
    static std::expected<Peer, std::string> open_pty(const std::string& path);
    // Connects and sends the CONNECT request; the login is up to the caller.
    static std::expected<Peer, std::string> connect_tcp(std::uint16_t port);

    Peer(Peer&& other) noexcept;
    Peer& operator=(Peer&&) = delete;
    ~Peer();

    bool write(std::span<const std::uint8_t> bytes);
    bool write_text(std::string_view text) {
        return write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    bool send_frame(std::uint8_t seq, std::span<const std::uint8_t> data) { return write(encode_frame(seq, data)); }

    // Reads until the next frame event; nullopt on time-out or a closed link.
    std::optional<FrameEvent> next_event(std::chrono::milliseconds timeout);
    // The next good frame, skipping noise; nullopt on time-out.
    std::optional<Frame> next_frame(std::chrono::milliseconds timeout);
    // Raw text up to and including the first "\r\n\r\n" (or what came before
    // the time-out or the close).
    std::string read_reply(std::chrono::milliseconds timeout);
    // Whether the other end has closed the connection (read gives 0).
    bool closed(std::chrono::milliseconds timeout);

    // Logs in: reads the challenge, answers it for user and password.
    std::string login(const std::string& user, const std::string& password, std::chrono::milliseconds timeout);

private:
    explicit Peer(int fd, bool socket) : fd_(fd), socket_(socket) {}
    bool fill(std::chrono::milliseconds timeout);

    int fd_ = -1;
    bool socket_ = false;
    bool eof_ = false;
    FrameReader reader_;
    Bytes text_;
};

// A packet from the tool's own address 00 00 10 calling args on the bridge
// (RPC multicast group 1 ttl 1) or on a node (directed multicast).
Packet bridge_call(std::uint8_t seq, std::vector<Value> args);
Packet node_call(std::uint8_t seq, const Address& node, std::vector<Value> args, std::uint8_t ttl = 5);

inline constexpr Address kToolAddress{0x00, 0x00, 0x10};

}  // namespace vornsim
