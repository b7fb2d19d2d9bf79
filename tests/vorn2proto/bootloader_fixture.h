// What the bootloader and reset tests share: a platform that never reaches
// real paths, USB devices or sleeps (a temporary layout, a fake USB back end
// that records its control transfers, a scripted clock), a port that turns a
// DTR pulse into a reset of the simulated module (a pseudo-terminal has no
// modem lines), a line scripted to the millisecond on the scripted clock, an
// MG module at the far end of a slow line on that clock, and a byte bar that
// records what it was told.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vorn2proto/clock.h"
#include "vorn2proto/reset.h"

namespace vorn2proto::testing {

struct ControlTransfer {
    uint8_t request_type;
    uint8_t request;
    uint16_t value;
    uint16_t index;
    bool operator==(const ControlTransfer&) const = default;
};

// One USB device as the fake back end lists it.
struct FakeUsbSpec {
    uint8_t bus = 1;
    uint8_t address = 4;
    reset::UsbDescriptor descriptor{
        .vendor_id = 0x0403, .product_id = 0x6001, .product_index = 2, .serial_index = 3};
    std::string product = "QUILLON GLAVER REVB MOD";
    std::string serial = "A1B2";
    std::vector<uint16_t> languages = {0x0409};
    bool opens = true;
    std::optional<int> vendor_failure;  // libusb code of the vendor requests
};

class FakeUsb final : public reset::UsbBackend {
  public:
    std::vector<FakeUsbSpec> specs;
    std::optional<int> list_failure;
    std::vector<ControlTransfer> transfers;  // every control transfer, in order
    int opens = 0;
    int released = 0;  // device references dropped

    std::expected<std::vector<std::unique_ptr<reset::UsbDevice>>, reset::UsbError> devices() override {
        if (list_failure) return std::unexpected(reset::UsbError(*list_failure));
        std::vector<std::unique_ptr<reset::UsbDevice>> out;
        for (const auto& s : specs) out.push_back(std::make_unique<Device>(*this, s));
        return out;
    }

  private:
    struct Handle final : reset::UsbHandle {
        Handle(FakeUsb& usb, const FakeUsbSpec& spec) : usb(usb), spec(spec) {}
        std::expected<std::string, reset::UsbError> string_ascii(uint8_t index) override {
            if (index == spec.descriptor.product_index) return spec.product;
            return std::unexpected(reset::UsbError(reset::UsbError::IO));
        }
        std::expected<std::vector<uint8_t>, reset::UsbError> control_in(uint8_t type, uint8_t request,
                                                                        uint16_t value, uint16_t index,
                                                                        uint16_t,
                                                                        std::chrono::milliseconds) override {
            usb.transfers.push_back({type, request, value, index});
            std::vector<uint8_t> d{0, 3};
            if (value == 0x0300) {
                for (auto l : spec.languages) d.insert(d.end(), {uint8_t(l), uint8_t(l >> 8)});
            } else {
                for (char c : spec.serial) d.insert(d.end(), {uint8_t(c), 0});
            }
            d[0] = uint8_t(d.size());
            return d;
        }
        std::expected<void, reset::UsbError> control_out(uint8_t type, uint8_t request, uint16_t value,
                                                         uint16_t index, std::chrono::milliseconds) override {
            usb.transfers.push_back({type, request, value, index});
            if (spec.vendor_failure) return std::unexpected(reset::UsbError(*spec.vendor_failure));
            return {};
        }
        FakeUsb& usb;
        FakeUsbSpec spec;
    };
    struct Device final : reset::UsbDevice {
        Device(FakeUsb& usb, const FakeUsbSpec& spec) : usb(usb), spec(spec) {}
        ~Device() override { ++usb.released; }
        uint8_t bus_number() const override { return spec.bus; }
        uint8_t address() const override { return spec.address; }
        std::expected<reset::UsbDescriptor, reset::UsbError> descriptor() const override {
            return spec.descriptor;
        }
        std::expected<std::unique_ptr<reset::UsbHandle>, reset::UsbError> open() override {
            ++usb.opens;
            if (!spec.opens) return std::unexpected(reset::UsbError(-3));
            return std::make_unique<Handle>(usb, spec);
        }
        FakeUsb& usb;
        FakeUsbSpec spec;
    };
};

// Passes everything on to another port; the ports below change a part.
class DelegatingPort : public reset::ModulePort {
  public:
    explicit DelegatingPort(std::unique_ptr<reset::ModulePort> inner) : inner_(std::move(inner)) {}
    std::optional<std::string> name() const override { return inner_->name(); }
    std::expected<void, serial::PortError> set_dtr(bool on) override { return inner_->set_dtr(on); }
    std::expected<void, serial::PortError> set_timeout(std::chrono::milliseconds t) override {
        return inner_->set_timeout(t);
    }
    std::chrono::milliseconds timeout() const override { return inner_->timeout(); }
    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override { return inner_->read(buf); }
    std::expected<void, serial::IoError> write_all(std::span<const uint8_t> b) override {
        return inner_->write_all(b);
    }
    std::expected<void, serial::IoError> flush() override { return inner_->flush(); }
    std::expected<void, serial::PortError> discard_buffers() override { return inner_->discard_buffers(); }
    std::expected<void, serial::IoError> discard_input() override { return inner_->discard_input(); }

