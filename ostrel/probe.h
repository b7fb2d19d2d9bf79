// The scan for bridge nodes on the computer's serial ports (`config scan`):
// lists the serial ports, tries each matching one at three speeds with one
// acknowledged frame, and writes a serial profile for every port where a
// bridge answered. Also the serial-port lister it uses, read from sysfs.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ostrel/args.h"
#include "ostrel/error.h"
#include "vorn2proto/clock.h"

namespace ostrel::probe {

struct UsbPortInfo {
    uint16_t vid = 0;
    uint16_t pid = 0;
    std::optional<std::string> serial_number;
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;
};
struct PciPort {};
struct BluetoothPort {};
struct UnknownPort {};
using PortType = std::variant<UsbPortInfo, PciPort, BluetoothPort, UnknownPort>;

struct SerialPortInfo {
    std::string port_name;  // the device path, such as /dev/ttyUSB0
    PortType port_type;
};

// One readable line: the path and its kind, with the USB attributes.
std::string debug_form(const SerialPortInfo& port);

// Why the serial ports could not be listed.
class PortListError {
  public:
    explicit PortListError(std::string text) : text_(std::move(text)) {}
    std::string message() const { return text_; }
    std::vector<std::string> causes() const { return {}; }

  private:
    std::string text_;
};

// The computer's serial ports, sorted by path: every tty of the sysfs class
// that has a device behind it, except 8250-style ports where no UART was
// detected (their "type" is 0).
std::expected<std::vector<SerialPortInfo>, PortListError> available_ports();

// The probe speeds, in the order tried.
inline constexpr uint32_t PROBE_SPEEDS[] = {38400, 115200, 500000};

// `config scan` with the options `matching`, `update` and `rc`.
Result<> probe_ports(const cli::ArgMatches& args);

namespace testing {

// The lister over another sysfs root (device paths still under /dev).
std::expected<std::vector<SerialPortInfo>, PortListError> list_ports_under(
    const std::filesystem::path& sys_root);

using PortLister = std::function<std::expected<std::vector<SerialPortInfo>, PortListError>()>;

// The scan with its port list and its clock supplied by the caller.
Result<> probe_ports_with(const cli::ArgMatches& args, const PortLister& list_ports,
                          vorn2proto::Clock& clock);

}  // namespace testing

}  // namespace ostrel::probe
