// Restarting a module that hangs on a serial cable, so that its serial
// bootloader runs: a pulse on the gateway's GPIO reset line when the port is
// the gateway's module port, else a pulse on CBUS0 of the USB serial adapter
// that carries the port, else a pulse on DTR. Only the DTR way's failure
// reaches the caller.
//
// Also what both serial bootloaders share: the module's port as they use it,
// waiting for the bootloader's request byte after a reset, how a load shows
// its progress, and the platform (paths, USB back end, port opener, clock)
// that tests replace and the program never does.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "vorn2proto/clock.h"
#include "vorn2proto/serial.h"
#include "vorn2proto/text.h"

namespace vorn2proto::reset {

// The result with its error converted by `f`; a success passes unchanged.
template <class T, class E, class F>
auto map_error(std::expected<T, E>&& r, F&& f) -> std::expected<T, std::invoke_result_t<F, E>> {
    if (r) {
        if constexpr (std::is_void_v<T>)
            return {};
        else
            return std::move(r).value();
    }
    return std::unexpected(f(std::move(r).error()));
}

// ---- USB back end -----------------------------------------------------------

// A libusb error, by its libusb code; or libusb itself could not be loaded.
class UsbError {
  public:
    static constexpr int IO = -1;
    static constexpr int NOT_FOUND = -5;
    static constexpr int OTHER = -99;

    explicit UsbError(int code) : code_(code) {}
    // The library or one of its functions is missing; `cause` is dlerror()'s text.
    static UsbError not_loaded(std::string cause);

    int code() const { return code_; }
    // libusb's text, as in "Input/Output Error"; "libusb-1.0 could not be
    // loaded" when it could not.
    std::string message() const;
    std::vector<std::string> causes() const;
    std::string debug() const;

  private:
    int code_;
    std::optional<std::string> not_loaded_;
};

struct UsbDescriptor {
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    uint8_t product_index = 0;  // 0: no product string
    uint8_t serial_index = 0;   // 0: no serial-number string
};

// An open USB device.
class UsbHandle {
  public:
    virtual ~UsbHandle() = default;
    // The string descriptor as ASCII, at most 255 bytes.
    virtual std::expected<std::string, UsbError> string_ascii(uint8_t index) = 0;
    // A control transfer from the device: the bytes it gave.
    virtual std::expected<std::vector<uint8_t>, UsbError> control_in(uint8_t request_type, uint8_t request,
                                                                     uint16_t value, uint16_t index,
                                                                     uint16_t length,
                                                                     std::chrono::milliseconds timeout) = 0;
    // A control transfer to the device without data.
    virtual std::expected<void, UsbError> control_out(uint8_t request_type, uint8_t request, uint16_t value,
                                                      uint16_t index, std::chrono::milliseconds timeout) = 0;
};

// A listed USB device; dropping it releases its reference.
class UsbDevice {
  public:
    virtual ~UsbDevice() = default;
    virtual uint8_t bus_number() const = 0;
    virtual uint8_t address() const = 0;
    virtual std::expected<UsbDescriptor, UsbError> descriptor() const = 0;
    virtual std::expected<std::unique_ptr<UsbHandle>, UsbError> open() = 0;
};

class UsbBackend {
  public:
    virtual ~UsbBackend() = default;
    virtual std::expected<std::vector<std::unique_ptr<UsbDevice>>, UsbError> devices() = 0;
};

// libusb 1.0 on its default context. The library is loaded when the devices
// are first listed, not at start-up: only a reset through a USB adapter needs it.
UsbBackend& libusb_backend();

namespace detail {
// The libusb functions the back end calls, resolved from a loaded library.
struct LibusbApi;
// Loads the library of that soname and resolves every function; the back end
// loads "libusb-1.0.so.0" once. A loaded library is never unloaded.
std::expected<std::shared_ptr<const LibusbApi>, UsbError> load_libusb(const char* soname);
}  // namespace detail

// "Bus 001 Device 004: ID 0403:6001" (the descriptor's ids when readable).
std::string device_debug(const UsbDevice& device);

// ---- the module's port --------------------------------------------------------

// An I/O error of the file system (canonicalising, the GPIO file).
using IoError = serial::IoError;

// What the reset needs of a serial port.
class Port {
  public:
    virtual ~Port() = default;
    // The device path by which the port was opened, when it has one.
    virtual std::optional<std::string> name() const = 0;
    virtual std::expected<void, serial::PortError> set_dtr(bool on) = 0;
};

// What the serial bootloaders need of it besides.
class ModulePort : public Port {
  public:
    // The time a read waits for its first byte.
    virtual std::expected<void, serial::PortError> set_timeout(std::chrono::milliseconds timeout) = 0;
    virtual std::chrono::milliseconds timeout() const = 0;
    // One read call: some bytes, or a time-out when none came.
    virtual std::expected<size_t, IoError> read(std::span<uint8_t> buf) = 0;
    virtual std::expected<void, IoError> write_all(std::span<const uint8_t> bytes) = 0;
    virtual std::expected<void, IoError> flush() = 0;
    virtual std::expected<void, serial::PortError> discard_buffers() = 0;
    // Drops the bytes that wait in the input, without waiting for more. What
    // was written is left alone: a pseudo-terminal may not have passed it on.
    virtual std::expected<void, IoError> discard_input() = 0;

