#include "ostrel/probe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace ostrel::probe {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/probe_test_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void write_file(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// A tty class entry whose device link points at `device` (absent: none).
void add_tty(const fs::path& root, const std::string& name, const std::optional<fs::path>& device,
             const std::optional<std::string>& type = std::nullopt) {
    const auto entry = root / "class/tty" / name;
    fs::create_directories(entry);
    if (device) {
        fs::create_directories(*device);
        fs::create_directory_symlink(*device, entry / "device");
    }
    if (type) write_file(entry / "type", *type);
}

TEST(PortLister, ListsHardwarePortsWithTheirKindSortedByPath) {
    TempDir sys;
    const auto& root = sys.path();
    const auto usb_hub = root / "devices/pci0000:00/0000:00:14.0/usb1";
    write_file(usb_hub / "idVendor", "1d6b");  // the root hub: farther up than the adapter
    write_file(usb_hub / "idProduct", "0002");
    const auto ftdi = usb_hub / "1-2";
    write_file(ftdi / "idVendor", "0403");
    write_file(ftdi / "idProduct", "6001");
    write_file(ftdi / "serial", "A1B2");
    write_file(ftdi / "manufacturer", "FTDI");
    write_file(ftdi / "product", "FT232R USB UART");
    add_tty(root, "ttyUSB0", ftdi / "1-2:1.0/ttyUSB0");
    const auto acm = usb_hub / "1-3";
    write_file(acm / "idVendor", "10C4");
    write_file(acm / "idProduct", "ea60");
    add_tty(root, "ttyACM0", acm / "1-3:1.0");

    const auto pci_card = root / "devices/pci0000:00/0000:05:00.0";
    fs::create_directories(root / "bus/pci");
    fs::create_directories(pci_card);
    fs::create_directory_symlink(root / "bus/pci", pci_card / "subsystem");
    add_tty(root, "ttyS4", pci_card, "4");

    add_tty(root, "ttyAMA0", root / "devices/platform/fe201000.serial");
    add_tty(root, "ttyS1", root / "devices/platform/serial8250", "0");  // no UART there
    add_tty(root, "tty0", std::nullopt);                                 // a virtual terminal
    add_tty(root, "rfcomm0", root / "devices/virtual/bt/rfcomm0");

    const auto ports = testing::list_ports_under(root);
    ASSERT_TRUE(ports) << ports.error().message();
    std::vector<std::string> lines;
    for (const auto& p : *ports) lines.push_back(debug_form(p));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "/dev/rfcomm0 (Bluetooth)",
                         "/dev/ttyACM0 (USB 10c4:ea60, serial number none, manufacturer none, product none)",
                         "/dev/ttyAMA0 (unknown kind)",
                         "/dev/ttyS4 (PCI)",
                         "/dev/ttyUSB0 (USB 0403:6001, serial number \"A1B2\", manufacturer \"FTDI\", "
                         "product \"FT232R USB UART\")",
                     }));
}

TEST(PortLister, AMissingClassDirectoryIsAnError) {
    TempDir sys;
    const auto ports = testing::list_ports_under(sys.path());
    ASSERT_FALSE(ports);
    EXPECT_NE(ports.error().message().find("cannot list serial ports in"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::probe