  private:
    std::unique_ptr<reset::ModulePort> inner_;
};

// Delegates to a real port, except that DTR is only recorded: a pulse (off,
// then on) calls `on_pulse`, as a real module restarts on its reset line.
class PulsingPort final : public DelegatingPort {
  public:
    PulsingPort(std::unique_ptr<reset::ModulePort> inner, std::vector<bool>& dtr,
                std::function<void()> on_pulse)
        : DelegatingPort(std::move(inner)), dtr_(dtr), on_pulse_(std::move(on_pulse)) {}
    std::expected<void, serial::PortError> set_dtr(bool on) override {
        dtr_.push_back(on);
        if (on && dtr_.size() >= 2 && !dtr_[dtr_.size() - 2] && on_pulse_) on_pulse_();
        return {};
    }

  private:
    std::vector<bool>& dtr_;
    std::function<void()> on_pulse_;
};

// Counts the reads made after the first write (for a bootloader, those
// after the entry).
class CountingPort final : public DelegatingPort {
  public:
    CountingPort(std::unique_ptr<reset::ModulePort> inner, size_t& reads_after_write)
        : DelegatingPort(std::move(inner)), reads_(reads_after_write) {}
    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override {
        if (written_) ++reads_;
        return DelegatingPort::read(buf);
    }
    std::expected<void, serial::IoError> write_all(std::span<const uint8_t> b) override {
        written_ = true;
        return DelegatingPort::write_all(b);
    }

  private:
    size_t& reads_;
    bool written_ = false;
};

// A serial line as a script of what arrives when, on the test's scripted
// clock: a read waits on that clock for the next byte, up to its time-out,
// and gives every byte that has arrived by then (bytes due at the same
// moment arrive together). Nothing sleeps for real, and the reads alone move
// the clock, as a real line's waits would. DTR and writes are recorded.
// What a line on the scripted clock shares: DTR and writes are recorded, the
// time-out is kept for the reads.
class RecordingLine : public reset::ModulePort {
  public:
    using ms = std::chrono::milliseconds;

    std::vector<bool> dtr;
    std::vector<uint8_t> written;

    std::optional<std::string> name() const override { return std::nullopt; }
    std::expected<void, serial::PortError> set_dtr(bool on) override {
        dtr.push_back(on);
        return {};
    }
    std::expected<void, serial::PortError> set_timeout(ms t) override {
        timeout_ = t;
        return {};
    }
    ms timeout() const override { return timeout_; }
    std::expected<void, serial::IoError> flush() override { return {}; }
    std::expected<void, serial::PortError> discard_buffers() override { return {}; }

  protected:
    ms timeout_{100};
};

class ScriptedLine final : public RecordingLine {
  public:
    explicit ScriptedLine(ManualClock& clock) : clock_(clock), start_(clock.now()) {}

    // The bytes arrive together at `at` after the line was made.
    ScriptedLine& at(ms at, std::vector<uint8_t> bytes) {
        for (const uint8_t b : bytes) arrive(start_ + at, b);
        return *this;
    }
    // The bytes arrive one after another, `per_byte` apart (a paced line).
    ScriptedLine& paced(ms at, const std::vector<uint8_t>& bytes, std::chrono::microseconds per_byte) {
        for (size_t i = 0; i < bytes.size(); ++i)
            arrive(start_ + at + per_byte * static_cast<int64_t>(i), bytes[i]);
        return *this;
    }
    // The bytes arrive every `period` from `from` until before `until`.
    ScriptedLine& every(ms period, ms from, ms until, const std::vector<uint8_t>& bytes) {
        for (ms t = from; t < until; t += period) at(t, bytes);
        return *this;
    }

