/*
 * Checks the serial port lister against a made-up sysfs tree and the probe scan against
 * pseudo-terminals. The lister tests build directories and links in a temporary root and compare
 * the printed form of the ports found. The scan tests start a thread that plays the bridge on the
 * master side, hand the port's path to the scan and look at standard output, stored profiles, log
 * records and the number of probes heard. The Scan fixture holds what they share: the database
 * path, the arguments and the record list that the installed log sink fills. Arguments have to be
 * set before scan() is called, and a bridge has to outlive that call.
 */
#include "ostrel/probe.h"

#include <asm/termbits.h>  // termios2, to see the pseudo-terminal's speed
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "ostrel/held_statement.h"
#include "ostrel/vorn_profile.h"
#include "vorn2proto/log.h"

namespace ostrel::probe {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place.
        char name[] = "/tmp/probe_test_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Adds a newline after the text, as sysfs attributes have one; the lister has to strip it for
// "A1B2" to print as expected.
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
        // The target is made first so that the link resolves when the lister follows it up the
        // device tree.
        fs::create_directories(*device);
        fs::create_directory_symlink(*device, entry / "device");
    }
    if (type) write_file(entry / "type", *type);
}

TEST(PortLister, ListsHardwarePortsWithTheirKindSortedByPath) {
    TempDir sys;
    const auto& root = sys.path();
    const auto usb_hub = root / "devices/pci0000:00/0000:00:14.0/usb1";
    // The lister has to stop at the nearest ancestor with an idVendor. ttyUSB0's device lies two
    // levels below 1-2, so going on to the hub would report 1d6b:0002 instead of 0403:6001.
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
    // Upper case on purpose: the expected line has 10c4, so ids are normalised. This adapter also
    // lacks the three text files, which print as none.
    write_file(acm / "idVendor", "10C4");
    write_file(acm / "idProduct", "ea60");
    add_tty(root, "ttyACM0", acm / "1-3:1.0");

    const auto pci_card = root / "devices/pci0000:00/0000:05:00.0";
    fs::create_directories(root / "bus/pci");
    fs::create_directories(pci_card);
    // The subsystem link ending in pci is what sets this card apart from the platform devices
    // below, which have no such link.
    fs::create_directory_symlink(root / "bus/pci", pci_card / "subsystem");
    add_tty(root, "ttyS4", pci_card, "4");

    // It has a device but neither USB ids nor a PCI subsystem, so it is listed with an unknown
    // kind, not left out.
    add_tty(root, "ttyAMA0", root / "devices/platform/fe201000.serial");
    add_tty(root, "ttyS1", root / "devices/platform/serial8250", "0");  // no UART there
    add_tty(root, "tty0", std::nullopt);                                // a virtual terminal
    add_tty(root, "rfcomm0", root / "devices/virtual/bt/rfcomm0");

    const auto ports = testing::list_ports_under(root);
    ASSERT_TRUE(ports) << ports.error().message();
    std::vector<std::string> lines;
    for (const auto& p : *ports) lines.push_back(debug_form(p));
    // Seven entries were added and five remain: ttyS1 drops out for its type 0 and tty0 for having
    // no device link. The order is that of the paths, not of creation.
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
    // The root exists but has no class/tty below it. That has to be told apart from a machine
    // without ports, which would give an empty list.
    const auto ports = testing::list_ports_under(sys.path());
    ASSERT_FALSE(ports);
    EXPECT_NE(ports.error().message().find("cannot list serial ports in"), std::string::npos);
}

// ---- the scan, against pseudo-terminals ----

