/*
 * Plays the bridge and its mesh at the far end of a pseudo-terminal or a loopback TCP listener.
 * After start has opened the transport, one thread repeats poll_once: it reads, queues answers
 * that are due, writes, and hangs up if a fault asks for it. Received bytes become frames in
 * reader_, are acknowledged, decoded and given to mesh_, whose answers return through writes_.
 * Other threads reach the mesh, the faults, the log and the write queue under mu_, and a byte in
 * the wake pipe ends the thread's wait. The handshake state belongs to the sim thread alone and
 * needs no lock.
 */
#include "sim/simulator.h"

#include "sim/pty_speed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <openssl/rand.h>

namespace vornsim {

namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// The longest wait of a round with nothing due; a byte in the wake pipe cuts it short.
constexpr auto kIdlePoll = 200ms;
constexpr auto kPtyRetry = 5ms;  // while no one holds the slave open
constexpr auto kSlowChallenge = 250ms;
constexpr auto kWriteStall = 5s;  // a tool that takes no bytes for longer has its answers dropped
// A pseudo-terminal's master side may not report room again once its
// reader has emptied it, so a full one is tried again this often.
constexpr auto kWriteRetry = 5ms;
// A sim thread that has fallen behind (a node that keeps answering, on a
// busy machine) frames and writes the answers due in rounds of this many,
// not all before the first is written: the tool hears them keep coming, and
// a stop is seen between rounds.
constexpr std::size_t kAnswersPerRound = 16;
constexpr auto kHangUpGrace = 100ms;  // for the tool to read what was written before a hang-up
// Holds the frame end and escape bytes among plain ones, so the noise also contains bytes that
// mean something to a frame reader. write_all repeats the pattern as needed: 8 garbage bytes are
// these six and then the first two again.
constexpr std::uint8_t kGarbage[] = {0x47, kFrameEnd, 0x00, 0x99, kFrameEsc, 0x13};
constexpr std::string_view kConnectLine = "CONNECT localhost:48625 HTTP/1.0\r\n";

// Sets the descriptor to -1, which the rest of the code tests for "not open" and which makes a
// second call do nothing. The destructor relies on that after a fault has already closed the
// master or the client.
void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Reads errno, so it has to run before another call can change it.
std::string errno_text(const char* what) { return fmt::format("{}: {}", what, std::strerror(errno)); }

// Spends one use of a counted fault and tells whether there was one: a count of 2 gives true,
// true, then false. kAlways is never run down. It changes the live counter in faults_, so the
// caller holds mu_.
bool take_count(std::uint32_t& count) {
    if (count == 0) {
        return false;
    }
    if (count != Faults::kAlways) {
        --count;
    }
    return true;
}

// A frame whose checksum does not add up.
Bytes break_checksum(Bytes frame) {
    // Indexes the byte just before the frame's last one. The frame needs at least three bytes, as
    // the byte before that is looked at too.
    std::size_t at = frame.size() - 2;
    // When the byte is the second half of an escape pair, the whole pair gives way to a single
    // 0x00. Changing the second half alone could leave a malformed escape instead of a wrong
    // checksum. If yet another escape byte stands before the pair, the last byte is changed in
    // place below.
    if (frame[at - 1] == kFrameEsc && frame[at] >= 0xE0 && frame[at] <= 0xE2 &&
        !(at >= 2 && frame[at - 2] == kFrameEsc)) {
        frame.erase(frame.begin() + static_cast<std::ptrdiff_t>(at - 1));
        frame[at - 1] = 0x00;
        return frame;
    }
    // The new value has to differ from the old one: 0x00 becomes 0x01, and any other value becomes
    // 0x00.
    frame[at] = frame[at] == 0x00 ? 0x01 : 0x00;
    return frame;
}

std::string random_hex(std::size_t bytes) {
    Bytes b(bytes);
    RAND_bytes(b.data(), static_cast<int>(b.size()));
    return to_hex(b);
}

// Builds the log's view of a packet for both directions. RPC kinds add their origin and arguments,
// the two mesh kinds a message id and target; other kinds keep just the three common fields.
json packet_entry(const Packet& p) {
    json e{{"kind", std::string(kind_name(p.kind))}, {"seq", p.seq}, {"summary", describe(p)}};
    switch (p.kind) {
        case Kind::RpcUnicast:
        case Kind::RpcMulticast:
        case Kind::RpcDirectedMulticast:
            e["origin"] = address_hex(p.origin);
            e["args"] = describe(p.args);
            break;
        case Kind::MeshBroadcast:
        case Kind::MeshUnicast:
            e["msg_id"] = p.msg_id;
            e["target"] = address_hex(p.route.target);
            break;
        default:
            break;
    }
    return e;
}

}  // namespace

// Used when the configuration lists no nodes: a bridge and two nodes whose addresses differ only
// in the last byte, with unequal link qualities.
std::vector<NodeConfig> default_nodes() {
    NodeConfig bridge;
    bridge.address = {0x5D, 0xE2, 0xC8};
    bridge.link_quality = 255;
    bridge.script_name = "bridge";
    NodeConfig a;
    a.address = {0x0A, 0x1B, 0x2C};
    a.link_quality = 180;
    NodeConfig b;
    b.address = {0x0A, 0x1B, 0x2D};
    b.link_quality = 120;
    return {bridge, a, b};
}

