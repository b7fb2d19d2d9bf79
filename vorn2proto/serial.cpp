#include "vorn2proto/serial.h"

// The kernel's termios2 gives any baud rate (BOTHER); it cannot share a
// translation unit with <termios.h>, so the port is driven by ioctls alone.
#include <asm/termbits.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <grp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/random.h"
#include "vorn2proto/try.h"

namespace vorn2proto::serial {
namespace {

constexpr const char* TARGET = "vorn2proto::serial";
constexpr std::chrono::milliseconds FIRST_PAUSE{5};
constexpr std::chrono::milliseconds MAX_PAUSE{50};

std::string_view io_kind_name(IoError::Kind kind) {
    static constexpr std::string_view names[] = {"WouldBlock", "TimedOut", "UnexpectedEof",
                                                 "WriteZero",  "Other",    "Interrupted"};
    return names[static_cast<size_t>(kind)];
}

std::string_view port_kind_name(PortError::Kind kind) {
    static constexpr std::string_view names[] = {"NoDevice", "InvalidInput", "Io"};
    return names[static_cast<size_t>(kind)];
}

// Packet kinds that nobody acknowledges: data-mode broadcast, mesh
// broadcast, RPC multicast and RPC directed multicast.
constexpr uint8_t UNACKNOWLEDGED_KINDS[] = {1, 6, 8, 11};

bool wants_ack(std::span<const uint8_t> data) {
    return data.size() < 2 || std::ranges::find(UNACKNOWLEDGED_KINDS, data[1] & 0x7F) == std::end(UNACKNOWLEDGED_KINDS);
}

// A one-line debug text spread over several lines, one field or element a
// line, each level indented four blanks deeper.
std::string spread_debug(std::string_view text) {
    std::string out;
    int depth = 0;
    const auto newline = [&] {
        out += '\n';
        out.append(static_cast<size_t>(4 * depth), ' ');
    };
    const auto skip_blanks = [&](size_t i) {
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
        return i;
    };
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) out += text[++i];
            else if (c == '"') quoted = false;
            continue;
        }
        switch (c) {
            case '"':
                quoted = true;
                out += c;
                break;
            case '{':
            case '(':
            case '[': {
                const size_t next = skip_blanks(i) + 1;
                if (next < text.size() && std::string_view("})]").find(text[next]) != std::string_view::npos) {
                    out += c;  // empty: stays on one line
                    break;
                }
                out += c;
                ++depth;
                newline();
                i = next - 1;
                break;
            }
            case ',':
                out += ',';
                newline();
                i = skip_blanks(i);
                break;
            case '}':
            case ')':
            case ']':
                while (!out.empty() && out.back() == ' ') out.pop_back();
                if (!out.empty() && std::string_view("{([").find(out.back()) != std::string_view::npos) {
                    out += c;
                    break;
                }
                out += ',';
                --depth;
                newline();
                out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Any first frame number serves; a kernel that gives no random byte leaves 0.
uint8_t random_byte() { return vorn2proto::random::random_u32().value_or(0) & 0xFF; }

// Waits up to the time-out for the descriptor to become ready; a signal
// does not end the wait early with an error.
std::expected<short, IoError> wait_ready(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd p{fd, events, 0};
    int n;
    while ((n = ::poll(&p, 1, static_cast<int>(timeout.count()))) < 0 && errno == EINTR) {
    }
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    if (n == 0) return std::unexpected(IoError::from_errno(ETIMEDOUT));
    return p.revents;
}

template <class F>
auto retry_eintr(F f) {
    decltype(f()) r;
    while ((r = f()) < 0 && errno == EINTR) {
    }
    return r;
}

IoError interrupted() { return IoError::custom(IoError::Kind::Interrupted, "interrupted"); }

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

std::expected<AddressList, IoError> lookup_result(int rc, addrinfo* found, int error) {
    AddressList addresses(found, ::freeaddrinfo);
    if (rc == 0) return addresses;
    if (rc == EAI_SYSTEM) return std::unexpected(IoError::from_errno(error));
    if (rc == EAI_NONAME || rc == EAI_NODATA)
        return std::unexpected(IoError::custom(IoError::Kind::Other, "could not resolve to any addresses"));
    return std::unexpected(IoError::custom(IoError::Kind::Other, ::gai_strerror(rc)));
}

int lookup(const std::string& name, const std::string& service, int flags, addrinfo** found) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    return ::getaddrinfo(name.c_str(), service.c_str(), &hints, found);
}

// A name lookup that its caller may stop waiting for. The resolver cannot be
// asked to give up, and a name server that does not answer holds it for as
// long as its time-outs add up to, so it runs on a thread of its own, which
// frees the result when nobody waits for it any more.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int rc = 0;
    int error = 0;
    addrinfo* found = nullptr;

