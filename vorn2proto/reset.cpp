/*
 * Restarts the module behind a serial port and then watches the line for its bootloader. The
 * restart tries the gateway's GPIO file, then the CBUS0 pin of a USB adapter, then the port's DTR
 * line, and moves on whenever a way fails. The wait for the bootloader calls this restart itself,
 * empties the input and judges each request byte by what stands before and after it; further
 * functions wait for the line to fall silent and send commands. They all share the port's
 * time-out: byte_within puts it back, while the settling functions and send_command leave theirs
 * set. The USB library is loaded on first need and kept for the whole process.
 */
#include "vorn2proto/reset.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <libusb.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/try.h"

namespace vorn2proto::reset {

// ---- loading libusb ----

namespace detail {

// The library's functions as pointers, typed from the header by decltype, which names the
// functions without needing them at link time. Each field must be called like its symbol without
// the "libusb_" prefix, because OSTREL_RESOLVE builds the symbol name from the field name. A new
// field also needs its own entry in the chain in load_libusb, or it stays null.
struct LibusbApi {
    decltype(&::libusb_init) init;
    decltype(&::libusb_get_device_list) get_device_list;
    decltype(&::libusb_free_device_list) free_device_list;
    decltype(&::libusb_ref_device) ref_device;
    decltype(&::libusb_unref_device) unref_device;
    decltype(&::libusb_get_device_descriptor) get_device_descriptor;
    decltype(&::libusb_get_bus_number) get_bus_number;
    decltype(&::libusb_get_device_address) get_device_address;
    decltype(&::libusb_open) open;
    decltype(&::libusb_close) close;
    decltype(&::libusb_get_string_descriptor_ascii) get_string_descriptor_ascii;
    decltype(&::libusb_control_transfer) control_transfer;
    decltype(&::libusb_strerror) strerror;
    decltype(&::libusb_error_name) error_name;
};

// Gives either a table with every pointer set or an error that carries the dynamic loader's own
// text; a half-filled table never leaves this function.
std::expected<std::shared_ptr<const LibusbApi>, UsbError> load_libusb(const char* soname) {
    // dlerror hands out the latest message and clears it, so this has to run right after the step
    // that failed and before any other loader call.
    const auto failure = [] {
        const char* text = ::dlerror();
        return std::unexpected(UsbError::not_loaded(text ? text : "unknown dynamic loader error"));
    };
    // Never closed once loaded: after its init the library may keep a thread
    // of its own (hot-plug monitoring) until the process ends.
    void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return failure();
    auto api = std::make_shared<LibusbApi>();
    // F is deduced from the slot, so the untyped result of dlsym gets exactly the type the header
    // declares. Clearing dlerror first makes sure that a message found afterwards belongs to this
    // symbol.
    const auto resolve = [lib]<class F>(F& slot, const char* name) {
        ::dlerror();
        slot = reinterpret_cast<F>(::dlsym(lib, name));
        return slot != nullptr;
    };
#define OSTREL_RESOLVE(f) resolve(api->f, "libusb_" #f)
    // The && chain stops at the first symbol that is missing, which leaves that symbol's message
    // pending for the error below.
    const bool resolved =
        OSTREL_RESOLVE(init) && OSTREL_RESOLVE(get_device_list) && OSTREL_RESOLVE(free_device_list) &&
        OSTREL_RESOLVE(ref_device) && OSTREL_RESOLVE(unref_device) && OSTREL_RESOLVE(get_device_descriptor) &&
        OSTREL_RESOLVE(get_bus_number) && OSTREL_RESOLVE(get_device_address) && OSTREL_RESOLVE(open) &&
        OSTREL_RESOLVE(close) && OSTREL_RESOLVE(get_string_descriptor_ascii) &&
        OSTREL_RESOLVE(control_transfer) && OSTREL_RESOLVE(strerror) && OSTREL_RESOLVE(error_name);
#undef OSTREL_RESOLVE
    if (!resolved) {
        // Taken before dlclose, which is a loader call too and could replace the pending message.
        auto e = failure();
        ::dlclose(lib);  // none of it has run yet
        return e;
    }
    return api;
}

}  // namespace detail

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* TARGET = "vorn2proto::reset";

// The time between the two steps of a reset, the same for GPIO, CBUS0 and DTR.
constexpr auto PULSE = 200ms;
// Vendor and product id of FTDI's FT232 serial chips. Many unrelated cables share them, so
// is_reset_adapter also looks at the product string.
constexpr uint16_t FTDI_VENDOR = 0x0403;
constexpr uint16_t FTDI_PRODUCT = 0x6001;
constexpr std::string_view TESTBED_HACK = "ENABLE_TESTBED_FTDI_RESET_HACK";
constexpr std::string_view ADAPTER_PRODUCT = "QUILLON GLAVER REVB MOD";
constexpr std::string_view ADAPTER_MAKER = "Quillon";
constexpr std::string_view ADAPTER_FEATURE = "CBUS0 Reset";
constexpr std::string_view MACOS_PORT_PREFIX = "tty.usbserial-";

// Direction device to host, a standard request, addressed to the device as a whole.
constexpr uint8_t REQUEST_TYPE_IN_STANDARD = 0x80;
constexpr uint8_t GET_DESCRIPTOR = 6;
// The descriptor type, 3, in the high byte of the request value; the low byte takes the index of
// the string. Index 2 gives 0x0302, and index 0 asks for the list of languages.
constexpr uint16_t STRING_DESCRIPTOR = 0x0300;
// A descriptor states its length in a single byte, so no descriptor is longer than this.
constexpr uint16_t DESCRIPTOR_BUFFER = 255;
constexpr auto DESCRIPTOR_TIMEOUT = 500ms;

// FTDI's set-bit-mode request: CBUS bit-bang with CBUS0 an output driven low,
// then high.
constexpr uint8_t REQUEST_TYPE_OUT_VENDOR = 0x40;
constexpr uint8_t SET_BITMODE = 0x0B;
// The high byte 0x20 selects CBUS bit-bang. In the low byte the upper four bits are the pin
// directions and the lower four the levels: 0x10 makes CBUS0 an output at 0, and 0x11 keeps it an
// output at 1.
constexpr uint16_t CBUS0_LOW = 0x2010;
constexpr uint16_t CBUS0_HIGH = 0x2011;
constexpr auto VENDOR_TIMEOUT = 1000ms;

// How often a port read looks for bytes while it waits out its time-out.
constexpr auto POLL_STEP = 10ms;
// How much waiting write_all accepts over one whole block before it gives up, counted in steps of
// POLL_STEP.
constexpr auto WRITE_BUDGET = 1000ms;

std::string optional_debug(const std::optional<std::string>& text) {
    return text ? fmt::format("Some({})", log::debug_quoted(*text)) : "None";
}

// The bytes as a list of decimal numbers, with every run of them that equals
// `secret` shown as one placeholder.
std::string redacted_decimal_list(std::span<const uint8_t> bytes, std::span<const uint8_t> secret) {
    // An empty secret would match at every position without moving the index on, and the loop
    // below would never end.
    if (secret.empty()) return packet_serial::decimal_list(bytes);
    std::string out = "[";
    const auto put = [&out](std::string_view item) {
        if (out.size() > 1) out += ", ";
        out += item;
    };
    for (size_t i = 0; i < bytes.size();) {
        // The length check comes first, so that subspan never reaches past the end. A match is
        // skipped as a whole: with the secret 1, 2 the bytes 9, 1, 2, 7 become 9, the placeholder,
        // 7.
        if (bytes.size() - i >= secret.size() &&
            std::ranges::equal(bytes.subspan(i, secret.size()), secret)) {
            put(log::redacted);
            i += secret.size();
        } else {
            put(std::to_string(bytes[i++]));
        }
    }
    return out + "]";
}

Error io_error(const std::error_code& ec) { return Error(Error::Io{IoError::from_errno(ec.value())}); }

// Symbolic links are resolved, so two names of one device compare equal afterwards. A path that
// does not exist is an error here, not an empty result.
std::expected<fs::path, Error> canonical(const fs::path& path) {
    std::error_code ec;
    auto c = fs::canonical(path, ec);
    if (ec) return std::unexpected(io_error(ec));
    return c;
}

// This overload reports trouble through ec and returns false, so a path that cannot be examined
// counts as absent.
bool path_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// ---- libusb ----

// The library as the back end loads it, once per process.
const std::expected<std::shared_ptr<const detail::LibusbApi>, UsbError>& system_libusb() {
    // Built by the first caller while other threads wait. A failed load is kept as well: later
    // calls return the same error and do not try again.
    static const auto api = detail::load_libusb("libusb-1.0.so.0");
    return api;
}

// Owns the open handle and closes it on destruction, hence no copies. The function table is only
// referenced; it belongs to the static in system_libusb.
class LibusbHandle final : public UsbHandle {
  public:
    LibusbHandle(const detail::LibusbApi& api, libusb_device_handle* h) : api_(api), h_(h) {}
    ~LibusbHandle() override { api_.close(h_); }
    LibusbHandle(const LibusbHandle&) = delete;
    LibusbHandle& operator=(const LibusbHandle&) = delete;