// The later initialisers read config_, not the moved-from parameter, so the header has to declare
// config_ ahead of mesh_, faults_ and baud_. faults_ and baud_ are working copies that change
// during the run, while config_ keeps what the caller asked for.
Simulator::Simulator(SimConfig config)
    : config_(std::move(config)),
      mesh_(config_.nodes.empty() ? default_nodes() : config_.nodes),
      faults_(config_.faults),
      baud_(config_.baud) {}

// Returns an error at the first step that fails, and the unique_ptr's destructor then closes
// whatever was opened. The thread starts last, so pty_path_ and port_ are set before either the
// thread or the caller reads them. The raw pointer it captures stays valid when the unique_ptr is
// moved, and the destructor joins the thread before the object goes.
std::expected<std::unique_ptr<Simulator>, std::string> Simulator::start(SimConfig config) {
    std::unique_ptr<Simulator> sim(new Simulator(std::move(config)));
    if (!sim->config_.log_path.empty()) {
        sim->log_file_.open(sim->config_.log_path, std::ios::out | std::ios::trunc);
        if (!sim->log_file_) {
            return std::unexpected("cannot open the log file " + sim->config_.log_path);
        }
    }
    if (::pipe2(sim->wake_, O_NONBLOCK | O_CLOEXEC) != 0) {
        return std::unexpected(errno_text("pipe"));
    }
    if (auto opened = sim->open_transport(); !opened) {
        return std::unexpected(opened.error());
    }
    sim->thread_ = std::thread([s = sim.get()] { s->run(); });
    return sim;
}

// The thread is joined first, so nothing polls or writes to the descriptors while they are being
// closed.
Simulator::~Simulator() {
    stop();
    close_fd(master_fd_);
    close_fd(client_fd_);
    close_fd(listen_fd_);
    close_fd(wake_[0]);
    close_fd(wake_[1]);
}

// Only the first call does the work; the exchange makes later ones, such as the destructor's after
// an explicit stop, return at once. The flag is set before the wake byte is written, so the thread
// finds it when it wakes.
void Simulator::stop() {
    if (stopping_.exchange(true)) {
        return;
    }
    // Taken without the lock, which a sim thread that has fallen behind
    // takes again and again; it writes the record as it ends.
    stop_requested_at_ = seconds_since_start();
    // The result can be ignored: the pipe does not block, and if it is full the thread has a
    // wake-up waiting already.
    [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::expected<void, std::string> Simulator::open_transport() {
    if (config_.transport == Transport::Pty) {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master_fd_, &slave, name, nullptr, nullptr) != 0) {
            return std::unexpected(errno_text("openpty"));
        }
        // Raw mode turns off echo, line editing and character translation, which would otherwise
        // alter frame bytes or send them back.
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        // The slave stays closed until the tool opens it, as a port would.
        ::close(slave);
        ::fcntl(master_fd_, F_SETFL, ::fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
        ::fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
        pty_path_ = name;
        return {};
    }
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) {
        return std::unexpected(errno_text("socket"));
    }
    int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(config_.port);
    // Bound to loopback, so only programs on the same machine can connect.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 4) != 0) {
        return std::unexpected(errno_text("bind"));
    }
    // A configured port of 0 lets the kernel pick a free one, so the real number is read back from
    // the socket.
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    return {};
}

// ---- the public face ----

std::vector<Packet> Simulator::received_packets() const {
    std::lock_guard lock(mu_);
    return received_;
}

std::vector<BridgeTuning> Simulator::bridge_tunings() const {
    std::lock_guard lock(mu_);
    return tunings_;
}

std::vector<json> Simulator::log_entries() const {
    std::lock_guard lock(mu_);
    return entries_;
}

// pred runs with mu_ held, so it should look only at the packets it is given. It is tried once at
// the start and again whenever handle_packet announces a new packet; on time-out the result is
// whatever pred says then.
bool Simulator::wait_for(const std::function<bool(const std::vector<Packet>&)>& pred,
                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, timeout, [&] { return pred(received_); });
}

Faults Simulator::faults() const {
    std::lock_guard lock(mu_);
    return faults_;
}

// Replaces the whole set, including counts that the sim thread has partly run down. A write
// already under way goes on with the copy of the faults it took when it started.
void Simulator::set_faults(const Faults& faults) {
    std::lock_guard lock(mu_);
    faults_ = faults;
}

std::uint32_t Simulator::baud() const {
    std::lock_guard lock(mu_);
    return baud_;
}

std::optional<std::uint32_t> Simulator::pty_speed() const {
    return config_.transport == Transport::Pty ? vornsim::pty_speed(master_fd_) : std::nullopt;
}

std::optional<std::uint32_t> Simulator::bridge_uart_rate() const {
    std::lock_guard lock(mu_);
    return uart_rate_;
}

// Tells the caller to throw bytes away because the two ends of the serial line run at different
// speeds. Until the bridge has switched its UART, uart_rate_ is empty and any speed passes. After
// a switch to 115200, a port still at 9600 gives true, and so does a speed that cannot be read,
// logged as 0. The caller holds mu_.
bool Simulator::line_speeds_differ() {
    if (!uart_rate_ || config_.transport != Transport::Pty) {
        return false;
    }
    auto speed = vornsim::pty_speed(master_fd_);
    if (speed == uart_rate_) {
        return false;
    }
    log({{"dir", "sim"}, {"event", "line speeds differ: bytes lost"}, {"uart", *uart_rate_}, {"pty", speed.value_or(0)}});
    return true;
}