    ~PendingLookup() {
        if (found) ::freeaddrinfo(found);
    }
};

std::expected<AddressList, IoError> resolve_unless_stopped(const std::string& name,
                                                           const std::string& service, Stop& stop) {
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, name, service] {
            addrinfo* found = nullptr;
            const int rc = lookup(name, service, 0, &found);
            const int error = errno;
            const std::lock_guard lock(pending->mutex);
            pending->rc = rc;
            pending->error = error;
            pending->found = found;
            pending->done = true;
            pending->finished.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        return std::unexpected(IoError::from_errno(e.code().value()));
    }
    std::unique_lock lock(pending->mutex);
    while (!pending->finished.wait_for(lock, STOP_SLICE, [&] { return pending->done; })) {
        lock.unlock();
        const bool stopped = stop.requested();
        lock.lock();
        if (stopped && !pending->done) return std::unexpected(interrupted());
    }
    return lookup_result(pending->rc, std::exchange(pending->found, nullptr), pending->error);
}

std::expected<AddressList, IoError> resolve(const std::string& name, const std::string& service, Stop* stop) {
    addrinfo* found = nullptr;
    // A literal address needs no resolver, and so no wait.
    int rc = lookup(name, service, AI_NUMERICHOST, &found);
    if (rc == EAI_NONAME && stop) return resolve_unless_stopped(name, service, *stop);
    if (rc == EAI_NONAME) rc = lookup(name, service, 0, &found);
    return lookup_result(rc, found, errno);
}