    std::expected<std::string, UsbError> string_ascii(uint8_t index) override {
        unsigned char buf[DESCRIPTOR_BUFFER];
        const int n = api_.get_string_descriptor_ascii(h_, index, buf, sizeof buf);
        // A negative result is an error code of the library; otherwise it is the length of the
        // text, and the string is cut by it.
        if (n < 0) return std::unexpected(UsbError(n));
        return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }

    std::expected<std::vector<uint8_t>, UsbError> control_in(uint8_t request_type, uint8_t request,
                                                             uint16_t value, uint16_t index, uint16_t length,
                                                             std::chrono::milliseconds timeout) override {
        std::vector<uint8_t> buf(length);
        const int n = api_.control_transfer(h_, request_type, request, value, index, buf.data(), length,
                                            static_cast<unsigned>(timeout.count()));
        if (n < 0) return std::unexpected(UsbError(n));
        // The device may send less than was asked for: 255 requested and 4 received leaves a
        // vector of 4, so callers can judge the reply by its size.
        buf.resize(static_cast<size_t>(n));
        return buf;
    }

    std::expected<void, UsbError> control_out(uint8_t request_type, uint8_t request, uint16_t value,
                                              uint16_t index, std::chrono::milliseconds timeout) override {
        // There is no data stage, hence the null buffer and zero length; the whole message sits in
        // the value and the index.
        const int n = api_.control_transfer(h_, request_type, request, value, index, nullptr, 0,
                                            static_cast<unsigned>(timeout.count()));
        if (n < 0) return std::unexpected(UsbError(n));
        return {};
    }

  private:
    const detail::LibusbApi& api_;
    libusb_device_handle* h_;
};

// Holds a reference of its own to the device, taken in the constructor and given back in the
// destructor. That keeps the device valid after the list it came from has been freed.
class LibusbDevice final : public UsbDevice {
  public:
    LibusbDevice(const detail::LibusbApi& api, libusb_device* dev) : api_(api), dev_(api.ref_device(dev)) {}
    ~LibusbDevice() override { api_.unref_device(dev_); }
    LibusbDevice(const LibusbDevice&) = delete;
    LibusbDevice& operator=(const LibusbDevice&) = delete;

    uint8_t bus_number() const override { return api_.get_bus_number(dev_); }
    uint8_t address() const override { return api_.get_device_address(dev_); }

    std::expected<UsbDescriptor, UsbError> descriptor() const override {
        libusb_device_descriptor d{};
        if (const int rc = api_.get_device_descriptor(dev_, &d); rc < 0) return std::unexpected(UsbError(rc));
        return UsbDescriptor{.vendor_id = d.idVendor,
                             .product_id = d.idProduct,
                             .product_index = d.iProduct,
                             .serial_index = d.iSerialNumber};
    }