    std::vector<ms> reads;  // the time-out of every read, in order

    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override {
        reads.push_back(timeout_);
        if (next_ == arrivals_.size() || arrivals_[next_].due > clock_.now() + timeout_) {
            clock_.advance(timeout_);
            return std::unexpected(serial::IoError::from_errno(ETIMEDOUT));
        }
        if (arrivals_[next_].due > clock_.now()) clock_.advance(arrivals_[next_].due - clock_.now());
        size_t n = 0;
        for (; n < buf.size() && next_ < arrivals_.size() && arrivals_[next_].due <= clock_.now(); ++n)
            buf[n] = arrivals_[next_++].byte;
        return n;
    }
    std::expected<void, serial::IoError> write_all(std::span<const uint8_t> b) override {
        written.insert(written.end(), b.begin(), b.end());
        return {};
    }
    std::expected<void, serial::IoError> discard_input() override {
        while (next_ < arrivals_.size() && arrivals_[next_].due <= clock_.now()) ++next_;
        return {};
    }

  private:
    struct Arrival {
        ManualClock::time_point due;
        uint8_t byte;
    };
    // After every byte due at the same moment or before: a script written in
    // order of time only appends.
    void arrive(ManualClock::time_point due, uint8_t byte) {
        arrivals_.insert(std::ranges::upper_bound(arrivals_, due, {}, &Arrival::due), {due, byte});
    }
    ManualClock& clock_;
    ManualClock::time_point start_;
    std::vector<Arrival> arrivals_;
    size_t next_ = 0;
};

// An MG module asking for its bootloader at the far end of a line that
// delays every byte by the same time each way, on the test's scripted clock
// (reads move it as on ScriptedLine). It has been asking, every `interval`,
// since long before the line was made, so its requests are on the line from
// the start. Its last request before the entry reaches it goes out just
// before (the latest a request can cross the entry), after a stall of the
// module when one is given. One that takes the entry then falls silent
// until it is asked, and answers the unique-id command and every other
// command ("OK"); one that does not keeps asking on its schedule. With
// `echo` it gives back every byte it hears, before it acts on it.
class DelayedMgModule final : public RecordingLine {
  public:
    struct Config {
        ms delay{0};
        ms interval{10};
        bool takes_entry = true;
        bool echo = false;
        ms stall{0};
        std::vector<uint8_t> unique_id = {0x00, 0x0b, 0x57, 0xff, 0xfe, 0x12, 0x34, 0x56};
    };

    DelayedMgModule(ManualClock& clock, std::string_view entry, Config config)
        : clock_(clock), start_(clock.now()), entry_(entry), config_(std::move(config)) {
        ask_from(start_ - config_.delay);
    }

    std::vector<std::string> heard;  // "entry", then each command line

    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override {
        const auto next = arrivals_.upper_bound(consumed_);
        if (next == arrivals_.end() || next->first.first > clock_.now() + timeout_) {
            clock_.advance(timeout_);
            return std::unexpected(serial::IoError::from_errno(ETIMEDOUT));
        }
        if (next->first.first > clock_.now()) clock_.advance(next->first.first - clock_.now());
        size_t n = 0;
        for (auto it = next; n < buf.size() && it != arrivals_.end() && it->first.first <= clock_.now();
             ++it) {
            buf[n++] = it->second;
            consumed_ = it->first;
        }
        return n;
    }
    std::expected<void, serial::IoError> write_all(std::span<const uint8_t> bytes) override {
        written.insert(written.end(), bytes.begin(), bytes.end());
        const auto heard_at = clock_.now() + config_.delay;
        for (const uint8_t b : bytes) hear(heard_at, b);
        return {};
    }
    std::expected<void, serial::IoError> discard_input() override {
        while (true) {
            const auto next = arrivals_.upper_bound(consumed_);
            if (next == arrivals_.end() || next->first.first > clock_.now()) return {};
            consumed_ = next->first;
        }
    }

  private:
    using Time = ManualClock::time_point;
    // By arrival, then by the order in which it was put on the line.
    using Key = std::pair<Time, uint64_t>;
    static constexpr auto HORIZON = std::chrono::seconds(20);