// Gives a copy, so the caller can examine it after the lock is released while the sim thread goes
// on changing the original.
std::optional<Node> Simulator::node(const Address& address) const {
    std::lock_guard lock(mu_);
    auto& nodes = mesh_.nodes();
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const Node& n) { return n.address() == address; });
    return it == nodes.end() ? std::nullopt : std::optional<Node>(*it);
}

// change runs under mu_, so the sim thread never sees a half-made edit. An address the mesh does
// not know is passed over without a sign.
void Simulator::update_node(const Address& address, const std::function<void(Node&)>& change) {
    std::lock_guard lock(mu_);
    if (Node* n = mesh_.find(address)) {
        change(*n);
    }
}

// Queues the bytes exactly as given, with no framing or sequence number. The sim thread does the
// writing, so the bytes may not have left when this returns.
void Simulator::inject_bytes(Bytes raw) {
    {
        std::lock_guard lock(mu_);
        log({{"dir", "tx"}, {"event", "injected"}, {"hex", to_hex(raw)}});
        writes_.push_back(std::move(raw));
    }
    [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);
}

// Goes through frame_packet like a regular answer, so it takes the next sequence number and can
// use up a counted undecodable or checksum fault. Asking for encipher has no effect when no key is
// configured.
void Simulator::inject_packet(const Packet& packet, bool encipher) {
    {
        std::lock_guard lock(mu_);
        log({{"dir", "tx"}, {"event", "injected packet"}, {"packet", packet_entry(packet)}});
        writes_.push_back(frame_packet(packet, encipher));
    }
    [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);
}

// The call is addressed to the origin of the last RPC the simulator handled. The lock is let go
// before inject_packet, which takes it again itself.
void Simulator::inject_rpc(const Address& from, std::vector<Value> args) {
    Packet p;
    {
        std::lock_guard lock(mu_);
        Node* node = mesh_.find(from);
        if (node) {
            p = mesh_.make_rpc_to_tool(*node, tool_address_, std::move(args));
        } else {
            // An address outside the mesh gets a throwaway node, so a test can have a call arrive
            // from a stranger without adding it to the mesh.
            Node stranger;
            stranger.config.address = from;
            p = mesh_.make_rpc_to_tool(stranger, tool_address_, std::move(args));
        }
    }
    inject_packet(p, true);
}

// Frames the bytes directly instead of using frame_packet, so the frame and its checksum are good,
// only the packet inside is not, and no fault count is spent.
void Simulator::inject_undecodable() {
    std::lock_guard lock(mu_);
    Bytes bad{0x01, 0x0A};  // a packet of kind 10, which no packet has
    log({{"dir", "tx"}, {"event", "injected undecodable"}, {"hex", to_hex(bad)}});
    writes_.push_back(encode_frame(++tx_seq_, bad));
    [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);
}

// ---- the sim thread ----

void Simulator::run() {
    {
        std::lock_guard lock(mu_);
        log({{"dir", "sim"},
             {"event", "started"},
             {"transport", config_.transport == Transport::Pty ? "pty" : "tcp"},
             {"path", pty_path_},
             {"port", port_},
             {"baud", baud_}});
    }
    // The flag is looked at between rounds here, and inside the write loops as well, so a long
    // queue does not hold up a stop.
    while (!stopping_) {
        poll_once();
    }
    // The entry's own time is when the thread ended; set against "requested", it shows how long
    // the stop took.
    std::lock_guard lock(mu_);
    log({{"dir", "sim"}, {"event", "stopped"}, {"requested", stop_requested_at_.load()}});
}

// Gives the earliest of the mesh's next answer, a pending challenge and the two kinds of hang-up,
// or nothing if none is set. It reads mesh_ and faults_, so the caller holds mu_.
std::optional<Clock::time_point> Simulator::next_wakeup() const {
    std::optional<Clock::time_point> next = mesh_.next_due();
    if (challenge_at_) {
        next = next ? std::min(*next, *challenge_at_) : *challenge_at_;
    }
    if (peer_since_ && faults_.hang_up_after > std::chrono::milliseconds(0)) {
        auto at = *peer_since_ + faults_.hang_up_after;
        next = next ? std::min(*next, at) : at;
    }
    if (hang_up_at_) {
        next = next ? std::min(*next, *hang_up_at_) : *hang_up_at_;
    }
    return next;
}