// Connects the socket, asking the stop while the attempt is under way: a
// blocking connect cannot be asked, and a peer whose queue of connections
// waiting to be accepted is full holds it for minutes. As long as nothing
// stops it, it waits as long as the system lets a connection attempt take.
std::expected<void, IoError> connect_socket(int fd, const addrinfo& address, Stop* stop) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
        return std::unexpected(IoError::from_errno(errno));
    if (::connect(fd, address.ai_addr, address.ai_addrlen) < 0) {
        // Interrupted, the attempt goes on all the same.
        if (errno != EINPROGRESS && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
        for (;;) {
            if (stop && stop->requested()) return std::unexpected(interrupted());
            pollfd p{fd, POLLOUT, 0};
            const int n = ::poll(&p, 1, static_cast<int>(STOP_SLICE.count()));
            if (n > 0) break;
            if (n < 0 && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
            return std::unexpected(IoError::from_errno(errno));
        if (error != 0) return std::unexpected(IoError::from_errno(error));
    }
    // The link's reads and writes wait for their time-outs.
    if (::fcntl(fd, F_SETFL, flags) < 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

// Slaves of the Unix 98 pseudo-terminals, and of the legacy BSD ones.
constexpr unsigned PTY_SLAVE_MAJOR_FIRST = 136;
constexpr unsigned PTY_SLAVE_MAJOR_LAST = 143;
constexpr unsigned BSD_PTY_SLAVE_MAJOR = 3;

bool is_pseudo_terminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) < 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return (m >= PTY_SLAVE_MAJOR_FIRST && m <= PTY_SLAVE_MAJOR_LAST) || m == BSD_PTY_SLAVE_MAJOR;
}

std::expected<void, PortError> port_ioctl_result(int r) {
    if (r < 0) return std::unexpected(PortError::from_errno(errno));
    return {};
}

bool process_has_group(gid_t gid) {
    if (::getegid() == gid) return true;
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return n > 0 && std::ranges::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

std::string group_name(gid_t gid) {
    group entry{};
    group* found = nullptr;
    std::vector<char> strings(16384);
    if (::getgrgid_r(gid, &entry, strings.data(), strings.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

// Serial ports are usually read and written by their group (dialout on
// Debian), which a user joins once. The advice is left out where it would
// not help: for a port that its group cannot read and write, and for a user
// already in the group.
std::string group_advice(const std::string& path) {
    struct stat st {};
    constexpr mode_t GROUP_READ_WRITE = S_IRGRP | S_IWGRP;
    if (::stat(path.c_str(), &st) < 0 || (st.st_mode & GROUP_READ_WRITE) != GROUP_READ_WRITE ||
        process_has_group(st.st_gid))
        return {};
    const std::string name = group_name(st.st_gid);
    return fmt::format("; the user must be in the port's group {} (sudo adduser $USER {}, then log in again)",
                       name, name);
}

}  // namespace

// ---- errors ----

IoError IoError::from_errno(int code) {
    Kind kind = Kind::Other;
    if (code == EAGAIN || code == EWOULDBLOCK) kind = Kind::WouldBlock;
    if (code == ETIMEDOUT) kind = Kind::TimedOut;
    return IoError(kind, code, std::strerror(code));
}

IoError IoError::custom(Kind kind, std::string text) { return IoError(kind, 0, std::move(text)); }

bool IoError::is_hangup() const {
    return kind_ == Kind::UnexpectedEof || code_ == EIO || code_ == ENXIO || code_ == ENODEV || code_ == ECONNRESET;
}

std::string IoError::message() const {
    return code_ ? fmt::format("{} (os error {})", text_, code_) : text_;
}

std::string IoError::debug() const {
    if (code_) return fmt::format("Os {{ code: {}, kind: {}, message: \"{}\" }}", code_, io_kind_name(kind_), text_);
    return fmt::format("Custom {{ kind: {}, error: \"{}\" }}", io_kind_name(kind_), text_);
}

PortError PortError::in_use(const std::string& path) {
    return PortError(Kind::NoDevice, EWOULDBLOCK, fmt::format("{} is in use by another process", path));
}

PortError PortError::opening(const std::string& path, int code) {
    PortError e = from_errno(code);
    e.description_ = fmt::format("{}: {}", path, e.description_);
    if (code == EACCES || code == EPERM) e.description_ += group_advice(path);
    return e;
}

PortError PortError::from_errno(int code) {
    Kind kind = Kind::Io;
    if (code == ENOENT || code == ENODEV || code == ENXIO) kind = Kind::NoDevice;
    if (code == EINVAL) kind = Kind::InvalidInput;
    return PortError(kind, code, std::strerror(code));
}

std::string PortError::debug() const {
    return fmt::format("Error {{ description: \"{}\", kind: {} }}", description_, port_kind_name(kind_));
}

std::string Error::message() const {
    struct Visitor {
        std::string operator()(const Io&) const { return "io error"; }
        std::string operator()(const TxFailed&) const { return "failed to Tx (no ack?)"; }
        std::string operator()(const SerialPortError&) const { return "serialport error"; }
    };
    return std::visit(Visitor{}, value_);
}

std::vector<std::string> Error::causes() const {
    struct Visitor {
        std::vector<std::string> operator()(const Io& e) const { return {e.source.message()}; }
        std::vector<std::string> operator()(const TxFailed&) const { return {}; }
        std::vector<std::string> operator()(const SerialPortError& e) const { return {e.source.message()}; }
    };
    return std::visit(Visitor{}, value_);
}

std::string Error::debug() const {
    struct Visitor {
        std::string operator()(const Io& e) const { return fmt::format("Io {{ source: {} }}", e.source.debug()); }
        std::string operator()(const TxFailed&) const { return "TxFailed"; }
        std::string operator()(const SerialPortError& e) const {
            return fmt::format("SerialPortError {{ source: {} }}", e.source.debug());
        }
    };
    return std::visit(Visitor{}, value_);
}

// ---- serial port ----

std::expected<std::unique_ptr<SerialPortLink>, PortError> SerialPortLink::open(const std::string& path, uint32_t baud,
                                                                               std::chrono::milliseconds timeout) {
    const int fd = retry_eintr([&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) return std::unexpected(PortError::opening(path, errno));
    // Every failure from here on names the port as well.
    const auto failed = [&](int code) { return std::unexpected(PortError::opening(path, code)); };
    const auto refuse = [fd](PortError e) {
        ::close(fd);
        return std::unexpected(std::move(e));
    };
    // The kernel drops the lock with the process, however it ends. A port
    // that cannot be locked at all is used without the lock.
    if (retry_eintr([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) < 0) {
        if (errno == EWOULDBLOCK) return refuse(PortError::in_use(path));
        LOG_DEBUG(TARGET, "Cannot lock {}: {}", path, std::strerror(errno));
    }
    // A pseudo-terminal keeps exclusive mode for as long as its other end is
    // open, after a killed command too; a real port drops it at its last close.
    const bool exclusive = !is_pseudo_terminal(fd);
    if (exclusive && ::ioctl(fd, TIOCEXCL) < 0) return refuse(PortError::opening(path, errno));
    // From here on the destructor clears exclusive mode and closes the port.
    std::unique_ptr<SerialPortLink> link(new SerialPortLink(fd, path, timeout, exclusive));

    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) < 0) return failed(errno);
    tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    tio.c_oflag &= ~tcflag_t(OPOST);
    tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::ioctl(fd, TCSETS2, &tio) < 0) return failed(errno);
    if (auto set = link->apply_baud_rate(baud); !set) return failed(set.error().code());

    // A pseudo-terminal has no modem lines; a real port raises DTR here.
    const int dtr = TIOCM_DTR;
    if (::ioctl(fd, TIOCMBIS, &dtr) < 0 && errno != ENOTTY && errno != EINVAL) return failed(errno);
    return link;
}

SerialPortLink::~SerialPortLink() {
    // Exclusive mode outlives the descriptor while another one is open: clear
    // it so that the port can be opened again by users other than root.
    if (exclusive_) ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
}

std::expected<void, PortError> SerialPortLink::apply_baud_rate(uint32_t baud) {
    termios2 tio{};
    TRY(port_ioctl_result(::ioctl(fd_, TCGETS2, &tio)));
    tio.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = baud;
    tio.c_ospeed = baud;
    return port_ioctl_result(::ioctl(fd_, TCSETS2, &tio));
}

std::expected<size_t, IoError> SerialPortLink::read(std::span<uint8_t> buf) {
    auto r = read_waiting(buf);
    // A device that has gone away fails at once, every time.
    if (!r && !r.error().is_timeout()) system_clock().sleep(timeout_);
    return r;
}

std::expected<size_t, IoError> SerialPortLink::read_ready(std::span<uint8_t> buf) {
    // The port is non-blocking and reads no minimum: nothing there is 0 bytes.
    const ssize_t n = retry_eintr([&] { return ::read(fd_, buf.data(), buf.size()); });
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<size_t>(n);
}

std::expected<size_t, IoError> SerialPortLink::read_waiting(std::span<uint8_t> buf) {
    const short revents = TRY(wait_ready(fd_, POLLIN, timeout_));
    const ssize_t n = retry_eintr([&] { return ::read(fd_, buf.data(), buf.size()); });
    // A device that has gone away answers every read at once. The read
    // waits out its time-out all the same, so that a caller that polls until
    // a time-out of its own is paced as by a quiet line instead of spinning.
    const bool gone =
        (n < 0 && errno == EIO) || (n == 0 && !buf.empty() && (revents & (POLLHUP | POLLERR | POLLNVAL)));
    if (gone) {
        const int error = errno;
        ::poll(nullptr, 0, static_cast<int>(timeout_.count()));
        errno = error;
    }
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    if (gone) return std::unexpected(IoError::custom(IoError::Kind::UnexpectedEof, "device disconnected"));
    return static_cast<size_t>(n);
}

std::expected<size_t, IoError> SerialPortLink::write(std::span<const uint8_t> data) {
    const auto attempt = [&] { return retry_eintr([&] { return ::write(fd_, data.data(), data.size()); }); };
    ssize_t n = attempt();
    // Only a full output buffer is waited for.
    if (n < 0 && errno == EAGAIN) {
        TRY(wait_ready(fd_, POLLOUT, timeout_));
        n = attempt();
    }
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<size_t>(n);
}

std::expected<void, IoError> SerialPortLink::flush() {
    if (retry_eintr([&] { return ::ioctl(fd_, TCSBRK, 1); }) < 0) return std::unexpected(IoError::from_errno(errno));
    return {};
}

std::expected<void, IoError> SerialPortLink::set_baud_rate(uint32_t baud) {
    LOG_DEBUG(TARGET, "Setting baud rate to {}", baud);
    if (auto r = apply_baud_rate(baud); !r) return std::unexpected(IoError::custom(IoError::Kind::Other, r.error().message()));
    return {};
}

std::expected<uint32_t, PortError> SerialPortLink::baud_rate() const {
    termios2 tio{};
    TRY(port_ioctl_result(::ioctl(fd_, TCGETS2, &tio)));
    return tio.c_ospeed;
}

std::expected<void, PortError> SerialPortLink::set_dtr(bool level) {
    const int dtr = TIOCM_DTR;
    return port_ioctl_result(::ioctl(fd_, level ? TIOCMBIS : TIOCMBIC, &dtr));
}

std::expected<void, PortError> SerialPortLink::discard_buffers() {
    return port_ioctl_result(::ioctl(fd_, TCFLSH, TCIOFLUSH));
}

// ---- TCP ----

std::expected<std::unique_ptr<TcpLink>, IoError> TcpLink::connect(std::string_view host, uint16_t port,
                                                                  Clock& clock,
                                                                  std::chrono::milliseconds timeout,
                                                                  Stop* stop) {
    std::string name(host);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    const AddressList addrs = TRY(resolve(name, std::to_string(port), stop));

    std::optional<IoError> last_error;
    for (const addrinfo* a = addrs.get(); a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            last_error = IoError::from_errno(errno);
            continue;
        }
        auto link = std::make_unique<TcpLink>(fd, clock, timeout);
        if (auto connected = connect_socket(fd, *a, stop); !connected) {
            if (connected.error().kind() == IoError::Kind::Interrupted)
                return std::unexpected(connected.error());
            last_error = connected.error();
            continue;
        }
        const int one = 1;
        const timeval tv{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
        if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) < 0 ||
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) < 0 ||
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) < 0)
            return std::unexpected(IoError::from_errno(errno));
        return link;
    }
    if (last_error) return std::unexpected(*last_error);
    return std::unexpected(IoError::custom(IoError::Kind::Other, "could not resolve to any addresses"));
}

