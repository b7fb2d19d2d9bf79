/*
 * Looks for bridges on the serial ports whose path matches a pattern and stores the path and speed
 * that answered in profiles. Ports are listed from sysfs in name order, and the kind of hardware
 * found for them serves the scan's log alone. Each port left after filtering is tried at one speed
 * after another until a frame is acknowledged. A port without a bridge is logged and passed over,
 * while a bad pattern, a failed listing or a failed profile write ends the run; profiles stored
 * before that stay.
 */
#include "ostrel/probe.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "ostrel/output.h"
#include "ostrel/record_json.h"
#include "ostrel/util.h"
#include "ostrel/vorn_profile.h"
#include "vorn2proto/log.h"
#include "vorn2proto/serial.h"

namespace ostrel::probe {

namespace fs = std::filesystem;

namespace {

constexpr const char* TARGET = "ostrel::probe";

// First line of a sysfs attribute, or none when it cannot be read.
std::optional<std::string> read_attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    // An empty file gives none, but a file holding just a line break gives an empty string, since
    // getline then succeeds.
    if (!in || !std::getline(in, line)) return std::nullopt;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<uint16_t> read_hex_attribute(const fs::path& file) {
    const auto text = read_attribute(file);
    if (!text) return std::nullopt;
    uint16_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value, 16);
    // The whole text must be hex digits that fit 16 bits: "00ff" gives 255, while "0x1f" stops at
    // the x and "12345" overflows, so both give none.
    if (ec != std::errc() || end != text->data() + text->size() || text->empty()) return std::nullopt;
    return value;
}

// The USB device that a tty hangs below: the nearest ancestor of its device
// directory holding idVendor and idProduct.
std::optional<UsbPortInfo> find_usb_ancestor(fs::path dir, const fs::path& sys_root) {
    std::error_code ec;
    // The parent of the root path is the root itself, so without that test the climb would not
    // end. The directory passed in is examined too, sys_root is not.
    for (; !dir.empty() && dir != sys_root && dir != dir.root_path(); dir = dir.parent_path()) {
        if (!fs::exists(dir / "idVendor", ec) || !fs::exists(dir / "idProduct", ec)) continue;
        const auto vid = read_hex_attribute(dir / "idVendor");
        const auto pid = read_hex_attribute(dir / "idProduct");
        // Ids that do not parse end the search here. Climbing on could reach the hub above, which
        // has ids of its own, and report it as the device.
        if (!vid || !pid) return std::nullopt;
        return UsbPortInfo{*vid, *pid, read_attribute(dir / "serial"), read_attribute(dir / "manufacturer"),
                           read_attribute(dir / "product")};
    }
    return std::nullopt;
}

// The first kind that fits wins. USB is found through any ancestor, whereas PCI counts only when
// the device's own subsystem link ends in "pci", so a USB adapter behind a PCI controller stays
// USB.
PortType port_type_of(const std::string& name, const fs::path& device, const fs::path& sys_root) {
    if (auto usb = find_usb_ancestor(device, sys_root)) return *usb;
    std::error_code ec;
    const auto subsystem = fs::canonical(device / "subsystem", ec);
    if (!ec && subsystem.filename() == "pci") return PciPort{};
    if (name.starts_with("rfcomm")) return BluetoothPort{};
    return UnknownPort{};
}

std::string optional_text(const std::optional<std::string>& text) {
    return text ? record_json::debug_quote(*text) : std::string("none");
}

}  // namespace

std::string debug_form(const SerialPortInfo& port) {
    // One overload per kind of port: a kind added to the variant without one does not compile. A
    // PCI port reads "/dev/ttyS0 (PCI)".
    struct Describe {
        std::string operator()(const UsbPortInfo& usb) const {
            return fmt::format("USB {:04x}:{:04x}, serial number {}, manufacturer {}, product {}", usb.vid,
                               usb.pid, optional_text(usb.serial_number), optional_text(usb.manufacturer),
                               optional_text(usb.product));
        }
        std::string operator()(const PciPort&) const { return "PCI"; }
        std::string operator()(const BluetoothPort&) const { return "Bluetooth"; }
        std::string operator()(const UnknownPort&) const { return "unknown kind"; }
    };
    return fmt::format("{} ({})", port.port_name, std::visit(Describe{}, port.port_type));
}