    // Reads until the buffer is full; the first read that brings nothing ends
    // it with its error, leaving what did arrive at the buffer's start.
    std::expected<void, IoError> read_exact(std::span<uint8_t> buf);
};

// 8N1 without flow control and with DTR on at open, at this speed.
struct PortSettings {
    uint32_t baud = 115200;
    std::chrono::milliseconds timeout{100};
};

using PortOpener = std::function<std::expected<std::unique_ptr<ModulePort>, serial::PortError>(
    const std::string&, PortSettings)>;

// Opens a real serial port (or pseudo-terminal).
std::expected<std::unique_ptr<ModulePort>, serial::PortError> open_serial_port(const std::string& path,
                                                                               PortSettings settings);

// ---- progress ----------------------------------------------------------------

// How a bootloader load shows its progress; the program gives its byte bar.
class ByteBar {
  public:
    virtual ~ByteBar() = default;
    virtual void set_message(std::string message) = 0;
    virtual void set_position(uint64_t pos) = 0;
    virtual void inc(uint64_t delta) = 0;
    // Draws the bar complete and leaves it.
    virtual void finish() = 0;
};

// Makes a bar of the given length and first message; the display's template
// error text when it cannot.
using MakeByteBar =
    std::function<std::expected<std::unique_ptr<ByteBar>, std::string>(uint64_t length, std::string message)>;

// ---- platform ----------------------------------------------------------------

struct GpioReset {
    std::string marker;      // a gateway model's marker file
    std::string value_file;  // the GPIO value file of its module reset line
};

// Where the reset looks and writes. Only tests point it elsewhere.
struct Layout {
    std::string gateway_port = "/dev/vorn1";
    std::vector<GpioReset> gpio = {{"/etc/w41_version", "/sys/class/gpio/gpio34/value"},
                                   {"/etc/w37_version", "/sys/class/gpio/gpio48/value"}};
    std::string sysfs = "/sys";
};

struct Platform {
    Layout layout;
    UsbBackend* usb = nullptr;
    Clock* clock = nullptr;
    PortOpener open_port;
    MakeByteBar make_bar;  // none: no bar is drawn

    // The real paths, libusb, serial ports and clock, and no bar.
    static Platform system();
};

// ---- the reset -----------------------------------------------------------------

class Error {
  public:
    struct Io {
        IoError source;
    };
    struct Serial {
        serial::PortError source;
    };
    struct Usb {
        UsbError source;
    };
    struct NotAGateway {};
    struct NoFTDIHack {};
    struct NoFTDIDeviceFound {
        std::string port;
    };
    using Variant = std::variant<Io, Serial, Usb, NotAGateway, NoFTDIHack, NoFTDIDeviceFound>;

    Error(Variant v) : value_(std::move(v)) {}  // NOLINT: implicit on purpose

    const Variant& value() const { return value_; }
    std::string message() const;
    std::vector<std::string> causes() const;
    std::string debug() const;