TcpLink::~TcpLink() { ::close(fd_); }

std::expected<size_t, IoError> TcpLink::receive(std::span<uint8_t> buf, int flags) {
    const ssize_t n = retry_eintr([&] { return ::recv(fd_, buf.data(), buf.size(), flags); });
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    if (n == 0 && !buf.empty())
        return std::unexpected(IoError::custom(IoError::Kind::UnexpectedEof, "connection closed"));
    return static_cast<size_t>(n);
}

std::expected<size_t, IoError> TcpLink::read(std::span<uint8_t> buf) {
    auto r = receive(buf, 0);
    // A closed or broken connection fails at once, every time.
    if (!r && !r.error().is_timeout()) clock_.sleep(read_timeout_);
    return r;
}

std::expected<size_t, IoError> TcpLink::read_ready(std::span<uint8_t> buf) {
    return receive(buf, MSG_DONTWAIT);
}

std::expected<size_t, IoError> TcpLink::write(std::span<const uint8_t> data) {
    const ssize_t n = retry_eintr([&] { return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL); });
    if (n < 0) return std::unexpected(IoError::from_errno(errno));
    return static_cast<size_t>(n);
}

// ---- framed link ----

PacketSerialLink::PacketSerialLink(std::unique_ptr<ReadWrite> ser, std::string name, bool expect_ack, Clock& clock)
    : name_(std::move(name)),
      seq_(random_byte()),
      serbuf_(SERBUF_SIZE, 0),
      expect_ack_(expect_ack),
      ser_(std::move(ser)),
      clock_(clock) {
    buf_.reserve(SERBUF_SIZE);
}

