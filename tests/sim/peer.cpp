/*
 * Plays the tool's side of a link, over a pty or a loopback TCP socket, and builds the packets to
 * send on it. Input enters through fill, which gives the same bytes to a frame reader and to a
 * text buffer, because the plain-text handshake and the binary frames share one stream. next_event
 * and next_frame draw on the reader, read_reply and login on the text. On TCP the handshake
 * replies have to be read before frames, since read_reply restarts the reader just after the blank
 * line.
 */
#include "sim/peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace vornsim {

namespace {

using Ms = std::chrono::milliseconds;

Ms remaining(std::chrono::steady_clock::time_point deadline) {
    // The clamp matters because poll takes a negative timeout as "wait forever". The cast
    // truncates, so with 0.4 ms left this already gives 0 and the callers treat the deadline as
    // reached.
    return std::max(Ms(0), std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now()));
}

}  // namespace

std::expected<Peer, std::string> Peer::open_pty(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(fmt::format("open {}: {}", path, std::strerror(errno)));
    }
    // Raw mode stops the terminal layer from echoing, translating line ends or acting on control
    // bytes, which would corrupt binary frames.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    return Peer(fd, false);
}

std::expected<Peer, std::string> Peer::connect_tcp(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // Taken before close, which may overwrite errno.
        std::string why = std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return std::unexpected("connect: " + why);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The socket turns non-blocking only after connect has finished, so connect never returns half
    // done. The reply to this request stays unread for read_reply or login.
    Peer peer(fd, true);
    peer.write_text("CONNECT localhost:48625 HTTP/1.0\r\nHost: localhost\r\nUser-Agent: VORN Connect (000010)\r\n\r\n");
    return peer;
}

// Leaves -1 in the source so that its destructor does not close the descriptor now owned here.
Peer::Peer(Peer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      socket_(other.socket_),
      eof_(other.eof_),
      reader_(std::move(other.reader_)),
      text_(std::move(other.text_)) {}

Peer::~Peer() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool Peer::write(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed socket into an error return instead of a SIGPIPE
        // that would end the test process.
        ssize_t n = socket_ ? ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                            : ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else {
            return false;
        }
    }
    return true;
}

bool Peer::fill(Ms timeout) {
    if (eof_) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        return false;
    }
    std::uint8_t buf[512];
    ssize_t n = socket_ ? ::recv(fd_, buf, sizeof buf, 0) : ::read(fd_, buf, sizeof buf);
    if (n <= 0) {
        // A timeout or EAGAIN leaves the link open; end of stream or another error marks it closed
        // for good. errno is read only when n is negative, as it means nothing after a return of
        // 0.
        eof_ = n == 0 || errno != EAGAIN;
        return false;
    }
    std::span<const std::uint8_t> got(buf, static_cast<std::size_t>(n));
    reader_.feed(got);
    text_.insert(text_.end(), got.begin(), got.end());
    return true;
}

std::optional<FrameEvent> Peer::next_event(Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered events come first, so they are still delivered after end of stream or with a
        // timeout of 0.
        if (auto event = reader_.next()) {
            return event;
        }
        if (remaining(deadline) == Ms(0) || (!fill(remaining(deadline)) && (eof_ || remaining(deadline) == Ms(0)))) {
            return std::nullopt;
        }
    }
}

std::optional<Frame> Peer::next_frame(Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // One deadline covers the whole loop, so events without a frame cannot prolong the wait.
    while (auto event = next_event(remaining(deadline))) {
        if (event->frame) {
            return event->frame;
        }
    }
    return std::nullopt;
}