// A bridge on the far side of a pseudo-terminal that acknowledges the probe
// frame only while the port runs at one speed.
class FakeBridge {
  public:
    explicit FakeBridge(uint32_t answer_speed) : answer_speed_(answer_speed) {
        // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        // Copied into a string at once, since ptsname returns a static buffer that the next
        // bridge's call overwrites.
        path_ = ::ptsname(master_);
        // Started last, because answer() uses master_ as soon as it runs.
        thread_ = std::thread([this] { answer(); });
    }
    ~FakeBridge() {
        // The order matters: the flag ends the loop within one poll timeout, the join waits for
        // it, and only then is the descriptor closed, so the thread never polls a closed or reused
        // one.
        stop_ = true;
        thread_.join();
        ::close(master_);
    }
    const std::string& path() const { return path_; }
    // Counts probes heard at every speed, including those left unacknowledged.
    int probes_heard() const { return probes_; }

  private:
    // A pseudo-terminal passes bytes whatever its speed, so the mismatch of a real line has to be
    // imitated by asking for the configured speed. Queried through the master, Linux reports the
    // settings that the scan made on the other side. A failed query gives nullopt, which equals no
    // answer speed.
    std::optional<uint32_t> current_speed() const {
        termios2 tio{};
        if (::ioctl(master_, TCGETS2, &tio) < 0) return std::nullopt;
        return tio.c_ospeed;
    }

    void answer() {
        static const std::string probe = "\xC0\x01\x00\xFF\xC1";
        static const std::string ack = "\xC0\x01\xFF\xC1";
        std::string received;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            char buf[256];
            // Reads only when poll reports input, so the thread can't block in read and miss
            // stop_. The 5 ms timeout bounds how long the destructor waits.
            const ssize_t n =
                ::poll(&p, 1, 5) > 0 && (p.revents & POLLIN) ? ::read(master_, buf, sizeof buf) : 0;
            if (n <= 0) {
                // No one has the port open: the master reports a hang-up at once.
                if (p.revents & POLLHUP) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            received.append(buf, static_cast<size_t>(n));
            // Loops because one read may bring more than one probe. Whatever is left stays in
            // received for the next read, and erasing through the match keeps it from being
            // counted twice.
            for (size_t at; (at = received.find(probe)) != std::string::npos;) {
                received.erase(0, at + probe.size());
                ++probes_;
                // The count above goes up first, so a probe at the wrong speed is heard but gets
                // no answer. The (void)! discards a result that the compiler would otherwise warn
                // about.
                if (current_speed() == answer_speed_) (void)!::write(master_, ack.data(), ack.size());
            }
        }
    }

    uint32_t answer_speed_;
    int master_ = -1;
    std::string path_;
    // Atomic, like the counter below, because the test's thread and the answering thread both use
    // it.
    std::atomic<bool> stop_{false};
    std::atomic<int> probes_{0};
    std::thread thread_;
};

class RecordingSink : public vorn2proto::log::Sink {
  public:
    explicit RecordingSink(std::vector<std::string>& records) : records_(records) {}
    bool enabled(vorn2proto::log::Level level, std::string_view target) const override {
        // Filtering by target keeps other modules' messages out, which lets a test compare the
        // whole record list.
        return level <= vorn2proto::log::Level::Info && target == "ostrel::probe";
    }
    void write(vorn2proto::log::Level, std::string_view, std::string_view message) override {
        records_.emplace_back(message);
    }

  private:
    // Refers to the fixture's vector, so the records stay readable while the log module owns the
    // sink.
    std::vector<std::string>& records_;
};

class Scan : public ::testing::Test {
  protected:
    void SetUp() override {
        vorn2proto::log::install(std::make_unique<RecordingSink>(records_));
        args_.set_values("rc", {(dir_.path() / "ostrel.db").string()});
        args_.set_values("matching", {".*"}, true);
    }
    // Runs before the fixture's members are destroyed, so no installed sink is left with a
    // reference to a dead records_.
    void TearDown() override { vorn2proto::log::reset(); }