    std::expected<std::unique_ptr<UsbHandle>, UsbError> open() override {
        libusb_device_handle* h = nullptr;
        if (const int rc = api_.open(dev_, &h); rc < 0) return std::unexpected(UsbError(rc));
        return std::make_unique<LibusbHandle>(api_, h);
    }

  private:
    const detail::LibusbApi& api_;
    libusb_device* dev_;
};

class LibusbBackend final : public UsbBackend {
  public:
    std::expected<std::vector<std::unique_ptr<UsbDevice>>, UsbError> devices() override {
        const auto& loaded = system_libusb();
        if (!loaded) return std::unexpected(loaded.error());
        const detail::LibusbApi& api = **loaded;
        // The default context lives for the rest of the process.
        static const int init = api.init(nullptr);
        // The result of init is a static too, so a failed start is reported on each later call
        // without another attempt.
        if (init < 0) return std::unexpected(UsbError(init));
        libusb_device** list = nullptr;
        const ssize_t n = api.get_device_list(nullptr, &list);
        if (n < 0) return std::unexpected(UsbError(static_cast<int>(n)));
        std::vector<std::unique_ptr<UsbDevice>> out;
        for (ssize_t i = 0; i < n; ++i) out.push_back(std::make_unique<LibusbDevice>(api, list[i]));
        // The 1 makes the library drop the list's reference to each device. The objects built in
        // the loop have taken theirs by now; freed any earlier, the devices could be gone before
        // they did.
        api.free_device_list(list, 1);
        return out;
    }
};

// ---- the real serial port ----

class SerialModulePort final : public ModulePort {
  public:
    SerialModulePort(std::unique_ptr<serial::SerialPortLink> link, std::chrono::milliseconds timeout)
        : link_(std::move(link)), timeout_(timeout) {}

    std::optional<std::string> name() const override { return link_->path(); }
    std::expected<void, serial::PortError> set_dtr(bool on) override { return link_->set_dtr(on); }
    // Changes only the number that read counts up to. The link itself keeps waiting POLL_STEP per
    // call, as set when it was opened, so this cannot fail.
    std::expected<void, serial::PortError> set_timeout(std::chrono::milliseconds timeout) override {
        timeout_ = timeout;
        return {};
    }
    std::chrono::milliseconds timeout() const override { return timeout_; }

    // The link waits POLL_STEP per call; a read waits out the port's time-out
    // in such steps.
    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override {
        // Counts steps instead of asking a clock. With a time-out of 30 ms there are three reads:
        // after the third, waited is 20 ms and one more step reaches 30. Even a time-out of zero
        // gives one read.
        for (auto waited = 0ms;; waited += POLL_STEP) {
            auto r = link_->read(buf);
            // Whatever has arrived goes back at once, even if it is less than the buffer holds;
            // errors other than a time-out also end the wait.
            if (r || !r.error().is_timeout()) return r;
            if (waited + POLL_STEP >= timeout_)
                return std::unexpected(IoError::custom(IoError::Kind::TimedOut, "Operation timed out"));
        }
    }