void Simulator::poll_once() {
    auto now = Clock::now();
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
    // A master whose slave nobody holds open reports a hang-up at once on every poll. Leaving it
    // out until pty_retry_at_ keeps the thread from spinning.
    bool watch_master = master_fd_ >= 0 && now >= pty_retry_at_;
    if (watch_master) {
        fds.push_back({master_fd_, POLLIN, 0});
    }
    if (listen_fd_ >= 0) {
        fds.push_back({listen_fd_, POLLIN, 0});
    }
    if (client_fd_ >= 0) {
        fds.push_back({client_fd_, POLLIN, 0});
    }
    auto deadline = now + kIdlePoll;
    {
        std::lock_guard lock(mu_);
        if (auto next = next_wakeup()) {
            deadline = std::min(deadline, *next);
        }
        // Bytes queued since the last flush are not to wait for some other event, so the poll
        // returns immediately.
        if (!writes_.empty()) {
            deadline = now;
        }
        if (watch_master && !peer_since_ && faults_.hang_up_after > std::chrono::milliseconds(0)) {
            // Look often for the moment the tool opens the port: the hang-up counts from it.
            deadline = std::min(deadline, now + kPtyRetry);
        }
    }
    // With the master left out of the set, poll cannot report that the tool has opened the port,
    // so the round ends in time for the next look.
    if (master_fd_ >= 0 && !watch_master) {
        deadline = std::min(deadline, pty_retry_at_);
    }
    // The cast drops fractions of a millisecond: 4.6 ms left would become 4 and wake the thread
    // too early, again and again near the deadline. The extra one makes it 5.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait + (deadline > now ? 1 : 0))));

    // The entries hold descriptor numbers from before the poll. One that was closed or replaced
    // earlier in this loop no longer equals any member and is passed over.
    for (const auto& p : fds) {
        if (p.fd == master_fd_ && p.revents == 0) {
            // No hang-up reported on the master side: someone holds the slave open.
            pty_hung_up_ = false;
            if (!peer_since_) {
                peer_since_ = Clock::now();
            }
        }
        if (p.revents == 0) {
            continue;
        }
        if (p.fd == wake_[0]) {
            char drain[64];
            while (::read(wake_[0], drain, sizeof drain) > 0) {
            }
        } else if (p.fd == master_fd_) {
            read_pty();
        } else if (p.fd == listen_fd_) {
            accept_client();
        } else if (p.fd == client_fd_) {
            read_client();
        }
    }
    // The order matters: answers due now are queued and written in the same round, and a hang-up
    // comes only after the flush.
    queue_due_answers();
    flush_writes();
    hang_up_when_due();
}

// Two faults end up here: a time counted from when the peer appeared, on either transport, and a
// pseudo-terminal hang-up set by handle_frame after a number of frames.
void Simulator::hang_up_when_due() {
    bool due = false;
    {
        std::lock_guard lock(mu_);
        bool pty_frames = master_fd_ >= 0 && hang_up_at_ && Clock::now() >= *hang_up_at_;
        bool timed = peer_since_ && faults_.hang_up_after > std::chrono::milliseconds(0) &&
                     Clock::now() >= *peer_since_ + faults_.hang_up_after;
        due = pty_frames || timed;
    }
    if (!due) {
        return;
    }
    if (master_fd_ >= 0) {
        // Nothing opens the master again, so the pseudo-terminal stays gone for the rest of the
        // run. Clearing both times stops next_wakeup from reporting a moment that has passed.
        close_fd(master_fd_);
        peer_since_.reset();
        hang_up_at_.reset();
        std::lock_guard lock(mu_);
        log({{"dir", "sim"}, {"event", "fault: pty hung up"}});
    } else if (client_fd_ >= 0) {
        drop_client("fault: hang up");
    }
}