    // Runs the scan over the given port paths; its standard output.
    std::string scan(const std::vector<std::string>& paths, Result<>* result = nullptr) {
        std::vector<SerialPortInfo> ports;
        for (const auto& p : paths) ports.push_back({p, UnknownPort{}});
        vorn2proto::ManualClock clock;
        ::testing::internal::CaptureStdout();
        // The lambda takes the place of the system's port list, so the scan sees exactly the given
        // paths in the given order.
        auto r = testing::probe_ports_with(
            args_, [&] { return std::expected<std::vector<SerialPortInfo>, PortListError>(ports); }, clock);
        // Capture ends before the expectation below, so a failure report goes to the real output
        // and not into the returned text. A caller that passes result takes over the check, as a
        // test of a failing scan must.
        auto out = ::testing::internal::GetCapturedStdout();
        if (result)
            *result = r;
        else
            EXPECT_TRUE(r) << r.error().report();
        return out;
    }

    vorn_profile::Database db() {
        // Opens the same file that "rc" names for the scan. Tests that prepare rows do so in a
        // block of their own, which closes this handle before the scan starts.
        auto db = vorn_profile::open_db((dir_.path() / "ostrel.db").string());
        EXPECT_TRUE(db);
        return std::move(*db);
    }

    static std::string serial_profile(const std::string& name, const std::string& device, uint32_t speed,
                                      const std::string& address = "",
                                      const std::string& network = "default") {
        // Key order and spacing are part of the comparison, since callers match whole strings.
        // Doubled braces are fmt's escape for literal ones.
        return fmt::format(
            R"({{"name":"{}","address":"{}","network":"{}","link":{{"Serial":{{"device":"{}","speed":{}}}}}}})",
            name, address, network, device, speed);
    }

    TempDir dir_;
    cli::ArgMatches args_;
    std::vector<std::string> records_;
};

TEST_F(Scan, WritesAProfileAtTheFirstSpeedThatIsAcknowledged) {
    FakeBridge bridge(115200);
    // A profile is named after the last part of the path, so /dev/pts/5 would be stored as "5".
    const auto name = bridge.path().substr(bridge.path().rfind('/') + 1);

    const auto out = scan({bridge.path()});

    EXPECT_EQ(out, serial_profile(name, bridge.path(), 115200) + "\n");
    EXPECT_EQ(bridge.probes_heard(), 20 + 1);  // every attempt at 38400, one at 115200, none at 500000
    auto store = db();
    const auto stored = vorn_profile::read_profile(store, name);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serialize(), serial_profile(name, bridge.path(), 115200));
    EXPECT_NE(std::find(records_.begin(), records_.end(),
                        fmt::format("Found a VORN device: {}, speed: 115200", bridge.path())),
              records_.end());
}

TEST_F(Scan, KeepsAddressAndNetworkOfExistingProfilesAndPointsTheUpdatedOneToo) {
    FakeBridge bridge(38400);
    const auto name = bridge.path().substr(bridge.path().rfind('/') + 1);
    {
        auto store = db();
        // The existing profile has a TCP link. The scan has to replace that link with the serial
        // one while address and network carry over.
        auto tcp = vorn_profile::Profile::new_tcp(name);
        tcp.address = "00aa01";
        tcp.network = "field";
        ASSERT_TRUE(vorn_profile::upsert_profile(store, tcp));
    }
    args_.set_values("update", {"default"});

    const auto out = scan({bridge.path()});

    // The port's own profile is printed first, then the one named by "update". No "default"
    // profile existed, so it gets the same link but an empty address and the network "default".
    EXPECT_EQ(out, serial_profile(name, bridge.path(), 38400, "00aa01", "field") + "\n" +
                       serial_profile("default", bridge.path(), 38400) + "\n");
    auto store = db();
    EXPECT_EQ(vorn_profile::read_profile(store, "default")->serialize(),
              serial_profile("default", bridge.path(), 38400));
}