std::expected<size_t, Error> PacketSerialLink::read_to_buf() { return read_into_buf(false); }

std::expected<size_t, Error> PacketSerialLink::read_into_buf(bool without_waiting) {
    auto r = without_waiting ? ser_->read_ready(serbuf_) : ser_->read(serbuf_);
    if (!r) {
        if (r.error().is_timeout()) return 0;
        // The frames already here go out first; the next waiting read
        // reports the failure.
        if (without_waiting) return 0;
        return std::unexpected(Error(Error::Io{std::move(r).error()}));
    }
    const auto got = std::span<const uint8_t>(serbuf_).first(*r);
    LOG_DEBUG(TARGET, "Rx: \"{}\"", log::hex_unless_sensitive(got));
    buf_.insert(buf_.end(), got.begin(), got.end());
    trim_buf();
    return *r;
}

void PacketSerialLink::trim_buf() {
    if (buf_.size() > MAX_BUFFERED) {
        const size_t excess = buf_.size() - MAX_BUFFERED;
        LOG_DEBUG(TARGET, "Over {} bytes received and not taken, dropping the oldest {}", MAX_BUFFERED,
                  excess);
        buf_.erase(buf_.begin(), buf_.begin() + static_cast<ptrdiff_t>(excess));
    }
    // The parser skips everything before a frame start, so such bytes (stray
    // frame ends among them) can never become part of a frame.
    const auto start = std::ranges::find(buf_, packet_serial::START);
    if (start == buf_.begin()) return;
    LOG_TRACE(TARGET, "Dropping {} bytes outside any frame", start - buf_.begin());
    buf_.erase(buf_.begin(), start);
}