void Simulator::read_pty() {
    std::uint8_t buf[512];
    ssize_t n = ::read(master_fd_, buf, sizeof buf);
    if (n > 0) {
        peer_seen_ = true;
        pty_hung_up_ = false;
        if (!peer_since_) {
            peer_since_ = Clock::now();
        }
        {
            std::lock_guard lock(mu_);
            // Bytes sent at the wrong speed are lost before pacing, logging and the frame reader,
            // and they are not acknowledged either.
            if (line_speeds_differ()) {
                return;
            }
        }
        pace_rx(static_cast<std::size_t>(n));
        handle_stream(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
        return;
    }
    if (n < 0 && errno == EAGAIN) {
        return;
    }
    // EIO: nobody holds the slave open. Look again shortly; a tool that
    // closed the port leaves nothing behind for the next one.
    pty_retry_at_ = Clock::now() + kPtyRetry;
    // The next opening of the port starts the hang-up clock afresh.
    peer_since_.reset();
    // peer_seen_ is set only by received bytes, so this runs once per tool that has sent
    // something, not at each retry while the port stays closed.
    if (peer_seen_) {
        peer_seen_ = false;
        std::lock_guard lock(mu_);
        log({{"dir", "sim"}, {"event", "port closed"}});
        reset_peer();
    }
}

void Simulator::accept_client() {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // One client is served at a time and the newest wins. The new descriptor was accepted while
    // the old one was still open, so the two numbers differ and the old poll entry cannot be
    // mistaken for the new client.
    if (client_fd_ >= 0) {
        drop_client("a new connection replaces it");
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    client_fd_ = fd;
    // Each connection begins at the CONNECT request with an empty buffer and a frame count of
    // zero, so nothing carries over from the client before.
    handshake_ = Handshake::Connect;
    handshake_buf_.clear();
    frames_from_client_ = 0;
    std::lock_guard lock(mu_);
    log({{"dir", "sim"}, {"event", "proxy connection"}});
}

// Ends the connection and clears what was timed or half-read for it. It takes mu_ itself, so each
// caller has released the lock by then. The listener stays open for another connection.
void Simulator::drop_client(const char* why) {
    close_fd(client_fd_);
    challenge_at_.reset();
    peer_since_.reset();
    std::lock_guard lock(mu_);
    log({{"dir", "sim"}, {"event", "proxy connection closed"}, {"why", why}});
    reset_peer();
}

void Simulator::read_client() {
    std::uint8_t buf[512];
    ssize_t n = ::recv(client_fd_, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    // A result of 0 is an orderly close by the other end; errors other than the two above are
    // treated the same way.
    if (n <= 0) {
        drop_client("the tool closed it");
        return;
    }
    std::span<const std::uint8_t> bytes(buf, static_cast<std::size_t>(n));
    if (handshake_ == Handshake::Established) {
        pace_rx(bytes.size());
        handle_stream(bytes);
        return;
    }
    // A request may arrive in several pieces or together with what follows it, so bytes are
    // gathered here and handle_handshake removes only what it has understood.
    handshake_buf_.insert(handshake_buf_.end(), bytes.begin(), bytes.end());
    handle_handshake();
}

// Moves the login on by at most one stage per call: CONNECT request, then Authorization line, then
// established. It is called when bytes arrive and again once the challenge is out; with an
// incomplete request or line it returns and leaves the buffer as it is.
void Simulator::handle_handshake() {
    std::string text(handshake_buf_.begin(), handshake_buf_.end());
    const Faults faults = this->faults();
    auto send_raw = [&](std::string_view reply) {
        [[maybe_unused]] auto n = ::send(client_fd_, reply.data(), reply.size(), MSG_NOSIGNAL);
    };
    if (handshake_ == Handshake::Connect) {
        auto end = text.find("\r\n\r\n");
        if (end == std::string::npos) {
            return;
        }
        std::string request = text.substr(0, end + 4);
        handshake_buf_.erase(handshake_buf_.begin(), handshake_buf_.begin() + static_cast<std::ptrdiff_t>(end + 4));
        {
            std::lock_guard lock(mu_);
            log({{"dir", "rx"}, {"event", "proxy request"}, {"text", request}});
        }
        // Only the request line is compared; headers after it are accepted whatever they say.
        if (!request.starts_with(kConnectLine)) {
            send_raw("HTTP/1.0 400 Bad Request\r\n\r\n");
            drop_client("not a CONNECT request for the bridge");
            return;
        }
        if (faults.proxy == Faults::Proxy::CloseAtConnect) {
            drop_client("fault: close at connect");
            return;
        }
        nonce_ = random_hex(16);
        handshake_ = Handshake::Authorization;
        // The challenge is not sent here but by queue_due_answers once this time has come, in the
        // same round if there is no delay. That way a slow challenge does not block the thread.
        challenge_at_ = Clock::now() + (faults.proxy == Faults::Proxy::SlowChallenge ? kSlowChallenge : 0ms);
        return;
    }
    if (handshake_ == Handshake::Authorization) {
        auto end = text.find("\r\n");
        // challenge_at_ is still set while the challenge is unsent. A line that came early waits
        // in the buffer until queue_due_answers has sent it and calls this method again.
        if (end == std::string::npos || challenge_at_) {
            return;
        }
        std::string line = text.substr(0, end + 2);
        handshake_buf_.erase(handshake_buf_.begin(), handshake_buf_.begin() + static_cast<std::ptrdiff_t>(end + 2));
        std::string why;
        bool ok = check_authorization(line, config_.auth, nonce_, &why);
        // The fault overrides even a correct answer, and the log then gives the fault as the
        // reason.
        if (faults.proxy == Faults::Proxy::RefuseLogin) {
            ok = false;
            why = "fault: refuse login";
        }
        {
            // The Authorization line itself never reaches the log.
            std::lock_guard lock(mu_);
            log({{"dir", "rx"}, {"event", "proxy authorization"}, {"accepted", ok}, {"why", why}});
        }
        // The link is cut when the answer to the challenge arrives, before any reply, whether or
        // not the answer was right.
        if (faults.proxy == Faults::Proxy::CloseAfterChallenge) {
            drop_client("fault: close after challenge");
            return;
        }
        if (!ok) {
            send_raw("HTTP/1.0 403 Forbidden\r\n\r\n");
            drop_client("login refused");
            return;
        }
        send_raw("HTTP/1.0 200 Connection established\r\n\r\n");
        handshake_ = Handshake::Established;
        // On TCP the time for hang_up_after counts from the login, not from the connection.
        peer_since_ = Clock::now();
        // Bytes read along with the line already belong to the frame stream. They must be handled
        // now, as no further read would bring them up.
        Bytes rest = std::exchange(handshake_buf_, {});
        if (!rest.empty()) {
            handle_stream(rest);
        }
    }
}

// Sleeps for as long as the line would have needed, at ten bit times per byte: 512 bytes at 115200
// baud take about 44 ms. rx_free_at_ makes back-to-back reads add up, and the max keeps idle time
// from being saved up as credit. It is called without mu_, so other threads are not held up by the
// sleep.
void Simulator::pace_rx(std::size_t n) {
    std::uint32_t baud = this->baud();
    if (baud == 0) {
        return;
    }
    auto now = Clock::now();
    auto took = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 * n / baud));
    rx_free_at_ = std::max(now, rx_free_at_) + took;
    std::this_thread::sleep_until(rx_free_at_);
}

// Without this, half a frame from one peer would run into the next peer's first bytes, and that
// peer's first frame could pass for a repeat. The caller holds mu_.
void Simulator::reset_peer() {
    reader_ = FrameReader{};
    last_frame_.reset();
}

// Holds mu_ for the whole batch, as handle_frame and handle_packet need it and do not take it. A
// frame cut off at the end of the batch stays in reader_ until more bytes come.
void Simulator::handle_stream(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mu_);
    log({{"dir", "rx"}, {"event", "bytes"}, {"hex", to_hex(bytes)}});
    reader_.feed(bytes);
    while (auto event = reader_.next()) {
        if (!event->frame) {
            log({{"dir", "rx"}, {"event", "noise"}, {"hex", to_hex(event->raw)}, {"why", event->problem}});
            continue;
        }
        handle_frame(*event->frame);
    }
}

