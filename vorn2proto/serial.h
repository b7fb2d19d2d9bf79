// The links that carry frames to the bridge node. Byte links (ReadWrite) move
// raw bytes over a serial port or a TCP socket through the proxy; the framed
// link (PacketSerialLink) numbers and sends frames, waits for the bridge's
// acknowledgement where the link has them, keeps the received bytes, takes
// complete frames out of them and acknowledges the ones that ask for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorn2proto/aes_crypto.h"
#include "vorn2proto/clock.h"
#include "vorn2proto/vorn2.h"

namespace vorn2proto::serial {

// An I/O error of a byte link.
class IoError {
public:
    enum class Kind : uint8_t {
        WouldBlock,     // a socket time-out
        TimedOut,       // a serial-port time-out
        UnexpectedEof,  // the peer closed the connection
        WriteZero,      // a write that could not go on
        Other,
        Interrupted,    // the command was told to stop before the operation ended
    };

    // From a system error number (EAGAIN and ETIMEDOUT give the time-out kinds).
    static IoError from_errno(int code);
    static IoError custom(Kind kind, std::string text);

    Kind kind() const { return kind_; }
    int code() const { return code_; }  // the system error number, 0 for none
    // A read or write that found nothing to do within the link's time-out.
    bool is_timeout() const { return kind_ == Kind::WouldBlock || kind_ == Kind::TimedOut; }
    // The other end is gone for good: a serial device that hung up or went
    // away (EIO, ENXIO, ENODEV, or the end of its input), or a TCP peer that
    // closed or reset the connection. Every later read fails the same way.
    bool is_hangup() const;

    std::string message() const;
    std::vector<std::string> causes() const { return {}; }
    // Os { code: 111, kind: Other, message: "Connection refused" }
    // Custom { kind: UnexpectedEof, error: "connection closed" }
    std::string debug() const;

private:
    IoError(Kind kind, int code, std::string text) : kind_(kind), code_(code), text_(std::move(text)) {}
    Kind kind_;
    int code_;
    std::string text_;
};

// An error of the serial port itself: opening, configuring, modem lines.
class PortError {
public:
    enum class Kind : uint8_t { NoDevice, InvalidInput, Io };

    static PortError from_errno(int code);
    // The port at PATH could not be opened or set up: the description names
    // the port and, when the user lacks the rights to it, the group to join.
    static PortError opening(const std::string& path, int code);
    // The port is locked by another process (or another link of this one).
    static PortError in_use(const std::string& path);

    Kind kind() const { return kind_; }
    int code() const { return code_; }

    std::string message() const { return description_; }
    std::vector<std::string> causes() const { return {}; }
    // Error { description: "No such file or directory", kind: NoDevice }
    std::string debug() const;

private:
    PortError(Kind kind, int code, std::string description)
        : kind_(kind), code_(code), description_(std::move(description)) {}
    Kind kind_;
    int code_;
    std::string description_;
};

// The error of the links.
class Error {
public:
    struct Io {
        IoError source;
    };
    struct TxFailed {};
    struct SerialPortError {
        PortError source;
    };
    using Variant = std::variant<Io, TxFailed, SerialPortError>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose

    const Variant& value() const { return value_; }
    // The I/O error for Io, else none.
    const IoError* io() const { return std::get_if<Io>(&value_) ? &std::get<Io>(value_).source : nullptr; }
    bool is_tx_failed() const { return std::holds_alternative<TxFailed>(value_); }
    // An I/O error that is a hang-up of the byte link.
    bool is_hangup() const { return io() && io()->is_hangup(); }

    std::string message() const;  // "io error", "failed to Tx (no ack?)", "serialport error"
    std::vector<std::string> causes() const;
    std::string debug() const;

private:
    Variant value_;
};

// The byte-link interface.
class ReadWrite {
public:
    virtual ~ReadWrite() = default;
    // Fills some of the buffer; a link with nothing to give within its
    // time-out fails with a time-out kind. A link that fails for any other
    // reason takes as long as a time-out to say so, so that a caller that
    // polls in a loop is paced the same either way.
    virtual std::expected<size_t, IoError> read(std::span<uint8_t> buf) = 0;
    // The same without waiting: what has already arrived, which may be
    // nothing (0 bytes, or a time-out kind).
    virtual std::expected<size_t, IoError> read_ready(std::span<uint8_t> buf) { return read(buf); }
    // Writes some of the bytes (possibly fewer than given).
    virtual std::expected<size_t, IoError> write(std::span<const uint8_t> data) = 0;
    virtual std::expected<void, IoError> flush() = 0;
    virtual std::expected<void, IoError> set_baud_rate(uint32_t baud) = 0;
};

// An open serial port: raw 8N1, no flow control, DTR raised, modem status
// lines ignored, held for exclusive use until the link is dropped: locked
// against every other link, and (unless it is a pseudo-terminal, where the
// mode would outlive a killed process) in the terminal's exclusive mode.
class SerialPortLink final : public ReadWrite {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{10};