bool PacketSerialLink::holds_chunk() const {
    return std::ranges::find(buf_, packet_serial::END) != buf_.end();
}

std::optional<std::vector<uint8_t>> PacketSerialLink::take_chunk() {
    const auto end = std::ranges::find(buf_, packet_serial::END);
    if (end == buf_.end()) return std::nullopt;
    std::vector<uint8_t> chunk(buf_.begin(), end + 1);
    buf_.erase(buf_.begin(), end + 1);
    trim_buf();
    return chunk;
}

std::expected<size_t, IoError> PacketSerialLink::write_all(std::span<const uint8_t> bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const size_t n = TRY(ser_->write(bytes.subspan(written)));
        if (n == 0) return std::unexpected(IoError::custom(IoError::Kind::WriteZero, "failed to write whole frame"));
        written += n;
    }
    return written;
}

std::expected<void, Error> PacketSerialLink::write_frame(std::span<const uint8_t> frame) {
    auto written = write_all(frame);
    if (!written) {
        // With acknowledgements a lost frame is simply sent again; without
        // them a frame that is not out whole is lost, so say so.
        const auto& e = written.error();
        if (expect_ack_ && (e.is_timeout() || e.kind() == IoError::Kind::WriteZero)) {
            LOG_TRACE(TARGET, "Write timed out: {}", e.debug());
            return {};
        }
        return std::unexpected(Error(Error::Io{std::move(written).error()}));
    }
    LOG_TRACE(TARGET, "Wrote {} bytes", *written);
    return {};
}

std::expected<void, Error> PacketSerialLink::flush_frame() {
    if (auto r = ser_->flush(); !r) {
        if (r.error().is_timeout()) return {};
        return std::unexpected(Error(Error::Io{std::move(r).error()}));
    }
    LOG_TRACE(TARGET, "Flushed");
    return {};
}