// Acknowledges the frame before looking inside, so even one with an undecodable packet gets its
// acknowledgement. An incoming acknowledgement is only logged, which keeps the two ends from
// acknowledging each other without end.
void Simulator::handle_frame(const Frame& frame) {
    if (frame.is_ack()) {
        log({{"dir", "rx"}, {"event", "ack"}, {"seq", frame.seq}});
        return;
    }
    log({{"dir", "rx"}, {"event", "frame"}, {"seq", frame.seq}, {"hex", to_hex(frame.data)}});
    // A dropped acknowledgement does not use up a wrong_ack_seq count, as none is sent to carry
    // the wrong number.
    if (take_count(faults_.drop_acks)) {
        log({{"dir", "sim"}, {"event", "fault: ack dropped"}, {"seq", frame.seq}});
    } else {
        auto seq = frame.seq;
        if (take_count(faults_.wrong_ack_seq)) {
            // The cast wraps the number round: 255 becomes 0.
            seq = static_cast<std::uint8_t>(seq + 1);
            log({{"dir", "sim"}, {"event", "fault: ack with wrong sequence number"}, {"seq", seq}});
        }
        writes_.push_back(encode_frame(seq, {}));
    }
    // Number and data must both match the frame just before. A repeat has been acknowledged again
    // above, for a tool that missed the first acknowledgement, but its packet is not carried out
    // twice.
    bool repeated = last_frame_ && last_frame_->seq == frame.seq && last_frame_->data == frame.data;
    last_frame_ = frame;
    if (repeated) {
        log({{"dir", "rx"}, {"event", "repeated frame"}, {"seq", frame.seq}});
        return;
    }
    // Repeats have returned already, so only new frames count, and only while the fault is set.
    // flush_writes compares the same counter and closes the link.
    if (client_fd_ >= 0 && faults_.close_after_frames != 0 && ++frames_from_client_ >= faults_.close_after_frames) {
        // Closed from the sim thread once this batch is written.
        log({{"dir", "sim"}, {"event", "fault: proxy closes after frames"}});
    }
    if (master_fd_ >= 0 && faults_.pty_hang_up_after_frames != 0 &&
        ++frames_from_pty_ == faults_.pty_hang_up_after_frames) {
        // The hang-up is put off rather than done here, so the acknowledgement queued above still
        // goes out.
        hang_up_at_ = Clock::now() + kHangUpGrace;
        log({{"dir", "sim"}, {"event", "fault: pty hangs up after frames"}});
    }
    // Answers due at once follow the acknowledgement in the same batch.
    handle_packet(frame.data);
}

void Simulator::handle_packet(std::span<const std::uint8_t> data) {
    Bytes clear(data.begin(), data.end());
    // The mark is a bit in the second byte; shorter data counts as clear and is left for
    // decode_packet to judge.
    bool marked = clear.size() >= 2 && (clear[1] & kEncipheredBit);
    auto undecodable = [&](const std::string& why) {
        log({{"dir", "rx"}, {"event", "undecodable"}, {"hex", to_hex(data)}, {"why", why}});
    };
    if (marked) {
        if (!config_.key) {
            return undecodable("enciphered packet on a clear network");
        }
        auto plain = decipher_packet(*config_.key, clear);
        if (!plain) {
            return undecodable(plain.error());
        }
        clear = std::move(*plain);
    }
    auto packet = decode_packet(clear);
    if (!packet) {
        return undecodable(packet.error());
    }
    log({{"dir", "rx"}, {"event", "packet"}, {"packet", packet_entry(*packet)}, {"enciphered", marked}});
    // Recorded before the key check below, so a test also sees clear packets that an encrypted
    // network ignores. The bridge's tuning is added in step, so both lists share an index and each
    // tuning is the one in force before its packet was handled.
    received_.push_back(*packet);
    tunings_.push_back({mesh_.bridge().channel, mesh_.bridge().net_id});
    changed_.notify_all();
    // Ack and Nak are accepted in the clear even when the network has a key.
    bool needs_key = packet->kind != Kind::Ack && packet->kind != Kind::Nak;
    if (config_.key && needs_key && !marked) {
        log({{"dir", "sim"}, {"event", "clear packet ignored on an encrypted network"}});
        return;
    }
    if (packet->kind == Kind::RpcUnicast || packet->kind == Kind::RpcMulticast ||
        packet->kind == Kind::RpcDirectedMulticast) {
        // The tool's address is learnt from its latest RPC; inject_rpc sends to it.
        tool_address_ = packet->origin;
    }
    // The late fault moves the arrival time given to the mesh forward; the acknowledgement is
    // queued already and is not delayed.
    mesh_.handle(*packet, Clock::now() + faults_.late);
}