  private:
    Variant value_;
};

// Tries the gateway, the USB adapter and DTR in turn; only `Serial` is returned.
std::expected<void, Error> reset(Port& port, const Platform& platform = Platform::system());

// Writes "0", and "1" 200 ms later, to the GPIO value file.
std::expected<void, Error> reset_via_gpio(const std::string& path, Clock& clock = system_clock());

// The gateway and USB adapter ways on their own, for tests.
std::expected<void, Error> reset_via_gateway(Port& port, const Platform& platform);
std::expected<void, Error> reset_via_usb_adapter(Port& port, const Platform& platform);

// ---- what both bootloaders share ------------------------------------------------

inline constexpr uint8_t BOOTLOADER_REQUEST = 0xF9;
inline constexpr std::chrono::milliseconds ENTRY_PAUSE{250};

// Whether the bytes are request bytes and nothing else (and not none).
bool only_requests(std::span<const uint8_t> bytes);

// A port's failure: setting it up, or reading and writing.
using PortFailure = std::variant<serial::PortError, IoError>;

// ---- runs: bytes that come together ----

// A bootloader asks with its request byte and sends nothing else, a few
// times a second or many times; a running firmware's frames carry the same
// byte amid others that arrive together (a USB adapter may hold part of a
// frame back for up to 16 ms). Bytes less than this far apart belong to one
// run. This is longer than any pause inside a frame, and the quiet after a
// reply must last as long for the reply to be a bootloader's.
inline constexpr std::chrono::milliseconds LONE{30};

// The first byte that arrives within `wait`, or none when the line stays
// quiet that long; the port's time-out is as it was afterwards.
std::expected<std::optional<uint8_t>, PortFailure> byte_within(ModulePort& port,
                                                               std::chrono::milliseconds wait);

// Whether a run read ends at a byte that is no request, or only at quiet
// (or at its length).
enum class RunEnds { AtQuiet, AtOtherByte };

// The run that follows at once: each byte within LONE of the one before, at
// most `most` of them, up to and with the first byte that is no request when
// `ends` says so. The reads alone tell it, never the clock, so that a clock
// that stands still (a scripted one) can neither part a run nor join two.
std::expected<std::vector<uint8_t>, PortFailure> read_run(ModulePort& port, size_t most,
                                                          RunEnds ends = RunEnds::AtQuiet);

// ---- waiting for the request ----

// So many request bytes in a row, with nothing else between them, are a
// module asking, however close together they came or however late they were
// read.
inline constexpr size_t REQUESTS_IN_A_ROW = 4;

// Which request bytes count: any 0xF9, or only one that is not amid traffic:
// no other byte in its run right before or right after it, or one of
// REQUESTS_IN_A_ROW in a row.
enum class Request { AnyByte, NotAmidTraffic };

// Whether a request byte counts under NotAmidTraffic, given whether the line
// was quiet right before it and the run read right after it (as `read_run`
// reads it: at most REQUESTS_IN_A_ROW - 1 bytes, ending at another byte).
bool request_counts(bool quiet_before, std::span<const uint8_t> after);

// Why no bootloader request came: the reset failed, a read failed (the last
// one, or the port in the middle of judging a request), or the last read
// brought another byte; or request bytes came, but only amid other bytes.
struct NoRequest {};
struct AmidTraffic {};
using AwaitError = std::variant<Error, serial::PortError, IoError, NoRequest, AmidTraffic>;

// Reads one byte; unless it is the request, resets the module, discards what
// it sent before, and reads up to ten bytes per second of `wait` until the
// request comes. Trace records go under `log_target`.
std::expected<void, AwaitError> await_bootloader_request(ModulePort& port, uint16_t wait,
                                                         const Platform& platform,
                                                         std::string_view log_target,
                                                         Request rule = Request::AnyByte);

// ---- letting the line settle ----

// Before a command, the line must have been quiet this long; bytes that keep
// coming are read for at most SETTLE_BOUND.
inline constexpr std::chrono::milliseconds QUIET{150};
inline constexpr std::chrono::milliseconds SETTLE_BOUND{2500};
// When the bound runs out, the module still asks if the last bytes read (as
// many as this) were all request bytes; any other byte among them is traffic
// of a module that is not in its bootloader.
inline constexpr size_t ASKING_TAIL = 4;

// A module asks for its bootloader at least every LONGEST_ASKING; a line
// quiet for STOPPED_ASKING after what was sent to it (the margin allows for
// a module held back a while) shows that the module has stopped asking. The
// requests that crossed what was sent come first, as late as the line is
// slow, and a request is no sign of a module still asking until they keep
// coming to SETTLE_BOUND.
inline constexpr std::chrono::milliseconds LONGEST_ASKING{500};
inline constexpr std::chrono::milliseconds STOPPED_ASKING{650};
static_assert(STOPPED_ASKING > LONGEST_ASKING);

// A module asks at most once a millisecond: within SETTLE_BOUND its requests
// bring bytes to at most SETTLE_BOUND / FASTEST_ASKING reads. That bounds a
// settle also where the clock stands still (a scripted one).
inline constexpr std::chrono::milliseconds FASTEST_ASKING{1};

// Why the line did not settle: the port failed, or it was still busy when the
// bound ran out, with request bytes (the module still asks for its
// bootloader) or with other bytes (it is not in its bootloader and keeps
// sending: its firmware runs, or it talks at another speed); or, in a
// bootloader's quiet, the module asked anew or sent another byte.
struct StillAsking {};
struct KeepsSending {};
using SettleError = std::variant<serial::PortError, IoError, StillAsking, KeepsSending>;

// Reads and drops what comes until the line has been quiet for QUIET, for at
// most SETTLE_BOUND: what waits in the line then (an echo, requests that
// crossed the entry) is never read as the next command's reply.
std::expected<void, SettleError> drain_until_quiet(ModulePort& port, const Platform& platform);

// After `sent` (the entry; nothing when the module is to be in its
// bootloader already) only request bytes and the line's echo of it, in
// order, may come, until the line has been quiet for STOPPED_ASKING. A
// bootloader that took what was sent says nothing until it is asked: any
// other byte ends the wait at once with KeepsSending, and a line still
// asking at SETTLE_BOUND (requests that kept coming, not one that came late)
// with StillAsking.
std::expected<void, SettleError> await_bootloader_quiet(ModulePort& port, const Platform& platform,
                                                        std::span<const uint8_t> sent = {});

// Sets the port's time-out, then writes and flushes the command, with the
// trace records "Writing: {}" and "Post-send" under `log_target`. Wherever
// the bytes of `secret` stand in the command, the record shows a placeholder.
using SendError = PortFailure;
std::expected<void, SendError> send_command(ModulePort& port, std::span<const uint8_t> command,
                                            std::chrono::milliseconds timeout, std::string_view log_target,
                                            std::span<const uint8_t> secret = {});

// Whether the reply equals the expected bytes; the error record "Expected {},
// received {}" when it does not.
bool reply_matches(std::span<const uint8_t> expected, std::span<const uint8_t> reply,
                   std::string_view log_target);

// A bootloader's error `E` for a port that failed: Serial or Io.
template <class E>
E send_error(PortFailure e) {
    if (auto* p = std::get_if<serial::PortError>(&e)) return E(typename E::Serial{*p});
    return E(typename E::Io{std::get<IoError>(std::move(e))});
}

// A bootloader's error `E` for a request that did not come: Reset, Serial,
// Io or NoBootloaderRQ; AmidTraffic where `E` has it (only a family that asks
// for request bytes on their own meets it).
template <class E>
E await_error(AwaitError e) {
    struct Visitor {
        E operator()(Error e) const { return E(typename E::Reset{std::move(e)}); }
        E operator()(serial::PortError e) const { return E(typename E::Serial{std::move(e)}); }
        E operator()(IoError e) const { return E(typename E::Io{std::move(e)}); }
        E operator()(NoRequest) const { return E(typename E::NoBootloaderRQ{}); }
        E operator()(AmidTraffic) const {
            if constexpr (requires { typename E::AmidTraffic; })
                return E(typename E::AmidTraffic{});
            else
                return E(typename E::NoBootloaderRQ{});
        }
    };
    return std::visit(Visitor{}, std::move(e));
}

// A bootloader's error `E` for a line that did not settle: Serial, Io,
// StillAsking or KeepsSending.
template <class E>
E settle_error(SettleError e) {
    struct Visitor {
        E operator()(serial::PortError e) const { return E(typename E::Serial{std::move(e)}); }
        E operator()(IoError e) const { return E(typename E::Io{std::move(e)}); }
        E operator()(StillAsking) const { return E(typename E::StillAsking{}); }
        E operator()(KeepsSending) const { return E(typename E::KeepsSending{}); }
    };
    return std::visit(Visitor{}, std::move(e));
}

// `reply_matches`, else a bootloader's UnexpectedReply error `E` with both in
// the escaped form.
template <class E>
std::expected<void, E> check_reply(std::span<const uint8_t> expected, std::span<const uint8_t> reply,
                                   std::string_view log_target) {
    if (reply_matches(expected, reply, log_target)) return {};
    return std::unexpected(
        E(typename E::UnexpectedReply{text::escape_bytes(expected), text::escape_bytes(reply)}));
}

// The texts of both bootloaders' unexpected-reply errors.
std::string unexpected_reply_message(const std::string& expected, const std::string& actual);
std::string unexpected_reply_debug(const std::string& expected, const std::string& actual);
// The reset error and its causes, as the cause chain of a bootloader error.
std::vector<std::string> with_causes(const Error& e);

// Bytes as text: printable ASCII and whole UTF-8 characters as they are, \0
// \t \n \r and a doubled backslash, every other byte as \xHH.
inline std::string escaped(std::span<const uint8_t> bytes) { return text::escape_bytes(bytes); }

}  // namespace vorn2proto::reset