bool PacketSerialLink::is_awaited_ack(const std::vector<uint8_t>& chunk) {
    LOG_TRACE(TARGET, "Found a chunk: {}",
              log::sensitive() ? std::string(log::redacted) : packet_serial::decimal_list(chunk));
    const auto frame = packet_serial::packet_serial_parse_next(chunk).first;
    if (!frame) {
        LOG_ERROR(TARGET, "No packet found in: {}",
                  log::sensitive() ? std::string(log::redacted) : packet_serial::decimal_list_multiline(chunk));
        return false;
    }
    if (frame->data.empty() && frame->seq == seq_) {
        LOG_TRACE(TARGET, "ACK({})", frame->seq);
        return true;
    }
    LOG_TRACE(TARGET, "Got a packet we weren't looking for: {}",
              log::sensitive() ? std::string(log::redacted) : frame->debug());
    return false;
}

std::expected<void, Error> PacketSerialLink::psp_tx(std::span<const uint8_t> data) {
    ++seq_;
    const auto start = clock_.now();
    auto pause = FIRST_PAUSE;
    const auto frame = packet_serial::packet_serial_encode(seq_, data);
    for (int attempt = 1;; ++attempt) {
        LOG_DEBUG(TARGET, "Writing: \"{}\"", log::hex_unless_sensitive(frame));
        TRY(write_frame(frame));
        TRY(flush_frame());
        if (!expect_ack_) return {};

        for (int read = 0; read < READS_PER_ATTEMPT; ++read) {
            TRY(read_to_buf());
            while (const auto chunk = take_chunk()) {
                if (!is_awaited_ack(*chunk)) continue;
                LOG_DEBUG(TARGET, "Tx of {} took {} attempts and {} ms", seq_, attempt,
                          std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - start).count());
                return {};
            }
        }
        // Once the command is told to stop, the attempt under way is the last.
        const bool go_on = sleep_unless_stopped(clock_, stop_, pause);
        pause = std::min(2 * pause, MAX_PAUSE);
        if (!go_on || attempt >= TX_ATTEMPTS) return std::unexpected(Error(Error::TxFailed{}));
    }
}

void PacketSerialLink::send_ack(uint8_t seq) {
    const auto ack = packet_serial::packet_serial_encode(seq, {});
    const auto written = write_all(ack);
    if (written) {
        LOG_DEBUG(TARGET, "Ack {} Wrote {} bytes", seq, *written);
    } else if (written.error().is_timeout()) {
        LOG_DEBUG(TARGET, "Ack {} reply timed out?", seq);
    } else {
        LOG_ERROR(TARGET, "sending ack reply {}", written.error().debug());
    }
}

std::expected<std::optional<vorn2::Packet>, Error> PacketSerialLink::next_vorn_packet(
    const std::optional<aes_crypto::VornAesCrypto>& cipher) {
    // A frame already waiting goes out without waiting for more bytes.
    TRY(read_into_buf(holds_chunk()));
    const auto chunk = take_chunk();
    if (!chunk) return std::nullopt;
    LOG_TRACE(TARGET, "Found a chunk: \"{}\"", log::hex_unless_sensitive(*chunk));

    const auto frame = packet_serial::packet_serial_parse_next(*chunk).first;
    if (!frame) return std::nullopt;
    if (frame->data.empty()) {
        LOG_TRACE(TARGET, "ACK({})", frame->seq);
        return std::nullopt;
    }
    // Acknowledged before decoding, so that the bridge stops repeating even
    // a packet that cannot be decoded.
    if (wants_ack(frame->data)) send_ack(frame->seq);

    auto packet = vorn2::Packet::from_bytes(frame->data, cipher ? &*cipher : nullptr);
    if (!packet) {
        LOG_ERROR(TARGET, "Error Parsing VORN2 Packet: {}", spread_debug(packet.error().debug()));
        return std::nullopt;
    }
    LOG_TRACE(TARGET, "Packet Rx: {}", log::sensitive() ? std::string(log::redacted) : packet->debug());
    return std::move(*packet);
}

std::string PacketSerialLink::debug() const {
    return fmt::format("PacketSerialLink {{ name: \"{}\", seq: {}, buf: {}, serbuf: {}, expect_ack: {} }}", name_, seq_,
                       packet_serial::decimal_list(buf_), packet_serial::decimal_list(serbuf_), expect_ack_);
}

}  // namespace vorn2proto::serial