    std::expected<void, IoError> write_all(std::span<const uint8_t> bytes) override {
        auto waited = 0ms;
        while (!bytes.empty()) {
            auto r = link_->write(bytes);
            if (!r) {
                // The time-outs add up over the whole block, and bytes written in between do not
                // reset the sum. At 10 ms a step, the hundredth time-out ends the write with that
                // error.
                if (!r.error().is_timeout() || (waited += POLL_STEP) >= WRITE_BUDGET)
                    return std::unexpected(r.error());
                continue;
            }
            // A write that takes nothing yet reports no error would otherwise be repeated for
            // ever.
            if (*r == 0)
                return std::unexpected(
                    IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer"));
            bytes = bytes.subspan(*r);
        }
        return {};
    }

    std::expected<void, IoError> flush() override { return link_->flush(); }
    std::expected<void, serial::PortError> discard_buffers() override { return link_->discard_buffers(); }

    // Reads input away until the link has none ready; zero bytes and a time-out both mean that it
    // is empty. The port's own time-out plays no part here.
    std::expected<void, IoError> discard_input() override {
        std::array<uint8_t, 256> sink;
        for (;;) {
            auto r = link_->read_ready(sink);
            if (!r)
                return r.error().is_timeout() ? std::expected<void, IoError>{} : std::unexpected(r.error());
            if (*r == 0) return {};
        }
    }

  private:
    std::unique_ptr<serial::SerialPortLink> link_;
    std::chrono::milliseconds timeout_;
};

// Accepts every progress call and shows nothing, so code that reports progress can use a bar from
// Platform::system without asking whether there is one.
class NoBar final : public ByteBar {
  public:
    void set_message(std::string) override {}
    void set_position(uint64_t) override {}
    void inc(uint64_t) override {}
    void finish() override {}
};

// ---- the three ways ----

std::expected<std::string, Error> utf16_descriptor_text(std::span<const uint8_t> d) {
    // A string descriptor starts with its length in bytes and its type, which is 3 for strings.
    // Only then does the text follow, as UTF-16 with the low byte first.
    if (d.size() < 2 || d[1] != 3) return std::unexpected(Error(Error::Usb{UsbError(UsbError::OTHER)}));
    std::u16string units;
    // Ends at the stated length or at the bytes received, whichever is less, and drops a half unit
    // at the end. A stated length of 6 with 6 bytes received reads the units at 2 and 4.
    for (size_t i = 2; i + 1 < std::min<size_t>(d.size(), d[0]); i += 2)
        units.push_back(static_cast<char16_t>(d[i] | (d[i + 1] << 8)));
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t cp = units[i];
        // Joins two surrogate halves into one code point and steps over the second: 0xD83D, 0xDE00
        // gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half without its partner has no UTF-8 form
        // and is an error.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            return std::unexpected(Error(Error::Usb{UsbError(UsbError::OTHER)}));
        // The number of bytes after the lead byte, each carrying six bits. For 0xE9 it is 1: the
        // lead is 0xC0 | 3 = 0xC3 and the second byte 0x80 | 0x29 = 0xA9.
        const int extra = cp < 0x80 ? 0 : cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
        static constexpr uint8_t LEAD[] = {0x00, 0xC0, 0xE0, 0xF0};
        out += static_cast<char>(LEAD[extra] | (cp >> (6 * extra)));
        for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
    }
    return out;
}

// The device's serial-number string in the first language it lists.
std::expected<std::string, Error> serial_number(UsbDevice& device) {
    const auto usb = [](UsbError e) { return Error(Error::Usb{e}); };
    const auto d = TRY(map_error(device.descriptor(), usb));
    auto handle = TRY(map_error(device.open(), usb));
    const auto langs =
        TRY(map_error(handle->control_in(REQUEST_TYPE_IN_STANDARD, GET_DESCRIPTOR, STRING_DESCRIPTOR, 0,
                                         DESCRIPTOR_BUFFER, DESCRIPTOR_TIMEOUT),
                      usb));
    // Two header bytes and one language id of two bytes make at least 4. A serial index of 0 is
    // how a device says that it has no serial-number string.
    if (langs.size() < 4 || d.serial_index == 0) return std::unexpected(usb(UsbError(UsbError::NOT_FOUND)));
    // The low byte comes first: 0x09, 0x04 gives 0x0409, US English.
    const uint16_t lang = static_cast<uint16_t>(langs[2] | (langs[3] << 8));
    // Fetched as a raw descriptor and decoded as UTF-16, since the library's ASCII form would
    // replace characters outside ASCII.
    const auto text =
        TRY(map_error(handle->control_in(REQUEST_TYPE_IN_STANDARD, GET_DESCRIPTOR,
                                         static_cast<uint16_t>(STRING_DESCRIPTOR | d.serial_index), lang,
                                         DESCRIPTOR_BUFFER, DESCRIPTOR_TIMEOUT),
                      usb));
    return utf16_descriptor_text(text);
}

// Checks the byte pattern: the lead byte gives the length of a character, and the bytes after it
// must begin with the bits 10. Empty text passes.
bool valid_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte tell the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte in this place, such as 0xA9, fits no case and gives 0.
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

bool testbed_hack_enabled() {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy. Only
    // the exact value Y switches this on; a lower-case y does not.
    const char* v = std::getenv(std::string(TESTBED_HACK).c_str());
    return v && std::string_view(v) == "Y";
}

// Whether the device may be reset through CBUS0: every device under the
// testbed switch, else only the adapters built for it.
bool is_reset_adapter(UsbDevice& device) {
    if (testbed_hack_enabled()) {
        LOG_DEBUG(TARGET, "ENABLE_TESTBED_FTDI_RESET_HACK=Y, using CBUS0 reset");
        return true;
    }
    const auto d = device.descriptor();
    // The ids come from the descriptor, which needs no open device, so without the switch a device
    // with other ids is not opened here.
    if (!d || d->vendor_id != FTDI_VENDOR || d->product_id != FTDI_PRODUCT) return false;
    auto handle = device.open();
    // A device that cannot be opened, for want of permission for example, is just no candidate;
    // the search goes on with the others. Index 0 means that it has no product string.
    if (!handle || d->product_index == 0) return false;
    const auto product = (*handle)->string_ascii(d->product_index);
    if (!product || !valid_utf8(*product)) return false;
    LOG_DEBUG(TARGET, "Device Product String: {}", log::debug_quoted(*product));
    const auto has = [&](std::string_view s) { return product->find(s) != std::string::npos; };
    return has(ADAPTER_PRODUCT) || (has(ADAPTER_MAKER) && has(ADAPTER_FEATURE));
}

// For the small sysfs files that hold one decimal number as text; a missing file or other content
// gives none.
std::optional<unsigned> read_number(const fs::path& file) {
    std::ifstream in(file);
    unsigned n = 0;
    if (!(in >> n)) return std::nullopt;
    return n;
}

// Whether the tty of that file name hangs below this USB device in sysfs:
// the tty's device directory has an ancestor with its bus number and address.
bool carries_tty(const UsbDevice& device, const std::string& tty_name, const Layout& layout) {
    std::error_code ec;
    // The device entry is a symbolic link into the device tree. It has to be resolved before the
    // climb, because parent_path only cuts the text of a path.
    auto dir = fs::canonical(fs::path(layout.sysfs) / "class" / "tty" / tty_name / "device", ec);
    if (ec) return false;
    // Climbs towards the root. The first directory with both files is the nearest USB device, and
    // its comparison is final: the hubs above it have the same two files, and going on could take
    // a hub for the adapter.
    for (; dir.has_relative_path(); dir = dir.parent_path()) {
        const auto bus = read_number(dir / "busnum");
        const auto dev = read_number(dir / "devnum");
        if (bus && dev) return *bus == device.bus_number() && *dev == device.address();
    }
    return false;
}

}  // namespace

// ---- errors ----

UsbError UsbError::not_loaded(std::string cause) {
    // The code is only a filler here. message, causes and debug look at not_loaded_ first, so they
    // neither show the code nor ask the library that could not be loaded.
    UsbError e(OTHER);
    e.not_loaded_ = std::move(cause);
    return e;
}

// A code comes from the loaded library; only one made up elsewhere (a test's
// fake device) can meet a library that is missing, and shows as its number.
std::string UsbError::message() const {
    if (not_loaded_) return "libusb-1.0 could not be loaded";
    if (const auto& api = system_libusb()) return (*api)->strerror(code_);
    return fmt::format("libusb error {}", code_);
}

std::vector<std::string> UsbError::causes() const {
    if (not_loaded_) return {*not_loaded_};
    return {};
}

std::string UsbError::debug() const {
    if (not_loaded_) return fmt::format("NotLoaded({})", log::debug_quoted(*not_loaded_));
    const auto& api = system_libusb();
    const char* name = api ? (*api)->error_name(code_) : nullptr;
    // The prefix has 13 characters, so LIBUSB_ERROR_ACCESS shows as ACCESS. A code the library has
    // no such name for, or a library that is not there, shows as Other.
    return name && std::string_view(name).starts_with("LIBUSB_ERROR_") ? name + 13 : "Other";
}