namespace {

constexpr std::chrono::milliseconds PROBE_READ_TIMEOUT{5};
constexpr std::chrono::milliseconds PAUSE_BEFORE_PROBE{300};
// The frame's one data byte; the bridge acknowledges any frame it receives.
constexpr uint8_t PROBE_DATA[] = {0x00};

// The speed at which a bridge acknowledged the probe frame. The port is
// closed again when this returns.
Result<uint32_t> find_bridge(const std::string& path, vorn2proto::Clock& clock) {
    // Speeds are tried in the order of PROBE_SPEEDS and the first one acknowledged is returned. A
    // port that cannot be opened, or whose speed cannot be read back, ends the probing without
    // trying the rest.
    for (const uint32_t speed : PROBE_SPEEDS) {
        auto port = vorn2proto::serial::SerialPortLink::open(path, speed, PROBE_READ_TIMEOUT);
        if (!port) return std::unexpected(Error(port.error()));
        const auto actual = (*port)->baud_rate();
        if (!actual) return std::unexpected(Error(actual.error()));
        // Opening can succeed at a speed other than the one asked for, so the speed is read back;
        // a frame sent at the wrong one would prove nothing about this speed.
        if (*actual != speed) {
            LOG_INFO(TARGET, "Could not set speed for {}: {}", path, speed);
            continue;
        }
        LOG_DEBUG(TARGET, "Probing at speed: {}", speed);
        // The port is moved into the link, which lives for this round alone; the next speed opens
        // the path afresh.
        vorn2proto::serial::PacketSerialLink link(std::move(*port), path, true, clock);
        link.set_seq(0);
        clock.sleep(PAUSE_BEFORE_PROBE);
        // The reason for a failed send is dropped: it only means that the next speed is tried.
        if (link.psp_tx(PROBE_DATA)) return speed;
    }
    return std::unexpected(
        Error(fmt::format("No VORN device found at port: {}", record_json::debug_quote(path))));
}

// Only a missing row or one that does not parse counts as no profile: any
// other failure to read must not let the scan reset an existing profile.
Result<std::optional<vorn_profile::Profile>> read_existing(vorn_profile::Database& db,
                                                           const std::string& name) {
    auto profile = vorn_profile::read_profile(db, name);
    if (profile) return std::optional(std::move(*profile));
    if (vorn_profile::is_missing_or_unreadable(profile.error())) return std::nullopt;
    return std::unexpected(Error(profile.error()));
}

// Read and written in one transaction, so that a setting another command
// stores in the profile meanwhile is not undone.
Result<> point_profile_at(vorn_profile::Database& db, const std::string& name, const std::string& path,
                          uint32_t speed) {
    const auto profile = TRY(db.write_transaction([&]() -> Result<vorn_profile::Profile> {
        // Only the link is replaced below, so the other settings of an existing profile are kept.
        // TRY in here returns from the lambda, which hands the failure to the transaction.
        auto profile = TRY(read_existing(db, name)).value_or(vorn_profile::Profile::new_serial(name));
        profile.link = vorn_profile::SerialLink{path, speed};
        TRY(vorn_profile::upsert_profile(db, profile));
        return profile;
    }));
    // Printed once the transaction has succeeded, so the record never announces a profile that was
    // not stored.
    return output::print_line(profile.serialize());
}

// "/dev/ttyUSB0" gives "ttyUSB0"; a path without a slash is used whole.
std::string profile_name_for(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Result<> write_profiles(const cli::ArgMatches& args, const std::string& path, uint32_t speed) {
    // Opened for each bridge found, so a scan that finds none does not touch the database.
    auto db = TRY(vorn_profile::open_db(args.get_one("rc")));
    TRY(point_profile_at(db, profile_name_for(path), path, speed));
    // The named profile gets the same link in a transaction of its own. With several bridges, each
    // one points it at itself and the last in port order remains.
    if (const auto update = args.get_one("update")) TRY(point_profile_at(db, *update, path, speed));
    return {};
}

}  // namespace

namespace testing {

Result<> probe_ports_with(const cli::ArgMatches& args, const PortLister& list_ports,
                          vorn2proto::Clock& clock) {
    const std::string pattern_text = TRY(util::arg_value(args, "matching"));
    const RE2 pattern(pattern_text, RE2::Quiet);
    if (!pattern.ok()) return std::unexpected(Error(pattern.error()));
    auto ports = list_ports();
    if (!ports) return std::unexpected(Error(ports.error()));

    for (const auto& port : *ports) {
        const auto& path = port.port_name;
        // The pattern may match anywhere in the path: "USB" takes "/dev/ttyUSB0", and an exact
        // match needs ^ and $.
        if (!RE2::PartialMatch(path, pattern)) {
            LOG_INFO(TARGET, "Port name {} does not match {}, skipping.", record_json::debug_quote(path),
                     record_json::debug_quote(pattern_text));
            continue;
        }
        if (path.starts_with("/dev/cu.")) {
            LOG_INFO(TARGET, "Skipping {} in favor of its tty.* counterpart", record_json::debug_quote(path));
            continue;
        }
        LOG_DEBUG(TARGET, "Probing: {}", debug_form(port));
        const auto speed = find_bridge(path, clock);
        if (!speed) {
            LOG_INFO(TARGET, "{}", speed.error().report());
            continue;
        }
        LOG_INFO(TARGET, "Found a VORN device: {}, speed: {}", path, *speed);
        TRY(write_profiles(args, path, *speed));
    }
    return {};
}

std::expected<std::vector<SerialPortInfo>, PortListError> list_ports_under(const fs::path& sys_root) {
    const auto class_dir = sys_root / "class" / "tty";
    std::error_code ec;
    fs::directory_iterator it(class_dir, ec);
    if (ec)
        return std::unexpected(PortListError(
            fmt::format("cannot list serial ports in {}: {}", class_dir.string(), ec.message())));

    std::vector<SerialPortInfo> ports;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return std::unexpected(PortListError(
                fmt::format("cannot list serial ports in {}: {}", class_dir.string(), ec.message())));
        const auto entry = it->path();
        const auto device = fs::canonical(entry / "device", ec);
        if (ec) {  // a virtual terminal or pseudo-terminal: no hardware behind it
            ec.clear();
            continue;
        }
        // A port without a type attribute gives none, which is not equal to "0", so it is kept.
        if (read_attribute(entry / "type") == "0") continue;  // no UART detected at this port
        const auto name = entry.filename().string();
        ports.push_back({"/dev/" + name, port_type_of(name, device, sys_root)});
    }
    // Directory order is unspecified; sorting fixes the order of probing. It compares text, so
    // ttyS10 comes before ttyS2.
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.port_name < b.port_name; });
    return ports;
}

}  // namespace testing

std::expected<std::vector<SerialPortInfo>, PortListError> available_ports() {
    return testing::list_ports_under("/sys");
}

Result<> probe_ports(const cli::ArgMatches& args) {
    return testing::probe_ports_with(args, available_ports, vorn2proto::system_clock());
}

}  // namespace ostrel::probe
