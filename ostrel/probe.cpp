#include "ostrel/probe.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "vorn2proto/log.h"

namespace ostrel::probe {

namespace fs = std::filesystem;

namespace {

constexpr const char* TARGET = "ostrel::probe";

// First line of a sysfs attribute, or none when it cannot be read.
std::optional<std::string> read_attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::optional<uint16_t> read_hex_attribute(const fs::path& file) {
    const auto text = read_attribute(file);
    if (!text) return std::nullopt;
    uint16_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value, 16);
    if (ec != std::errc() || end != text->data() + text->size() || text->empty()) return std::nullopt;
    return value;
}

// The USB device that a tty hangs below: the nearest ancestor of its device
// directory holding idVendor and idProduct.
std::optional<UsbPortInfo> find_usb_ancestor(fs::path dir, const fs::path& sys_root) {
    std::error_code ec;
    for (; !dir.empty() && dir != sys_root && dir != dir.root_path(); dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec) || !fs::exists(dir / "idProduct", ec)) continue;
        const auto vid = read_hex_attribute(dir / "idVendor");
        const auto pid = read_hex_attribute(dir / "idProduct");
        if (!vid || !pid) return std::nullopt;
        return UsbPortInfo{*vid, *pid, read_attribute(dir / "serial"), read_attribute(dir / "manufacturer"),
                           read_attribute(dir / "product")};
    }
    return std::nullopt;
}

PortType port_type_of(const std::string& name, const fs::path& device, const fs::path& sys_root) {
    if (auto usb = find_usb_ancestor(device, sys_root)) return *usb;
    std::error_code ec;
    const auto subsystem = fs::canonical(device / "subsystem", ec);
    if (!ec && subsystem.filename() == "pci") return PciPort{};
    if (name.starts_with("rfcomm")) return BluetoothPort{};
    return UnknownPort{};
}

std::string optional_text(const std::optional<std::string>& text) {
    return text ? fmt::format("\"{}\"", *text) : std::string("none");
}

}  // namespace

std::string debug_form(const SerialPortInfo& port) {
    struct Describe {
        std::string operator()(const UsbPortInfo& usb) const {
            return fmt::format("USB {:04x}:{:04x}, serial number {}, manufacturer {}, product {}", usb.vid, usb.pid,
                               optional_text(usb.serial_number), optional_text(usb.manufacturer),
                               optional_text(usb.product));
        }
        std::string operator()(const PciPort&) const { return "PCI"; }
        std::string operator()(const BluetoothPort&) const { return "Bluetooth"; }
        std::string operator()(const UnknownPort&) const { return "unknown kind"; }
    };
    return fmt::format("{} ({})", port.port_name, std::visit(Describe{}, port.port_type));
}

namespace testing {

std::expected<std::vector<SerialPortInfo>, Error> list_ports_under(const fs::path& sys_root) {
    const auto class_dir = sys_root / "class" / "tty";
    std::error_code ec;
    fs::directory_iterator it(class_dir, ec);
    if (ec) return std::unexpected(Error(fmt::format("cannot list serial ports in {}: {}", class_dir.string(), ec.message())));

    std::vector<SerialPortInfo> ports;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::unexpected(Error(fmt::format("cannot list serial ports in {}: {}", class_dir.string(), ec.message())));
        const auto entry = it->path();
        const auto device = fs::canonical(entry / "device", ec);
        if (ec) {  // a virtual terminal or pseudo-terminal: no hardware behind it
            ec.clear();
            continue;
        }
        if (read_attribute(entry / "type") == "0") continue;  // no UART detected at this port
        const auto name = entry.filename().string();
        ports.push_back({"/dev/" + name, port_type_of(name, device, sys_root)});
    }
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.port_name < b.port_name; });
    return ports;
}

}  // namespace testing

std::expected<std::vector<SerialPortInfo>, Error> available_ports() { return testing::list_ports_under("/sys"); }

}  // namespace ostrel::probe