// Turns a packet into the bytes of a frame, applying the counted faults on the way. A packet that
// cannot be encoded gives an empty result, which flush_writes discards, and uses no sequence
// number. The caller holds mu_.
Bytes Simulator::frame_packet(const Packet& packet, bool encipher) {
    auto clear = encode_packet(packet);
    if (!clear) {
        log({{"dir", "sim"}, {"event", "cannot encode"}, {"why", clear.error()}});
        return {};
    }
    Bytes data = std::move(*clear);
    if (encipher && config_.key) {
        auto sealed = encipher_packet(*config_.key, data);
        if (sealed) {
            data = std::move(*sealed);
        }
    }
    // This replaces the data after enciphering and before framing, so the tool receives a
    // well-formed frame whose content it cannot decode.
    if (take_count(faults_.undecodable)) {
        data = {0x01, 0x0A};
        log({{"dir", "sim"}, {"event", "fault: undecodable packet"}});
    }
    Bytes frame = encode_frame(++tx_seq_, data);
    // Damaged last, on the finished frame, as framing works out a matching checksum for whatever
    // data it is given.
    if (take_count(faults_.bad_checksums)) {
        frame = break_checksum(std::move(frame));
        log({{"dir", "sim"}, {"event", "fault: bad checksum"}, {"seq", tx_seq_}});
    }
    return frame;
}

// Sends a due challenge directly and moves due mesh answers into writes_, at most kAnswersPerRound
// of them. Any left over are still due, so the next round's wait is cut short for them.
void Simulator::queue_due_answers() {
    auto now = Clock::now();
    if (client_fd_ >= 0 && challenge_at_ && now >= *challenge_at_) {
        challenge_at_.reset();
        std::string reply = "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Agent: vornsim\r\nWWW-Authenticate: " +
                            make_challenge(config_.auth, nonce_) + "\r\n\r\n";
        [[maybe_unused]] auto n = ::send(client_fd_, reply.data(), reply.size(), MSG_NOSIGNAL);
        {
            std::lock_guard lock(mu_);
            log({{"dir", "tx"}, {"event", "proxy challenge"}, {"text", reply}});
        }
        handle_handshake();  // an answer may be waiting already
    }
    std::lock_guard lock(mu_);
    for (auto& p : mesh_.take_due(now, kAnswersPerRound)) {
        log({{"dir", "tx"}, {"event", "packet"}, {"packet", packet_entry(p)}});
        writes_.push_back(frame_packet(p, true));
    }
    // The new rate counts at once: answers queued just above are compared with it, and paced by
    // it, when they are written in this same round.
    if (auto rate = mesh_.take_uart_rate(); rate) {
        uart_rate_ = rate;
        log({{"dir", "sim"}, {"event", "bridge UART switched"}, {"baud", *rate}});
        // A baud of 0 means no pacing, and a UART switch does not turn pacing on.
        if (baud_ != 0) {
            baud_ = *rate;
            log({{"dir", "sim"}, {"event", "line rate changed"}, {"baud", baud_}});
        }
    }
}

// Takes the whole queue under the lock and writes without it, so slow or stalled writing does not
// block callers who inject more; what they add waits for the next round.
void Simulator::flush_writes() {
    std::vector<Bytes> writes;
    bool coalesce = false;
    {
        std::lock_guard lock(mu_);
        writes.swap(writes_);
        coalesce = faults_.coalesce;
    }
    // Joins the queue into one write, so an acknowledgement and its answer can reach the tool in a
    // single read.
    if (coalesce && writes.size() > 1) {
        Bytes all;
        for (auto& w : writes) {
            all.insert(all.end(), w.begin(), w.end());
        }
        writes = {std::move(all)};
    }
    std::erase_if(writes, [](const Bytes& w) { return w.empty(); });
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (stopping_) {
            return;  // whatever is still queued
        }
        // Once a hang-up is known, later rounds drop their writes without trying and without
        // another log entry. poll_once or read_pty clears the flag when someone holds the port
        // again.
        const bool hung_up_before = pty_hung_up_;
        const Written written = hung_up_before ? Written::HungUp : write_all(std::move(writes[i]));
        if (written == Written::All) {
            continue;
        }
        if (written == Written::Stopped) {
            return;
        }
        // A peer that hung up or stopped taking bytes takes none of the rest
        // either: they are dropped at once, with one record, not each tried
        // and waited for in turn.
        if (!hung_up_before) {
            std::lock_guard lock(mu_);
            log({{"dir", "sim"},
                 {"event", written == Written::HungUp ? "peer hung up: writes dropped" : "write stalled: writes dropped"},
                 {"writes", writes.size() - i}});
        }
        if (written == Written::HungUp) {
            if (config_.transport == Transport::Pty) {
                pty_hung_up_ = true;
            } else {
                drop_client("the tool hung up");
            }
        }
        break;
    }
    // Checked after the writes, so the last frame's acknowledgement and any answers queued with it
    // go out before the close. The decision is made under the lock and acted on outside it, as
    // drop_client locks for itself.
    bool close_now = false;
    {
        std::lock_guard lock(mu_);
        close_now = client_fd_ >= 0 && faults_.close_after_frames != 0 &&
                    frames_from_client_ >= faults_.close_after_frames;
    }
    if (close_now) {
        drop_client("fault: close after frames");
    }
}

