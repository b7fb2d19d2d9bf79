// Feeds arbitrary bytes to everything that reads a module's answers: the
// bootloader request wait (and whether another byte accompanies a request
// byte), the settling of the line after the entry (and which bytes may come
// there), whether a reply runs on, the judging of a reply as no answer
// (request bytes, the entry's or the command's echo), the MG and Atmel
// exchanges (signature, version, block mode, set address, block loads and
// their sums, the unique id) and, over a fake USB device, the string
// descriptors that the adapter search decodes. No answer may crash them, make
// them read outside their buffers or loop without end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "vorn2proto/arm_bootloader.h"
#include "vorn2proto/atmel_bootloader.h"
#include "vorn2proto/reset.h"

namespace reset = vorn2proto::reset;
namespace serial = vorn2proto::serial;

namespace {

// Gives the input back in bursts whose lengths the input's bytes choose (a
// request byte that starts one is a burst of its own, as a bootloader asks;
// each read takes what fits of the burst under way, and a tenth of a second
// on the clock at most, so that a line that keeps sending runs out the
// settling's bound within a short input), then times out; takes every write.
// Between bursts the line pauses: a read that waits less than the pause (one
// that judges whether anything follows a byte) finds nothing there, a longer
// one the next burst.
class Playback final : public reset::ModulePort {
  public:
    static constexpr std::chrono::milliseconds PAUSE{100};

    Playback(std::span<const uint8_t> bytes, vorn2proto::ManualClock& clock) : rest_(bytes), clock_(clock) {}
    std::optional<std::string> name() const override { return "/dev/null"; }
    std::expected<void, serial::PortError> set_dtr(bool) override { return {}; }
    std::expected<void, serial::PortError> set_timeout(std::chrono::milliseconds t) override {
        timeout_ = t;
        return {};
    }
    std::chrono::milliseconds timeout() const override { return timeout_; }
    std::expected<size_t, serial::IoError> read(std::span<uint8_t> buf) override {
        clock_.advance(std::min(timeout_, PAUSE));
        const auto nothing = std::unexpected(serial::IoError::from_errno(ETIMEDOUT));
        if (rest_.empty() || buf.empty()) return nothing;
        if (burst_ == 0) {
            if (timeout_ < PAUSE) return nothing;
            burst_ = rest_[0] == reset::BOOTLOADER_REQUEST ? 1 : size_t{1} + rest_[0] % 16;
        }
        const size_t n = std::min({buf.size(), rest_.size(), burst_});
        std::copy_n(rest_.begin(), n, buf.begin());
        rest_ = rest_.subspan(n);
        burst_ -= n;
        return n;
    }
    std::expected<void, serial::IoError> write_all(std::span<const uint8_t>) override { return {}; }
    std::expected<void, serial::IoError> flush() override { return {}; }
    std::expected<void, serial::PortError> discard_buffers() override { return {}; }
    std::expected<void, serial::IoError> discard_input() override { return {}; }