// A setting stored in the found port's profile while the scan is about to
// write it is kept: the scan reads and writes the profile under one lock.
TEST_F(Scan, ASettingStoredMeanwhileInTheProfileIsKept) {
    FakeBridge bridge(38400);
    const auto name = bridge.path().substr(bridge.path().rfind('/') + 1);
    const std::string db_path = (dir_.path() / "ostrel.db").string();
    {
        auto store = db();
        ASSERT_TRUE(vorn_profile::upsert_profile(store, vorn_profile::Profile::new_serial(name)));
    }
    {
        ostrel_test::HeldStatement hold("INSERT INTO profile", db_path,
                                        {"config", "profile", name, "address", "00aa01"});
        scan({bridge.path()});
        // Without this the test could pass although the hold never took effect and the two writers
        // never overlapped.
        ASSERT_TRUE(hold.fired());
        const auto other = hold.other();
        EXPECT_EQ(other.status, 0) << other.err;
    }
    auto store = db();
    EXPECT_EQ(vorn_profile::read_profile(store, name)->serialize(),
              serial_profile(name, bridge.path(), 38400, "00aa01"));
}

TEST_F(Scan, AnUnreadableRowIsReplacedByANewProfile) {
    FakeBridge bridge(500000);
    const auto name = bridge.path().substr(bridge.path().rfind('/') + 1);
    {
        auto store = db();
        // Written with plain SQL because upsert_profile takes a Profile and couldn't store text
        // that isn't JSON. Nothing can be carried over from it, so the new profile has the default
        // address and network.
        ASSERT_TRUE(store.execute("INSERT INTO profile (name, data) VALUES (?1, ?2)", {name, "{not json"}));
    }
    EXPECT_EQ(scan({bridge.path()}), serial_profile(name, bridge.path(), 500000) + "\n");
}

TEST_F(Scan, PortsWithoutABridgeAreReportedAndSkipped) {
    FakeBridge silent(0);  // answers at no speed
    FakeBridge bridge(38400);
    const auto name = bridge.path().substr(bridge.path().rfind('/') + 1);

    // The working bridge comes last, so its profile shows that a missing port, a skipped cu.* name
    // and a silent port each leave the scan running.
    const auto out =
        scan({"/dev/ostrel-test-no-such-port", "/dev/cu.usbserial-A1", silent.path(), bridge.path()});

    EXPECT_EQ(out, serial_profile(name, bridge.path(), 38400) + "\n");
    // Twenty attempts at each of the three speeds, 60 in all, before the port is given up.
    EXPECT_EQ(silent.probes_heard(), 3 * 20);
    EXPECT_NE(std::find(records_.begin(), records_.end(),
                        "/dev/ostrel-test-no-such-port: No such file or directory"),
              records_.end());
    EXPECT_NE(std::find(records_.begin(), records_.end(),
                        "Skipping \"/dev/cu.usbserial-A1\" in favor of its tty.* counterpart"),
              records_.end());
    EXPECT_NE(std::find(records_.begin(), records_.end(),
                        fmt::format("No VORN device found at port: \"{}\"", silent.path())),
              records_.end());
}

TEST_F(Scan, ThePatternIsSearchedAnywhereInThePath) {
    // The anchor applies to the full path, which starts with /dev/, so this doesn't match although
    // the file name does begin with ttyUSB.
    args_.set_values("matching", {"^ttyUSB"});
    EXPECT_EQ(scan({"/dev/ttyUSB0"}), "");
    EXPECT_EQ(records_,
              std::vector<std::string>{"Port name \"/dev/ttyUSB0\" does not match \"^ttyUSB\", skipping."});

    FakeBridge bridge(38400);
    args_.set_values("matching", {"pts/[0-9]+$"});
    // No leading anchor is needed: the pattern matches at the end of a path such as /dev/pts/5.
    EXPECT_NE(scan({bridge.path()}), "");
}

TEST_F(Scan, ABadPatternEndsTheScan) {
    args_.set_values("matching", {"(unclosed"});
    Result<> result;
    // Passing result keeps scan() from treating the error as a test failure. The pattern is
    // rejected before any profile is printed, hence the empty output.
    EXPECT_EQ(scan({"/dev/ttyUSB0"}, &result), "");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "missing ): (unclosed");
}

}  // namespace
}  // namespace ostrel::probe