// Waits a short while for room. All here means only "try the write again", and is also given when
// the wait simply ran out; write_all keeps the limit on the total time.
Simulator::Written Simulator::wait_writable(int fd) {
    if (stopping_) {
        return Written::Stopped;
    }
    // The wake pipe ends the wait for a stop request; anything else it
    // announces is looked at by the next round of the sim thread anyway.
    pollfd p[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    ::poll(p, 2, static_cast<int>(std::chrono::milliseconds(kWriteRetry).count()));
    // A closed pseudo-terminal or connection reports a hang-up, which is
    // never room for more bytes, whatever else is set.
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        return Written::HungUp;
    }
    // Emptied so that an old wake byte does not end each later wait at once and turn the retry
    // into a busy loop.
    if (p[1].revents != 0) {
        char drain[64];
        while (::read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
    return stopping_ ? Written::Stopped : Written::All;
}

// Writes one queued item with the faults and pacing in force at its start. All is also returned
// when the bytes are dropped for unequal speeds or for want of a peer, so flush_writes goes on to
// the next item.
Simulator::Written Simulator::write_all(Bytes bytes) {
    Faults faults;
    std::uint32_t baud = 0;
    {
        std::lock_guard lock(mu_);
        faults = faults_;
        baud = baud_;
        if (line_speeds_differ()) {
            return Written::All;
        }
    }
    int fd = config_.transport == Transport::Pty ? master_fd_ : client_fd_;
    if (fd < 0 || (config_.transport == Transport::Tcp && handshake_ != Handshake::Established)) {
        std::lock_guard lock(mu_);
        log({{"dir", "sim"}, {"event", "nobody to write to"}, {"hex", to_hex(bytes)}});
        return Written::All;
    }
    // Put in front before pacing and splitting, so the noise takes line time and counts towards
    // the pieces like any other bytes.
    if (faults.garbage_bytes > 0) {
        Bytes noise;
        for (std::size_t i = 0; i < faults.garbage_bytes; ++i) {
            noise.push_back(kGarbage[i % std::size(kGarbage)]);
        }
        bytes.insert(bytes.begin(), noise.begin(), noise.end());
    }
    if (baud != 0) {
        // The bytes reach the tool once the line has carried them.
        auto took =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(10.0 * bytes.size() / baud));
        tx_free_at_ = std::max(Clock::now(), tx_free_at_) + took;
        std::this_thread::sleep_until(tx_free_at_);
    }
    // No split means one piece. With split_writes at 4, ten bytes go out as 4, 4 and 2, with a
    // split_gap after the first two pieces.
    std::size_t piece = faults.split_writes == 0 ? bytes.size() : faults.split_writes;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t n = std::min(piece, bytes.size() - at);
        if (stopping_) {
            return Written::Stopped;
        }
        {
            // Logged before the write, so that whoever has read the bytes
            // finds them in the log.
            std::lock_guard lock(mu_);
            log({{"dir", "tx"}, {"event", "bytes"}, {"hex", to_hex(std::span(bytes).subspan(at, n))}});
        }
        std::size_t done = 0;
        // Marks when the peer last began refusing bytes. Any progress clears it, so a slow reader
        // may take longer than kWriteStall in total as long as it never stops for that long.
        std::optional<Clock::time_point> full_since;
        while (done < n) {
            ssize_t w = config_.transport == Transport::Pty
                            ? ::write(fd, bytes.data() + at + done, n - done)
                            : ::send(fd, bytes.data() + at + done, n - done, MSG_NOSIGNAL);
            if (w > 0) {
                done += static_cast<std::size_t>(w);
                full_since.reset();
                continue;
            }
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w < 0 && errno == EAGAIN) {
                if (!full_since) {
                    full_since = Clock::now();
                } else if (Clock::now() - *full_since >= kWriteStall) {
                    return Written::Stalled;
                }
                if (const Written ready = wait_writable(fd); ready != Written::All) {
                    return ready;
                }
                continue;
            }
            // EIO, EPIPE, ECONNRESET: the other end is gone.
            return Written::HungUp;
        }
        at += n;
        if (at < bytes.size()) {
            std::this_thread::sleep_for(faults.split_gap);
        }
    }
    return Written::All;
}

// Adds the time, appends to the file if one is open and keeps the entry for log_entries. It does
// not lock, so each caller holds mu_. The flush lets the file be read while the simulator runs.
void Simulator::log(json entry) {
    entry["t"] = seconds_since_start();
    if (log_file_.is_open()) {
        // Text from the peer, such as a proxy request, may not be valid UTF-8, and a plain dump
        // would throw on it; the replace handler writes a substitute character instead.
        log_file_ << entry.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        log_file_.flush();
    }
    entries_.push_back(std::move(entry));
}

double Simulator::seconds_since_start() const {
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

}  // namespace vornsim