  private:
    std::span<const uint8_t> rest_;
    size_t burst_ = 0;  // bytes left of the burst under way
    std::chrono::milliseconds timeout_{100};
    vorn2proto::ManualClock& clock_;
};

// One admitted adapter whose string descriptors are the input.
class FuzzUsb final : public reset::UsbBackend {
  public:
    explicit FuzzUsb(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    std::expected<std::vector<std::unique_ptr<reset::UsbDevice>>, reset::UsbError> devices() override {
        std::vector<std::unique_ptr<reset::UsbDevice>> out;
        out.push_back(std::make_unique<Device>(bytes_));
        return out;
    }

  private:
    struct Handle final : reset::UsbHandle {
        explicit Handle(std::span<const uint8_t> b) : bytes(b) {}
        std::expected<std::string, reset::UsbError> string_ascii(uint8_t) override {
            return "QUILLON GLAVER REVB MOD";
        }
        std::expected<std::vector<uint8_t>, reset::UsbError> control_in(uint8_t, uint8_t, uint16_t value,
                                                                        uint16_t, uint16_t length,
                                                                        std::chrono::milliseconds) override {
            // The language list from the first half, the serial number from the second.
            const auto half = bytes.size() / 2;
            const auto part = value == 0x0300 ? bytes.first(half) : bytes.subspan(half);
            return std::vector<uint8_t>(part.begin(), part.begin() + std::min<size_t>(part.size(), length));
        }
        std::expected<void, reset::UsbError> control_out(uint8_t, uint8_t, uint16_t, uint16_t,
                                                         std::chrono::milliseconds) override {
            return {};
        }
        std::span<const uint8_t> bytes;
    };
    struct Device final : reset::UsbDevice {
        explicit Device(std::span<const uint8_t> b) : bytes(b) {}
        uint8_t bus_number() const override { return 1; }
        uint8_t address() const override { return 2; }
        std::expected<reset::UsbDescriptor, reset::UsbError> descriptor() const override {
            return reset::UsbDescriptor{
                .vendor_id = 0x0403, .product_id = 0x6001, .product_index = 1, .serial_index = 2};
        }
        std::expected<std::unique_ptr<reset::UsbHandle>, reset::UsbError> open() override {
            return std::make_unique<Handle>(bytes);
        }
        std::span<const uint8_t> bytes;
    };
    std::span<const uint8_t> bytes_;
};

reset::Platform platform_for(reset::UsbBackend& usb, vorn2proto::ManualClock& clock) {
    reset::Platform p;
    p.layout.gateway_port = "/nonexistent/vorn1";
    p.layout.gpio = {};
    p.layout.sysfs = "/nonexistent";
    p.usb = &usb;
    p.clock = &clock;
    return p;
}

// The input past the request bytes that the entry answered. The entry lets
// the line settle, which reads what is left of the input; the replies play
// it again from here.
std::span<const uint8_t> past_requests(std::span<const uint8_t> input) {
    const auto requests =
        std::ranges::find_if(input, [](uint8_t b) { return b != reset::BOOTLOADER_REQUEST; });
    return input.subspan(static_cast<size_t>(requests - input.begin()));
}

void mg(std::span<const uint8_t> input, const reset::Platform& platform, vorn2proto::ManualClock& clock) {
    namespace arm = vorn2proto::arm_bootloader;
    Playback asking(input, clock);
    (void)arm::reset_into_bootloader(asking, 1, platform);
    Playback skipped(input, clock);
    (void)arm::settle(skipped, platform);
    Playback port(past_requests(input), clock);
    (void)arm::not_an_answer(input, arm::bytes_of(arm::CMD_GET_UNIQUE_ID));
    (void)arm::decimal_list_without_entry(input);
    (void)arm::expect(port, arm::bytes_of(arm::CMD_BOOT), arm::bytes_of(arm::OK), std::nullopt,
                      arm::After::Quiet, arm::Answered::NotYet);
    (void)arm::comm(port, arm::bytes_of(arm::CMD_GET_UNIQUE_ID), arm::UNIQUE_ID_REPLY);
    (void)arm::comm_whole(port, arm::bytes_of(arm::CMD_GET_UNIQUE_ID), arm::UNIQUE_ID_REPLY);
    const uint8_t ack[] = {arm::ACK};
    (void)arm::expect(port, arm::xmodem_block(1, input.first(std::min<size_t>(input.size(), 128))), ack,
                      std::nullopt, arm::After::Anything, arm::Answered::Before);
    (void)arm::expect(port, arm::bytes_of(arm::CMD_UPLOAD_GBL), arm::bytes_of("C"), std::nullopt,
                      arm::After::Quiet, arm::Answered::Before);
}

void atmel(std::span<const uint8_t> input, const reset::Platform& platform, vorn2proto::ManualClock& clock) {
    namespace at = vorn2proto::atmel_bootloader;
    Playback asking(input, clock);
    (void)at::reset_into_bootloader(asking, 1, platform);
    Playback port(past_requests(input), clock);
    (void)at::validate_bootloader(port);
    if (const auto size = at::check_block_load_support(port)) {
        at::ByteMap map;
        for (size_t i = 0; i < input.size(); ++i) map.insert_or_assign(input[i] * 7 + i, input[i]);
        const auto blocks = at::cut_blocks(map, *size);
        for (const auto& b : blocks) {
            if (b.start % 2 || b.data.size() > *size) std::abort();
            if (!at::block_load_flash(port, b.start, b.data)) break;
        }
    }
    const uint8_t leave[] = {'E'}, cr[] = {at::CR};
    (void)at::expect(port, leave, cr, at::QUERY_TIMEOUT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    vorn2proto::ManualClock clock;
    FuzzUsb usb(input);
    const auto platform = platform_for(usb, clock);
    mg(input, platform, clock);
    atmel(input, platform, clock);
    Playback port(input, clock);
    (void)reset::reset_via_usb_adapter(port, platform);
    (void)reset::escaped(input);
    return 0;
}