    // Any speed in baud, standard or not.
    static std::expected<std::unique_ptr<SerialPortLink>, PortError> open(
        const std::string& path, uint32_t baud, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    ~SerialPortLink() override;
    SerialPortLink(const SerialPortLink&) = delete;
    SerialPortLink& operator=(const SerialPortLink&) = delete;

    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override;
    std::expected<size_t, IoError> read_ready(std::span<uint8_t> buf) override;
    std::expected<size_t, IoError> write(std::span<const uint8_t> data) override;
    // Waits until every written byte has left the port.
    std::expected<void, IoError> flush() override;
    std::expected<void, IoError> set_baud_rate(uint32_t baud) override;

    // The speed the port is set to.
    std::expected<uint32_t, PortError> baud_rate() const;
    std::expected<void, PortError> set_dtr(bool level);
    // Drops what is waiting in the input and output buffers.
    std::expected<void, PortError> discard_buffers();

    const std::string& path() const { return path_; }

private:
  SerialPortLink(int fd, std::string path, std::chrono::milliseconds timeout, bool exclusive)
      : fd_(fd), path_(std::move(path)), timeout_(timeout), exclusive_(exclusive) {}
  std::expected<void, PortError> apply_baud_rate(uint32_t baud);
  std::expected<size_t, IoError> read_waiting(std::span<uint8_t> buf);

  int fd_;
  std::string path_;
  std::chrono::milliseconds timeout_;
  bool exclusive_;  // in the terminal's exclusive mode
};

// A connected TCP socket to the proxy. A peer that has closed the connection
// makes every read fail with "connection closed" (after the read time-out).
class TcpLink final : public ReadWrite {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{100};

    // Connects to host and port (a literal IPv4 address, an IPv6 address with
    // or without brackets, or a name whose addresses are tried in the
    // resolver's order) and sets no-delay and the send and receive time-outs.
    // The name lookup and each connection attempt wait as long as the system
    // lets them, unless the stop is requested: then they end at once with
    // the error of kind Interrupted.
    static std::expected<std::unique_ptr<TcpLink>, IoError> connect(
        std::string_view host, uint16_t port, Clock& clock = system_clock(),
        std::chrono::milliseconds timeout = DEFAULT_TIMEOUT, Stop* stop = nullptr);
    // Takes over a connected socket whose receive time-out is `read_timeout`.
    explicit TcpLink(int fd, Clock& clock = system_clock(), std::chrono::milliseconds read_timeout = DEFAULT_TIMEOUT)
        : fd_(fd), clock_(clock), read_timeout_(read_timeout) {}
    ~TcpLink() override;
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override;
    std::expected<size_t, IoError> read_ready(std::span<uint8_t> buf) override;
    std::expected<size_t, IoError> write(std::span<const uint8_t> data) override;
    std::expected<void, IoError> flush() override { return {}; }
    std::expected<void, IoError> set_baud_rate(uint32_t) override { return {}; }

private:
  std::expected<size_t, IoError> receive(std::span<uint8_t> buf, int flags);

  int fd_;
  Clock& clock_;
  std::chrono::milliseconds read_timeout_;
};

// The framed link to the bridge over one byte link, which it owns.
class PacketSerialLink {
public:
    static constexpr size_t SERBUF_SIZE = 256;
    // Received bytes kept at most, complete frames included; beyond it the
    // oldest are dropped.
    static constexpr size_t MAX_BUFFERED = 4096;
    static constexpr int TX_ATTEMPTS = 20;
    static constexpr int READS_PER_ATTEMPT = 5;

    // The first frame sequence number is random.
    PacketSerialLink(std::unique_ptr<ReadWrite> ser, std::string name, bool expect_ack, Clock& clock = system_clock());

    // One read of the byte link, appended to the receive buffer; a time-out
    // counts as 0 bytes.
    std::expected<size_t, Error> read_to_buf();

    // Sends the data as one frame with the next sequence number; with
    // expect_ack, repeats it until the bridge acknowledges it (TxFailed after
    // 20 attempts, or after the attempt under way once the stop is
    // requested). Frames that arrive meanwhile are dropped.
    std::expected<void, Error> psp_tx(std::span<const uint8_t> data);

    // The stop that psp_tx asks between its attempts; none: never stopped.
    void set_stop(Stop* stop) { stop_ = stop; }

    // One read, then the first complete frame in the receive buffer, if any:
    // acknowledged unless it is a broadcast or multicast kind, deciphered with
    // the cipher when marked enciphered, and decoded. Nothing for no frame, an
    // acknowledgement, a broken frame or an undecodable packet (logged). When
    // a complete frame is already waiting, the read does not wait for more.
    std::expected<std::optional<vorn2::Packet>, Error> next_vorn_packet(
        const std::optional<aes_crypto::VornAesCrypto>& cipher);

    uint8_t seq() const { return seq_; }
    void set_seq(uint8_t seq) { seq_ = seq; }
    bool expect_ack() const { return expect_ack_; }
    const std::string& name() const { return name_; }
    std::span<const uint8_t> buf() const { return buf_; }
    ReadWrite& ser() { return *ser_; }

    // PacketSerialLink { name: "/dev/vorn1", seq: 3, buf: [], serbuf: [0, ...], expect_ack: true }
    std::string debug() const;

private:
  std::expected<size_t, Error> read_into_buf(bool without_waiting);
  bool holds_chunk() const;
  // The bytes up to and including the first frame end, taken out of buf_.
  std::optional<std::vector<uint8_t>> take_chunk();
  // Writes every byte, finishing short writes; a link that takes none is an error.
  std::expected<size_t, IoError> write_all(std::span<const uint8_t> bytes);
  std::expected<void, Error> write_frame(std::span<const uint8_t> frame);
  std::expected<void, Error> flush_frame();
  // Whether the chunk held the acknowledgement of the frame just sent.
  bool is_awaited_ack(const std::vector<uint8_t>& chunk);
  // Drops what can never become part of a frame, and the oldest bytes
  // beyond MAX_BUFFERED.
  void trim_buf();
  void send_ack(uint8_t seq);

  std::string name_;
  uint8_t seq_;
  std::vector<uint8_t> buf_;
  std::vector<uint8_t> serbuf_;
  bool expect_ack_;
  std::unique_ptr<ReadWrite> ser_;
  Clock& clock_;
  Stop* stop_ = nullptr;
};

}  // namespace vorn2proto::serial