    // The module sends the bytes at `sent`; they arrive a delay later.
    void send(Time sent, std::span<const uint8_t> bytes) {
        for (const uint8_t b : bytes) arrivals_.emplace(Key{sent + config_.delay, order_++}, b);
    }
    void ask_at(Time sent) {
        const uint8_t request[] = {reset::BOOTLOADER_REQUEST};
        send(sent, request);
    }
    // Requests from `from` on, every interval, up to the horizon.
    void ask_from(Time from) {
        for (auto t = from; t < start_ + HORIZON; t += config_.interval) ask_at(t);
    }
    // Drops the requests sent from `from` on (that have not arrived yet).
    void stop_asking(Time from) {
        std::erase_if(arrivals_, [&](const auto& a) {
            return a.first > consumed_ && a.first.first >= from + config_.delay &&
                   a.second == reset::BOOTLOADER_REQUEST;
        });
    }
    void hear(Time at, uint8_t b) {
        if (config_.echo) send(at, std::span(&b, 1));
        line_.push_back(static_cast<char>(b));
        if (!entered_) {
            if (line_.size() < entry_.size()) return;
            if (line_ == entry_) {
                heard.push_back("entry");
                // Its last request before the entry went out just before it,
                // after the stall; one that does not take it asks on from there.
                const auto last = at - std::chrono::milliseconds(1);
                stop_asking(last - config_.stall);
                if (config_.takes_entry) {
                    ask_at(last);
                    entered_ = true;
                } else {
                    ask_from(last);
                }
            }
            line_.clear();
            return;
        }
        const bool id = line_.starts_with("CMD_GET_UNIQUE_ID\n");
        if ((id && line_.size() < 19) || (!id && b != '\n')) return;
        heard.push_back(line_.substr(0, line_.find('\n')));
        std::vector<uint8_t> reply{'O', 'K'};
        if (id) {
            reply = {0x55, 0xAA};
            reply.insert(reply.end(), config_.unique_id.begin(), config_.unique_id.end());
        }
        send(at, reply);
        line_.clear();
    }

    ManualClock& clock_;
    Time start_;
    std::string entry_;
    Config config_;
    std::map<Key, uint8_t> arrivals_;
    Key consumed_{Time::min(), 0};
    uint64_t order_ = 0;
    std::string line_;
    bool entered_ = false;
};

struct RecordingBar final : reset::ByteBar {
    struct Log {
        std::vector<std::string> messages;
        std::vector<uint64_t> positions;  // after every change of position
        uint64_t length = 0;
        bool finished = false;
    };
    explicit RecordingBar(Log& log) : log(log) {}
    void set_message(std::string m) override { log.messages.push_back(std::move(m)); }
    void set_position(uint64_t p) override { log.positions.push_back(pos = p); }
    void inc(uint64_t d) override { log.positions.push_back(pos += d); }
    void finish() override { log.finished = true; }
    Log& log;
    uint64_t pos = 0;
};

// An error's text and its causes, outermost first.
template <class E>
std::vector<std::string> chain(const E& e) {
    auto out = e.causes();
    out.insert(out.begin(), e.message());
    return out;
}

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-reset-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A platform inside a temporary directory: no gateway port, no marker
// files, the fake USB back end, a scripted clock, ports whose DTR pulse
// calls `on_pulse`, a recording bar.
struct TestPlatform {
    TempDir dir;
    FakeUsb usb;
    ManualClock clock;
    std::vector<bool> dtr;
    std::function<void()> on_pulse;
    RecordingBar::Log bar;
    reset::Platform platform;

    TestPlatform() {
        platform.layout.gateway_port = (dir.path() / "vorn1").string();
        platform.layout.gpio = {{(dir.path() / "w41_version").string(), (dir.path() / "gpio34").string()},
                                {(dir.path() / "w37_version").string(), (dir.path() / "gpio48").string()}};
        platform.layout.sysfs = (dir.path() / "sys").string();
        platform.usb = &usb;
        platform.clock = &clock;
        platform.open_port = [this](const std::string& path, reset::PortSettings settings)
            -> std::expected<std::unique_ptr<reset::ModulePort>, serial::PortError> {
            auto inner = reset::open_serial_port(path, settings);
            if (!inner) return std::unexpected(inner.error());
            return std::make_unique<PulsingPort>(std::move(*inner), dtr, [this] {
                if (on_pulse) on_pulse();
            });
        };
        platform.make_bar =
            [this](uint64_t length,
                   std::string message) -> std::expected<std::unique_ptr<reset::ByteBar>, std::string> {
            bar = {};
            bar.length = length;
            bar.messages.push_back(std::move(message));
            return std::make_unique<RecordingBar>(bar);
        };
    }
};

}  // namespace vorn2proto::testing