std::string Peer::read_reply(Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        std::string text(text_.begin(), text_.end());
        auto end = text.find("\r\n\r\n");
        if (end != std::string::npos) {
            // Bytes behind the blank line may be frames from the same read. The reader has already
            // been fed the text, so it starts afresh with only the rest: for "A\r\n\r\nXY", end is
            // 1, five bytes go and "XY" is fed again.
            text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end + 4));
            reader_ = FrameReader{};
            reader_.feed(text_);
            return text.substr(0, end + 4);
        }
        if (remaining(deadline) == Ms(0) || (!fill(remaining(deadline)) && eof_)) {
            // On timeout or end of stream the caller gets the partial text, and the next call
            // starts empty.
            text_.clear();
            return text;
        }
    }
}

bool Peer::closed(Ms timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!eof_ && remaining(deadline) > Ms(0)) {
        // The result is ignored because false can also mean a timeout; only eof_ decides. Bytes
        // that arrive meanwhile stay buffered.
        fill(remaining(deadline));
    }
    return eof_;
}

std::string Peer::login(const std::string& user, const std::string& password, Ms timeout) {
    std::string challenge = read_reply(timeout);
    // The third line holds the challenge.
    std::size_t at = 0;
    for (int line = 0; line < 2 && at != std::string::npos; ++line) {
        at = challenge.find("\r\n", at);
        at = at == std::string::npos ? at : at + 2;
    }
    if (at == std::string::npos) {
        return challenge;
    }
    std::string third = challenge.substr(at, challenge.find("\r\n", at) - at);
    constexpr std::string_view kHeader = "WWW-Authenticate: Digest ";
    // The prefix is skipped by length, and min keeps substr from throwing on a shorter line.
    auto p = parse_digest_params(std::string_view(third).substr(std::min(third.size(), kHeader.size())));
    std::string algorithm = p.contains("algorithm") ? p["algorithm"] : "MD5";
    std::string cnonce = "0123456789abcdef0123456789abcdef";
    std::string ha1 = digest_hex(algorithm, user + ":" + p["realm"] + ":" + password);
    if (algorithm.ends_with("-sess")) {
        ha1 = digest_hex(algorithm, ha1 + ":" + p["nonce"] + ":" + cnonce);
    }
    // The "/" here must match the uri sent in the answer, or the digests differ.
    std::string ha2 = digest_hex(algorithm, "CONNECT:/");
    bool qop = p.contains("qop");
    std::string response = qop ? digest_hex(algorithm, ha1 + ":" + p["nonce"] + ":00000001:" + cnonce + ":auth:" + ha2)
                               : digest_hex(algorithm, ha1 + ":" + p["nonce"] + ":" + ha2);
    std::string answer = fmt::format("Authorization: Digest username=\"{}\", realm=\"{}\", nonce=\"{}\", uri=\"/\"",
                                     user, p["realm"], p["nonce"]);
    if (qop) {
        answer += fmt::format(", qop=auth, nc=00000001, cnonce=\"{}\"", cnonce);
    }
    answer += fmt::format(", response=\"{}\"", response);
    if (p.contains("opaque")) {
        answer += fmt::format(", opaque=\"{}\"", p["opaque"]);
    }
    answer += fmt::format(", algorithm={}\r\n", algorithm);
    write_text(answer);
    return read_reply(timeout);
}

Packet bridge_call(std::uint8_t seq, std::vector<Value> args) {
    Packet p;
    p.kind = Kind::RpcMulticast;
    p.group = 1;
    // With a time-to-live of 1 the multicast reaches the bridge only.
    p.ttl = 1;
    p.prev = kToolAddress;
    p.origin = kToolAddress;
    p.seq = seq;
    p.args = std::move(args);
    return p;
}

Packet node_call(std::uint8_t seq, const Address& node, std::vector<Value> args, std::uint8_t ttl) {
    Packet p;
    p.kind = Kind::RpcDirectedMulticast;
    p.group = 1;
    p.ttl = ttl;
    p.orig_ttl = ttl;
    p.delay = 50;
    p.prev = kToolAddress;
    p.origin = kToolAddress;
    p.seq = seq;
    p.targets = {{0x5C, 0xE8, 0xC8}, node};
    p.args = std::move(args);
    return p;
}

}  // namespace vornsim