std::string Error::message() const {
    // std::visit needs an overload for each alternative, so a new kind of error does not compile
    // until it has its text here and in debug.
    struct Visitor {
        std::string operator()(const Io&) const { return "IO error"; }
        std::string operator()(const Serial&) const { return "SerialPort error"; }
        std::string operator()(const Usb&) const { return "libusb error"; }
        std::string operator()(const NotAGateway&) const { return "Not a gateway, can't reset via gpio"; }
        std::string operator()(const NoFTDIHack&) const { return "FTDI CBUS0 reset hack not enabled"; }
        std::string operator()(const NoFTDIDeviceFound& e) const {
            return fmt::format("FTDI device matching port {} not found", e.port);
        }
    };
    return std::visit(Visitor{}, value_);
}

std::vector<std::string> Error::causes() const {
    if (const auto* e = std::get_if<Io>(&value_)) return {e->source.message()};
    if (const auto* e = std::get_if<Serial>(&value_)) return {e->source.message()};
    // The message of the USB error goes in front of its own causes, which keeps the list running
    // from the outer error to the inner one.
    if (const auto* e = std::get_if<Usb>(&value_)) {
        auto out = e->source.causes();
        out.insert(out.begin(), e->source.message());
        return out;
    }
    return {};
}

std::string Error::debug() const {
    struct Visitor {
        std::string operator()(const Io& e) const {
            return fmt::format("Io {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const Serial& e) const {
            return fmt::format("Serial {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const Usb& e) const {
            return fmt::format("Usb {{ source: {} }}", e.source.debug());
        }
        std::string operator()(const NotAGateway&) const { return "NotAGateway"; }
        std::string operator()(const NoFTDIHack&) const { return "NoFTDIHack"; }
        std::string operator()(const NoFTDIDeviceFound& e) const {
            return fmt::format("NoFTDIDeviceFound {{ port: {} }}", log::debug_quoted(e.port));
        }
    };
    return std::visit(Visitor{}, value_);
}

// ---- platform ----

UsbBackend& libusb_backend() {
    static LibusbBackend backend;
    return backend;
}

// Gives text such as "Bus 001 Device 004: ID 0403:6001". A descriptor that cannot be read shows as
// 0000:0000, so logging a device never fails.
std::string device_debug(const UsbDevice& device) {
    const auto d = device.descriptor();
    return fmt::format("Bus {:03} Device {:03}: ID {:04x}:{:04x}", device.bus_number(), device.address(),
                       d ? d->vendor_id : 0, d ? d->product_id : 0);
}

// One read may bring only a part, so this goes on until the buffer is full. The time-out applies
// to each read, not to the whole. On an error the bytes read so far stay in the buffer, but the
// caller is not told how many there are.
std::expected<void, IoError> ModulePort::read_exact(std::span<uint8_t> buf) {
    while (!buf.empty()) {
        const size_t n = TRY(read(buf));
        if (n == 0)
            return std::unexpected(
                IoError::custom(IoError::Kind::UnexpectedEof, "failed to fill whole buffer"));
        buf = buf.subspan(n);
    }
    return {};
}

std::expected<std::unique_ptr<ModulePort>, serial::PortError> open_serial_port(const std::string& path,
                                                                               PortSettings settings) {
    // The link gets POLL_STEP as its wait per call; the caller's time-out goes to
    // SerialModulePort, which counts such steps up to it.
    auto link = TRY(serial::SerialPortLink::open(path, settings.baud, POLL_STEP));
    return std::make_unique<SerialModulePort>(std::move(link), settings.timeout);
}

// Holds plain pointers to the USB back end and the clock, so whatever is put in their place must
// outlive the Platform.
Platform Platform::system() {
    return Platform{
        .layout = {},
        .usb = &libusb_backend(),
        .clock = &system_clock(),
        .open_port = open_serial_port,
        .make_bar = [](uint64_t, std::string) -> std::expected<std::unique_ptr<ByteBar>, std::string> {
            return std::make_unique<NoBar>();
        }};
}

// ---- the reset ----

std::expected<void, Error> reset_via_gpio(const std::string& path, Clock& clock) {
    // Owner-only when it has to be made: a value file that others could write
    // would let any local user reset the module.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(Error(Error::Io{IoError::from_errno(errno)}));
    const auto put = [fd](char c) -> std::expected<void, Error> {
        ssize_t n;
        // Repeats a write that a signal interrupted before the character went out.
        while ((n = ::write(fd, &c, 1)) < 0 && errno == EINTR) {
        }
        if (n < 0) return std::unexpected(Error(Error::Io{IoError::from_errno(errno)}));
        if (n == 0)
            return std::unexpected(
                Error(Error::Io{IoError::custom(IoError::Kind::WriteZero, "failed to write whole buffer")}));
        return {};
    };
    // If the first write fails, both the pause and the second write are left out. The result is
    // kept in r instead of being returned at once, so that the file is closed in either case.
    auto r = put('0');
    if (r) {
        clock.sleep(PULSE);
        r = put('1');
    }
    ::close(fd);
    return r;
}

// Meant for the gateway's own port only. Both paths are resolved before they are compared, so a
// link to that port counts as well. On a machine without the gateway port, canonical fails and
// reset goes on to the next way. The first GPIO line whose marker exists is used, and its result
// is final.
std::expected<void, Error> reset_via_gateway(Port& port, const Platform& platform) {
    const auto gateway = TRY(canonical(platform.layout.gateway_port));
    const auto name = port.name();
    if (!name) return std::unexpected(Error(Error::NotAGateway{}));
    const auto mine = TRY(canonical(*name));
    if (!path_exists(mine) || mine != gateway) return std::unexpected(Error(Error::NotAGateway{}));
    LOG_DEBUG(TARGET, "Resetting {} via gateway GPIO", optional_debug(name));
    for (const auto& line : platform.layout.gpio)
        if (path_exists(line.marker)) return reset_via_gpio(line.value_file, *platform.clock);
    return std::unexpected(Error(Error::NotAGateway{}));
}

// Works in three steps: gather the USB devices that may be reset through CBUS0, find the one that
// belongs to this port, then pulse its pin. The match keeps a second adapter on the same machine
// from being reset by mistake.
std::expected<void, Error> reset_via_usb_adapter(Port& port, const Platform& platform) {
    const auto name = port.name();
    if (!name) return std::unexpected(Error(Error::NoFTDIHack{}));
    const auto path = TRY(canonical(*name));
    std::vector<std::unique_ptr<UsbDevice>> candidates;
    for (auto& device :
         TRY(map_error(platform.usb->devices(), [](UsbError e) { return Error(Error::Usb{e}); })))
        if (is_reset_adapter(*device)) candidates.push_back(std::move(device));

    // The name after links are resolved, such as ttyUSB0 for a link under /dev/serial/by-id; it is
    // the name that sysfs lists the tty under.
    const std::string file_name = path.filename().string();
    if (file_name.empty()) return std::unexpected(Error(Error::NoFTDIDeviceFound{*name}));
    UsbDevice* adapter = nullptr;
    for (auto& device : candidates) {
        LOG_DEBUG(TARGET, "Device: {}", device_debug(*device));
        LOG_INFO(TARGET,
                 "macOS detected:  Using device serial number to match up the device to the "
                 "/dev/tty.usbserial-* entry.");
        // The serial number A1B2 would form tty.usbserial-A1B2.
        const std::string formed = std::string(MACOS_PORT_PREFIX) + TRY(serial_number(*device));
        // Elsewhere the device file is not named after the serial number:
        // the adapter is the USB device that the tty hangs below.
        if (formed == file_name || carries_tty(*device, file_name, platform.layout)) {
            LOG_DEBUG(TARGET, "Found device {} for port {} at {}", device_debug(*device),
                      log::debug_quoted(*name), log::debug_quoted(formed));
            // Only borrowed: the vector of candidates still owns the device and has to stay alive
            // until the reset is done.
            adapter = device.get();
            break;
        }
    }
    if (!adapter) return std::unexpected(Error(Error::NoFTDIDeviceFound{*name}));

    const auto usb = [](UsbError e) { return Error(Error::Usb{e}); };
    // Opened anew, because serial_number closed its own handle when it returned. This one stays
    // open for both requests and the pause between them.
    auto handle = TRY(map_error(adapter->open(), usb));
    LOG_DEBUG(TARGET, "Resetting {} via CBUS0 (FTDI chip must be configured appropriately!)",
              optional_debug(name));
    TRY(map_error(handle->control_out(REQUEST_TYPE_OUT_VENDOR, SET_BITMODE, CBUS0_LOW, 0, VENDOR_TIMEOUT),
                  usb));
    platform.clock->sleep(PULSE);
    TRY(map_error(handle->control_out(REQUEST_TYPE_OUT_VENDOR, SET_BITMODE, CBUS0_HIGH, 0, VENDOR_TIMEOUT),
                  usb));
    return {};
}

// The errors of the first two ways are dropped, since they only mean that the next way is due. DTR
// comes last because it needs nothing but the port itself, and its error is the one the caller
// gets to see.
std::expected<void, Error> reset(Port& port, const Platform& platform) {
    if (reset_via_gateway(port, platform)) return {};
    if (reset_via_usb_adapter(port, platform)) return {};
    LOG_DEBUG(TARGET, "Resetting {} via DTR", optional_debug(port.name()));
    const auto serial = [](serial::PortError e) { return Error(Error::Serial{e}); };
    TRY(map_error(port.set_dtr(false), serial));
    platform.clock->sleep(PULSE);
    TRY(map_error(port.set_dtr(true), serial));
    return {};
}

// ---- what both bootloaders share ----

bool only_requests(std::span<const uint8_t> bytes) {
    // all_of is true for an empty range, so silence would pass as asking without the first check.
    return !bytes.empty() && std::ranges::all_of(bytes, [](uint8_t b) { return b == BOOTLOADER_REQUEST; });
}

// Waits for a single byte with a time-out of its own. The old time-out is put back before the
// result is judged, so silence and read errors leave the port as it was too. Silence is not an
// error here but an empty value; if restoring fails, that error wins over whatever was read.
std::expected<std::optional<uint8_t>, PortFailure> byte_within(ModulePort& port,
                                                               std::chrono::milliseconds wait) {
    const auto before = port.timeout();
    if (auto r = port.set_timeout(wait); !r) return std::unexpected(r.error());
    uint8_t byte = 0;
    auto read = port.read_exact(std::span(&byte, 1));
    if (auto r = port.set_timeout(before); !r) return std::unexpected(r.error());
    if (read) return byte;
    if (read.error().is_timeout()) return std::nullopt;
    return std::unexpected(std::move(read).error());
}

// Each byte gets a fresh wait of LONE, so a pause of that length ends the run, as does the byte
// that makes it `most` long. With AtOtherByte the first byte that is no request ends it too and is
// kept as the last element, where other_byte_ending looks for it.
std::expected<std::vector<uint8_t>, PortFailure> read_run(ModulePort& port, size_t most, RunEnds ends) {
    std::vector<uint8_t> run;
    while (run.size() < most) {
        const auto next = TRY(byte_within(port, LONE));
        if (!next) break;
        run.push_back(*next);
        if (ends == RunEnds::AtOtherByte && *next != BOOTLOADER_REQUEST) break;
    }
    return run;
}

// Judges a request byte that has already been read by the run that followed it. Any other byte in
// that run refuses it. Otherwise it counts if the run is full, or if the line was quiet before it:
// a single request with silence on both sides counts, while one right behind other traffic needs
// the full row.
bool request_counts(bool quiet_before, std::span<const uint8_t> after) {
    if (!after.empty() && !only_requests(after)) return false;
    return after.size() == REQUESTS_IN_A_ROW - 1 || quiet_before;
}

namespace {

// What one attempt of the wait heard.
struct Heard {
    std::optional<uint8_t> byte;  // none: the read timed out
    std::vector<uint8_t> after;   // the run read after a request byte
};

// The byte that ends a run read after a request, when it is no request: it
// is the next attempt's, as it would have been read then.
std::optional<uint8_t> other_byte_ending(std::span<const uint8_t> run) {
    // Looking at the last byte is enough, because read_run stops right after the first byte that
    // is no request.
    if (run.empty() || run.back() == BOOTLOADER_REQUEST) return std::nullopt;
    return run.back();
}

AwaitError await_error_of(PortFailure e) {
    // The two variants are different types, so the alternative held is taken out and wrapped
    // again.
    return std::visit([](auto e) -> AwaitError { return e; }, std::move(e));
}

// The run after a request byte, read only where the rule looks at it.
std::expected<std::vector<uint8_t>, AwaitError> run_after_request(ModulePort& port, Request rule) {
    // Returns without a read, so this rule costs no extra wait after the request byte.
    if (rule == Request::AnyByte) return std::vector<uint8_t>{};
    // One less than the full row, since the first request has been read already.
    auto run = read_run(port, REQUESTS_IN_A_ROW - 1, RunEnds::AtOtherByte);
    if (!run) return std::unexpected(await_error_of(std::move(run).error()));
    return std::move(run).value();
}

bool counts(Request rule, bool quiet_before, std::span<const uint8_t> after) {
    return rule == Request::AnyByte || request_counts(quiet_before, after);
}

}  // namespace

// Checks first whether the bootloader is asking already, and only if not resets the module and
// listens again. Every attempt handles one byte, read from the port or left over from the last
// run. A silent attempt lasts as long as the port's time-out, which the caller has to set
// beforehand: with 100 ms, a wait of 5 means 50 attempts, or about five seconds of silence. Bytes
// that have been read are used up.
std::expected<void, AwaitError> await_bootloader_request(ModulePort& port, uint16_t wait,
                                                         const Platform& platform,
                                                         std::string_view log_target, Request rule) {
    uint8_t byte = 0;
    // The input was emptied when the port was opened: nothing known stands
    // before this first byte. A failed judgement counts as no request.
    if (port.read_exact(std::span(&byte, 1)) && byte == BOOTLOADER_REQUEST) {
        const auto after = run_after_request(port, rule);
        if (after && counts(rule, true, *after)) return {};
    }
    if (auto r = reset(port, platform); !r) return std::unexpected(std::move(r).error());
    // What the module sent before its restart cannot be the new request.
    if (auto r = port.discard_input(); !r) return std::unexpected(std::move(r).error());
    const unsigned attempts = 10u * wait;
    Heard last_heard;      // before the first attempt: quiet, since the discard
    bool refused = false;  // a request byte came amid others
    for (unsigned attempt = 1; attempt <= attempts; ++attempt) {
        const bool last = attempt == attempts;
        // No other byte stands right before this one after a read that
        // brought nothing or a run of requests that quiet ended; after any
        // other byte its end was not watched.
        const auto pending = other_byte_ending(last_heard.after);
        // A full row of requests would have counted and ended the wait. So a run that got this far
        // without another byte at its end was ended by silence, and that silence stands before the
        // byte read now.
        const bool quiet_before = !last_heard.byte || (*last_heard.byte == BOOTLOADER_REQUEST && !pending);
        if (pending) {
            // This uses up an attempt but reads nothing. Take a request, a 7 and a request, after
            // silence: the first is refused because of the 7, the second attempt takes the 7
            // itself, and the third request then finds no quiet before it and needs a full row.
            byte = *pending;
        } else if (auto r = port.read_exact(std::span(&byte, 1)); !r) {
            // Any read error, not only a time-out, costs one attempt and lets the loop go on. Only
            // the last attempt reports it, and a request refused earlier takes precedence, since
            // it shows that the module did ask.
            LOG_TRACE(log_target, "Error: {}", r.error().debug());
            if (last)
                return std::unexpected(refused ? AwaitError(AmidTraffic{})
                                               : AwaitError(std::move(r).error()));
            // Nothing was heard, which makes the line quiet for the next attempt.
            last_heard = {};
            continue;
        }
        LOG_TRACE(log_target, "Read: [{}]", byte);
        // Empties the old run as well; otherwise the byte that ended it would be taken as pending
        // again in every attempt.
        last_heard = {byte, {}};
        if (byte == BOOTLOADER_REQUEST) {
            // A port error within the run ends the whole wait, unlike one on the first byte;
            // silence just ends the run.
            last_heard.after = TRY(run_after_request(port, rule));
            if (counts(rule, quiet_before, last_heard.after)) {
                LOG_TRACE(log_target, "Got Bootloader Request!");
                return {};
            }
            refused = true;
        }
        if (last) return std::unexpected(refused ? AwaitError(AmidTraffic{}) : AwaitError(NoRequest{}));
    }
    return {};
}

namespace {

// Dividing one duration by the other gives a plain count: as many reads as there would be if each
// brought one request at the fastest pace. It bounds the loops below even when the clock does not
// move.
constexpr size_t MAX_SETTLE_READS = SETTLE_BOUND / FASTEST_ASKING;

// The error at the settle's bound: the module still asks if the last bytes
// read were all requests, else it keeps sending.
SettleError busy_at_bound(std::span<const uint8_t> tail) {
    if (only_requests(tail)) return StillAsking{};
    return KeepsSending{};
}

// The last ASKING_TAIL bytes read; `busy_at_bound` asks which bytes they
// are, not in which order they came.
class Tail {
  public:
    // A ring: seen_ counts all bytes, and the remainder picks the slot, so the newest byte
    // replaces the oldest. Were ASKING_TAIL 4, the fifth byte would land in slot 0.
    void add(uint8_t b) { bytes_[seen_++ % ASKING_TAIL] = b; }
    // Until the ring is full only its used part is given, so the zeros it starts with are not
    // taken for bytes that were read.
    std::span<const uint8_t> bytes() const { return std::span(bytes_).first(std::min(seen_, ASKING_TAIL)); }

  private:
    std::array<uint8_t, ASKING_TAIL> bytes_{};
    size_t seen_ = 0;
};

}  // namespace

// Reads and drops input of any kind until one read brings nothing within QUIET. Both the deadline
// and the number of reads bound it, and they are looked at only after a read that brought
// something, so silence wins even at the last moment. QUIET stays set as the port's time-out
// afterwards.
std::expected<void, SettleError> drain_until_quiet(ModulePort& port, const Platform& platform) {
    if (auto r = port.set_timeout(QUIET); !r) return std::unexpected(r.error());
    const auto deadline = platform.clock->now() + SETTLE_BOUND;
    std::array<uint8_t, 256> buf{};
    Tail tail;
    for (size_t reads = 1;; ++reads) {
        const auto n = port.read(buf);
        if (!n) {
            if (n.error().is_timeout()) return {};
            return std::unexpected(n.error());
        }
        if (*n == 0) return {};
        for (const uint8_t b : std::span(buf).first(*n)) tail.add(b);
        // Here reads includes the read just made, hence the start at 1; read number
        // MAX_SETTLE_READS is the last.
        if (reads >= MAX_SETTLE_READS || platform.clock->now() >= deadline)
            return std::unexpected(busy_at_bound(tail.bytes()));
    }
}

// Waits for the module to stop asking after `sent` has gone out. Requests and the echo of `sent`
// may still come in, in any mixture; another byte ends the wait at once as KeepsSending.
// Everything read is used up, and the last window stays set as the port's time-out.
std::expected<void, SettleError> await_bootloader_quiet(ModulePort& port, const Platform& platform,
                                                        std::span<const uint8_t> sent) {
    const auto deadline = platform.clock->now() + SETTLE_BOUND;
    std::array<uint8_t, 256> buf{};
    Tail tail;
    size_t echoed = 0;  // of `sent`, so far
    for (size_t reads = 0;; ++reads) {
        // The quiet that ends the wait must fit before the bound; a line
        // that was not quiet that long by then still asks (or keeps sending).
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - platform.clock->now());
        // Checked before the read, so reads counts only those already made and the limit is the
        // same number as in drain_until_quiet. The time left was rounded up: half a millisecond
        // still counts as 1 and not as none.
        if (reads == MAX_SETTLE_READS || left <= std::chrono::milliseconds::zero())
            return std::unexpected(busy_at_bound(tail.bytes()));
        // Close to the deadline the window is shorter than the quiet that is asked for. Were
        // STOPPED_ASKING 300 ms with 120 ms left, silence for those 120 would prove too little,
        // and the result is the error at the bound.
        const auto window = std::min(STOPPED_ASKING, left);
        if (auto r = port.set_timeout(window); !r) return std::unexpected(r.error());
        const auto n = port.read(buf);
        if (!n && !n.error().is_timeout()) return std::unexpected(n.error());
        if (!n || *n == 0) {
            if (window == STOPPED_ASKING) return {};
            return std::unexpected(busy_at_bound(tail.bytes()));
        }
        // Only the requests tell at the bound whether the module still asks:
        // the echo may come among them, as late as the line is slow.
        for (const uint8_t b : std::span(buf).first(*n)) {
            // The echo has to come in the order of `sent`, but requests may stand between its
            // bytes. If 5, 6 was sent and neither is the request byte, then request, 5, request, 6
            // is accepted, while a 6 before the 5 ends the wait.
            if (b == BOOTLOADER_REQUEST) {
                tail.add(b);
            } else if (echoed < sent.size() && sent[echoed] == b) {
                ++echoed;
            } else {
                return std::unexpected(KeepsSending{});
            }
        }
    }
}

// Sets the time-out before writing and leaves it set, so it also governs the caller's next read.
// The secret concerns the trace line alone; the command goes out in full. The flush comes before
// the second trace line, so that line means the port has accepted everything.
std::expected<void, SendError> send_command(ModulePort& port, std::span<const uint8_t> command,
                                            std::chrono::milliseconds timeout, std::string_view log_target,
                                            std::span<const uint8_t> secret) {
    if (auto r = port.set_timeout(timeout); !r) return std::unexpected(r.error());
    LOG_TRACE(log_target, "Writing: {}", redacted_decimal_list(command, secret));
    if (auto r = port.write_all(command); !r) return std::unexpected(r.error());
    if (auto r = port.flush(); !r) return std::unexpected(r.error());
    LOG_TRACE(log_target, "Post-send");
    return {};
}

bool reply_matches(std::span<const uint8_t> expected, std::span<const uint8_t> reply,
                   std::string_view log_target) {
    // Ranges of different length are unequal, so a reply that is cut short fails like a wrong one.
    if (std::ranges::equal(expected, reply)) return true;
    LOG_ERROR(log_target, "Expected {}, received {}", packet_serial::decimal_list(expected),
              packet_serial::decimal_list(reply));
    return false;
}

std::string unexpected_reply_message(const std::string& expected, const std::string& actual) {
    return fmt::format("Unexpected Reply, expected {}, got {}", log::debug_quoted(expected),
                       log::debug_quoted(actual));
}

std::string unexpected_reply_debug(const std::string& expected, const std::string& actual) {
    // Doubled braces print as single ones, which gives the same struct form as Error::debug.
    return fmt::format("UnexpectedReply {{ expected: {}, actual: {} }}", log::debug_quoted(expected),
                       log::debug_quoted(actual));
}

// Runs from the outer message to the inner ones: an Io error gives "IO error" and then the text of
// its source.
std::vector<std::string> with_causes(const Error& e) {
    auto out = e.causes();
    out.insert(out.begin(), e.message());
    return out;
}

}  // namespace vorn2proto::reset
