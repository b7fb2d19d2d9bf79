/*
 * Drives the module reset and the wait for a bootloader request against a fake port, fake USB
 * devices, a temporary file tree and a test clock. reset tries a gateway's GPIO file first, then
 * vendor requests to a matching USB adapter, and pulses DTR when neither worked; the tests tell
 * the ways apart by what each fake recorded. await_bootloader_request is run on scripted serial
 * lines and judged by its result, its log records and whether it pulsed DTR. The environment
 * variable and the umask belong to the whole process, so the tests that change them undo that
 * before other cases run.
 */
#include "vorn2proto/reset.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "vorn2proto/bootloader_fixture.h"
#include "vorn2proto/log_capture.h"

namespace vorn2proto::reset {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ControlTransfer;
using testing::FakeUsbSpec;

// A port that only has a name and a DTR line.
struct FakePort final : Port {
    // Left unset, the port has no name, so it can be matched neither to the gateway nor to an
    // adapter.
    std::optional<std::string> path;
    // Holds the levels that were set successfully, in order; a failing call leaves no entry.
    std::vector<bool> dtr;
    // When set, set_dtr fails with this errno on each call.
    std::optional<int> dtr_errno;
    std::optional<std::string> name() const override { return path; }
    std::expected<void, serial::PortError> set_dtr(bool on) override {
        if (dtr_errno) return std::unexpected(serial::PortError::from_errno(*dtr_errno));
        dtr.push_back(on);
        return {};
    }
};

class TestbedHack {
  public:
    // The last argument lets the value replace one that the environment already has.
    explicit TestbedHack(const char* value) { ::setenv("ENABLE_TESTBED_FTDI_RESET_HACK", value, 1); }
    // The variable is removed rather than put back to an earlier value, so later cases start
    // without the switch.
    ~TestbedHack() { ::unsetenv("ENABLE_TESTBED_FTDI_RESET_HACK"); }
};

std::string touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file exists before
    // its path is returned. An existing file is emptied.
    std::ofstream(path) << "";
    return path.string();
}

std::string contents(const fs::path& path) {
    // A missing file reads as an empty string, so a caller that must tell the two apart has to
    // check for existence first.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The two requests differ only in the lowest bit of the value, 0 and then 1, just as the DTR pulse
// goes from false to true. Their order matters to the comparisons.
const std::vector<ControlTransfer> CBUS0_PULSE = {{0x40, 0x0B, 0x2010, 0}, {0x40, 0x0B, 0x2011, 0}};
const std::vector<bool> DTR_PULSE = {false, true};

// Compares only transfers of request type 0x40 and ignores others in the record. The lists must be
// equal, so a missing, additional or swapped request fails.
bool vendor_requests_only(const std::vector<ControlTransfer>& transfers,
                          const std::vector<ControlTransfer>& want) {
    std::vector<ControlTransfer> vendor;
    for (const auto& t : transfers)
        if (t.request_type == 0x40) vendor.push_back(t);
    return vendor == want;
}

TEST(Reset, TheGatewayPulsesItsGpioLine) {
    struct Case {
        const char* name;
        bool w41, w37;
        bool through_link;
        const char* gpio34;  // contents afterwards, or null when not written
        const char* gpio48;
    };
    // When both markers exist, the first GPIO entry wins and the second value file must not even
    // be created.
    const Case cases[] = {
        {"w41", true, false, false, "01", nullptr},
        {"w37 through a link", false, true, true, nullptr, "01"},
        {"both: only gpio34", true, true, false, "01", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        // An adapter is on offer, so a released count of 0 below shows that the GPIO way came
        // first and ended the reset.
        t.usb.specs = {FakeUsbSpec{}};
        const auto& layout = t.platform.layout;
        touch(layout.gateway_port);
        if (c.w41) touch(layout.gpio[0].marker);
        if (c.w37) touch(layout.gpio[1].marker);
        FakePort port;
        port.path = layout.gateway_port;
        if (c.through_link) {
            const auto link = t.dir.path() / "by-id" / "module";
            fs::create_directories(link.parent_path());
            // The port now carries the link's path, which differs from gateway_port as text; the
            // gateway is recognised only if the link is resolved.
            fs::create_symlink(layout.gateway_port, link);
            port.path = link.string();
        }
        const auto start = t.clock.now();
        ASSERT_TRUE(reset(port, t.platform));
        // Exact equality is possible because the pulse waits on the test's clock; real time would
        // add the running time of the code.
        EXPECT_EQ(t.clock.now() - start, 200ms);
        for (size_t i = 0; i < 2; ++i) {
            // A null expectation means that the file must not exist, which is different from an
            // empty one. "01" is the low level followed by the high level, both kept because the
            // value file here is a plain file.
            const char* want = i == 0 ? c.gpio34 : c.gpio48;
            const auto& file = layout.gpio[i].value_file;
            EXPECT_EQ(fs::exists(file) ? std::optional(contents(file)) : std::nullopt,
                      want ? std::optional<std::string>(want) : std::nullopt);
        }
        EXPECT_TRUE(port.dtr.empty());
        EXPECT_EQ(t.usb.released, 0) << "no USB device was listed";
    }
}

TEST(Reset, FallsThroughToDtrWhenTheOtherWaysFail) {
    struct Case {
        const char* name;
        std::function<void(testing::TestPlatform&, FakePort&)> setup;
    };
    // Each setup makes the earlier ways fail at a different point: no marker, a value file that
    // cannot be opened, no matching hardware, no name to match, or a failing device list. None of
    // these errors may reach the caller.
    const Case cases[] = {
        {"gateway port without marker files",
         [](auto& t, auto& port) { port.path = touch(t.platform.layout.gateway_port); }},
        {"gpio file cannot be opened",
         [](auto& t, auto& port) {
             port.path = touch(t.platform.layout.gateway_port);
             touch(t.platform.layout.gpio[0].marker);
             // The directory "missing" is never created, so opening the value file fails although
             // the marker is there.
             t.platform.layout.gpio[0].value_file = (t.dir.path() / "missing" / "value").string();
         }},
        {"no gateway, no adapter", [](auto& t, auto& port) { port.path = touch(t.dir.path() / "ttyUSB0"); }},
        {"port without a name", [](auto&, auto&) {}},
        {"USB listing fails",
         [](auto& t, auto& port) {
             port.path = touch(t.dir.path() / "tty.usbserial-A1B2");
             t.usb.list_failure = UsbError::IO;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        FakePort port;
        c.setup(t, port);
        // Installed after the setup, so that the records come from the reset alone.
        testing::LogCapture logs;
        ASSERT_TRUE(reset(port, t.platform));
        EXPECT_EQ(port.dtr, DTR_PULSE);
        EXPECT_TRUE(t.usb.transfers.empty());
        // The last record names the way that was finally used. Earlier records may tell of failed
        // attempts, so only the last one is compared.
        EXPECT_EQ(logs.messages().back(), port.path
                                              ? fmt::format("Resetting Some(\"{}\") via DTR", *port.path)
                                              : "Resetting None via DTR");
    }
}

TEST(Reset, OnlyAdmittedAdaptersCarryingThePortGetVendorRequests) {
    struct Case {
        const char* name;
        const char* testbed;  // the variable's value, or null for none
        std::function<void(FakeUsbSpec&)> device;
        const char* port_file;
        bool cbus0;
    };
    // The default device is admitted and its serial number matches the port name ending in A1B2,
    // so each row changes one condition or more from there. Product text is compared with regard
    // to case, but maker and feature may come in either order. The switch replaces the checks on
    // vendor and product, not the match between serial number and port name.
    const Case cases[] = {
        {"the adapter's own product", nullptr, [](auto&) {}, "tty.usbserial-A1B2", true},
        {"maker and feature", nullptr, [](auto& d) { d.product = "Quillon FT232R CBUS0 Reset"; },
         "tty.usbserial-A1B2", true},
        {"feature before maker", nullptr, [](auto& d) { d.product = "CBUS0 Reset by Quillon"; },
         "tty.usbserial-A1B2", true},
        {"maker alone", nullptr, [](auto& d) { d.product = "Quillon"; }, "tty.usbserial-A1B2", false},
        {"other case", nullptr, [](auto& d) { d.product = "quillon cbus0 reset"; }, "tty.usbserial-A1B2",
         false},
        {"other product id", nullptr, [](auto& d) { d.descriptor.product_id = 0x6015; }, "tty.usbserial-A1B2",
         false},
        {"no product string", nullptr, [](auto& d) { d.descriptor.product_index = 0; }, "tty.usbserial-A1B2",
         false},
        {"serial in another case", nullptr, [](auto&) {}, "tty.usbserial-a1b2", false},
        {"testbed switch admits any device", "Y",
         [](auto& d) {
             d.descriptor.vendor_id = 0x1234;
             d.product = "Anything";
         },
         "tty.usbserial-A1B2", true},
        {"lower-case switch does not", "y", [](auto& d) { d.descriptor.vendor_id = 0x1234; },
         "tty.usbserial-A1B2", false},
        {"switch does not skip the port match", "Y", [](auto&) {}, "tty.usbserial-ZZZZ", false},
        {"empty language list", nullptr, [](auto& d) { d.languages.clear(); }, "tty.usbserial-A1B2", false},
        {"no serial number", nullptr, [](auto& d) { d.descriptor.serial_index = 0; }, "tty.usbserial-A1B2",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Optional, because rows without a value must run with the variable unset. It is destroyed
        // at the end of each round, which clears the variable for the next row.
        std::optional<TestbedHack> hack;
        if (c.testbed) hack.emplace(c.testbed);
        testing::TestPlatform t;
        FakeUsbSpec spec;
        c.device(spec);
        t.usb.specs = {spec};
        FakePort port;
        port.path = touch(t.dir.path() / "dev" / c.port_file);
        const auto start = t.clock.now();
        ASSERT_TRUE(reset(port, t.platform));
        EXPECT_TRUE(
            vendor_requests_only(t.usb.transfers, c.cbus0 ? CBUS0_PULSE : std::vector<ControlTransfer>{}));
        // Exactly one way may act: a row that expects the vendor requests must leave DTR alone,
        // and the others must fall back to it.
        EXPECT_EQ(port.dtr, c.cbus0 ? std::vector<bool>{} : DTR_PULSE);
        // Both ways hold the line for the same time, and a refused adapter must add no waiting
        // before the fallback.
        EXPECT_EQ(t.clock.now() - start, 200ms);
        EXPECT_EQ(t.usb.released, 1) << "every listed device is released";
    }
}

TEST(Reset, OnLinuxTheAdapterIsTheUsbDeviceTheTtyHangsBelow) {
    testing::TestPlatform t;
    const fs::path sys = t.platform.layout.sysfs;
    // Builds the part of sysfs that the lookup walks. The tty's "device" link leads to a directory
    // below the interface 1-1:1.0, and the USB device two levels above that holds busnum and
    // devnum.
    const auto usb_device = sys / "devices" / "pci0" / "usb1" / "1-1";
    const auto tty_device = usb_device / "1-1:1.0" / "ttyUSB0";
    fs::create_directories(tty_device);
    // The numbers end in a line feed, as in the real sysfs, so the reader has to accept it.
    std::ofstream(usb_device / "busnum") << "1\n";
    std::ofstream(usb_device / "devnum") << "4\n";
    fs::create_directories(sys / "class" / "tty" / "ttyUSB0");
    // The lookup must follow this link before climbing: the parents of the link itself under
    // class/tty hold no busnum.
    fs::create_directory_symlink(tty_device, sys / "class" / "tty" / "ttyUSB0" / "device");
    FakePort port;
    port.path = touch(t.dir.path() / "dev" / "ttyUSB0");

    struct Case {
        const char* name;
        uint8_t address;
        std::string product;
        bool cbus0;
    };
    // devnum is 4, so only a device with address 4 can be the one that carries the tty. The second
    // row has the right product at the wrong address, the third the right address with the wrong
    // product, which shows that both conditions are needed.
    const Case cases[] = {
        {"the adapter below the tty", 4, "QUILLON GLAVER REVB MOD", true},
        {"another device", 5, "QUILLON GLAVER REVB MOD", false},
        {"the tty's own device, but not an admitted adapter", 4, "FT232R USB UART", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform and the port are shared by all rows, so what the previous row recorded has
        // to go first.
        t.usb.transfers.clear();
        port.dtr.clear();
        FakeUsbSpec spec;
        spec.address = c.address;
        spec.product = c.product;
        t.usb.specs = {spec};
        ASSERT_TRUE(reset(port, t.platform));
        EXPECT_TRUE(
            vendor_requests_only(t.usb.transfers, c.cbus0 ? CBUS0_PULSE : std::vector<ControlTransfer>{}));
        EXPECT_EQ(port.dtr, c.cbus0 ? std::vector<bool>{} : DTR_PULSE);
        // The comparison above filters on the vendor type; a device refused for its product must
        // have received no transfer of any type.
        if (c.product != "QUILLON GLAVER REVB MOD") {
            EXPECT_TRUE(t.usb.transfers.empty()) << "nothing reaches it";
        }
    }
}

TEST(Reset, AFailingCandidateEndsTheSearch) {
    TestbedHack hack("Y");
    testing::TestPlatform t;
    FakeUsbSpec broken;
    broken.opens = false;
    // The first device cannot be opened, and the second is one that would do. The search must stop
    // at the failure instead of going on, so the second gets no transfer either and DTR takes
    // over. Both listed devices still have to be released.
    t.usb.specs = {broken, FakeUsbSpec{}};
    FakePort port;
    port.path = touch(t.dir.path() / "tty.usbserial-A1B2");
    ASSERT_TRUE(reset(port, t.platform));
    EXPECT_TRUE(t.usb.transfers.empty());
    EXPECT_EQ(port.dtr, DTR_PULSE);
    EXPECT_EQ(t.usb.released, 2);
}

TEST(Reset, AFailedFirstVendorRequestSendsNoSecond) {
    testing::TestPlatform t;
    FakeUsbSpec spec;
    spec.vendor_failure = UsbError::IO;
    t.usb.specs = {spec};
    FakePort port;
    port.path = touch(t.dir.path() / "tty.usbserial-A1B2");
    // Called directly first, because reset swallows this error when it falls back to DTR.
    const auto r = reset_via_usb_adapter(port, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "libusb error");
    EXPECT_EQ(r.error().causes(), std::vector<std::string>{"Input/Output Error"});
    // The failed request is recorded too, so one entry means that the second was never sent. This
    // has to be checked before the call below, which adds its own transfers to the same record.
    EXPECT_TRUE(vendor_requests_only(t.usb.transfers, {CBUS0_PULSE[0]}));
    ASSERT_TRUE(reset(port, t.platform));
    EXPECT_EQ(port.dtr, DTR_PULSE);
}

TEST(Reset, ADtrFailureIsReturnedAtOnce) {
    testing::TestPlatform t;
    FakePort port;
    // With no port name and no listed device, DTR is the only way left, and nothing remains to
    // hide its failure.
    port.dtr_errno = ENOTTY;
    const auto start = t.clock.now();
    const auto r = reset(port, t.platform);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "SerialPort error");
    EXPECT_EQ(r.error().causes(), std::vector<std::string>{"Inappropriate ioctl for device"});
    // The very first level change fails, so the clock must not have moved by the 200 ms of the
    // pulse.
    EXPECT_EQ(t.clock.now(), start) << "no pause";
}

TEST(Reset, GpioPulseAndItsFailure) {
    testing::TempDir dir;
    ManualClock clock;
    const auto value = dir.path() / "value";
    // With no mask at all, the mode the file is made with shows whole.
    const mode_t mask = ::umask(0);
    // The result is only stored here and asserted once the mask is back. A failing ASSERT returns
    // from the test at once and would otherwise leave the whole process with a mask of 0.
    const auto made = reset_via_gpio(value.string(), clock);
    ::umask(mask);
    ASSERT_TRUE(made);
    EXPECT_EQ(contents(value), "01");
    EXPECT_EQ(fs::status(value).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << "a missing value file is made owner-only";
    // The parent directory "no" does not exist. A missing value file is created, as above, but a
    // missing directory is an error.
    const auto r = reset_via_gpio((dir.path() / "no" / "value").string(), clock);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "IO error");
    // Only the start of the debug text is compared, which is enough to show the error kind and
    // that it carries a source.
    EXPECT_EQ(r.error().debug().substr(0, 14), "Io { source: O");
}

TEST(Reset, TheRealUsbBackEndFallsThroughToDtrOnThisMachine) {
    testing::TestPlatform t;
    // Replaces the fake list by the real library. The port is a plain file in a temporary
    // directory, so no attached device should match it, and the result is the same when the
    // library cannot be loaded.
    t.platform.usb = &libusb_backend();
    FakePort port;
    port.path = touch(t.dir.path() / "ttyS9");
    ASSERT_TRUE(reset(port, t.platform));
    EXPECT_EQ(port.dtr, DTR_PULSE);
}

TEST(Reset, ALibusbThatCannotBeLoadedIsAUsbErrorWithTheLoadersText) {
    struct Case {
        const char* soname;
        const char* cause_part;
    };
    // Two different steps fail. The first name cannot be found at all; libc loads without trouble
    // but lacks libusb_init, so there the symbol lookup fails.
    const Case cases[] = {
        {"libusb-missing-for-this-test.so.0",
         "libusb-missing-for-this-test.so.0: cannot open shared object file"},
        {"libc.so.6", "undefined symbol: libusb_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        const auto loaded = detail::load_libusb(c.soname);
        ASSERT_FALSE(loaded);
        const Error e(Error::Usb{loaded.error()});
        EXPECT_EQ(e.message(), "libusb error");
        const auto causes = e.causes();
        // Asserted before the indexing below. The first cause is a fixed text and the second comes
        // from the loader, of which only a part is compared because the rest may vary between
        // systems.
        ASSERT_EQ(causes.size(), 2u);
        EXPECT_EQ(causes[0], "libusb-1.0 could not be loaded");
        EXPECT_NE(causes[1].find(c.cause_part), std::string::npos) << causes[1];
        EXPECT_NE(e.debug().find(c.cause_part), std::string::npos) << e.debug();
    }
}

TEST(Reset, TheInstalledLibusbLoadsWithEveryFunction) {
    const auto loaded = detail::load_libusb("libusb-1.0.so.0");
    // Only a library that is absent skips the test. One that loads but lacks a function still
    // fails at the assertion below. The error is read only after loaded was found to be empty, as
    // reading it on success would be undefined.
    if (!loaded && loaded.error().causes().at(0).find("cannot open shared object file") != std::string::npos)
        GTEST_SKIP() << "libusb-1.0.so.0 is not installed";
    ASSERT_TRUE(loaded) << loaded.error().causes().at(0);
    EXPECT_NE(*loaded, nullptr);
}

// A bootloader asks with its request byte and nothing else, however often;
// a running firmware's frames carry the same byte amid others that arrive
// together, whatever the line's pace, or in two parts that an adapter held
// apart. A request byte counts unless another byte stands right before or
// right after it in its run (bytes less than LONE apart); a run of request
// bytes alone is the module asking, however close together they come or
// however late they are read. The wait still makes ten attempts per second
// of it: each "Read:" or "Error:" record is one. The Atmel wait takes any
// request byte, as before.
TEST(BootloaderRequest, CountsARequestByteThatNoOtherByteAccompanies) {
    using ms = std::chrono::milliseconds;
    using Bytes = std::vector<uint8_t>;
    // The request byte 0xF9 is the tenth byte here, with other bytes on both sides.
    const Bytes frame = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0x44, 0x55,
                         0xF9, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    const Bytes leading = {0xF9, 0x00, 0x0A, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33};
    const Bytes trailing = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0xF9};
    // The cut falls right behind the 0xF9, so the head ends with a request byte whose only
    // follower comes in the tail.
    const Bytes head(frame.begin(), frame.begin() + 10), tail(frame.begin() + 10, frame.end());
    const Bytes request = {BOOTLOADER_REQUEST};
    const Bytes two_leading = {0xF9, 0xF9, 0x00, 0x0A, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33};
    const Bytes three_inside = {0x7E, 0x1B, 0x2C, 0xF9, 0xF9, 0xF9, 0x66, 0x77, 0x88};
    const Bytes two_trailing = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0xF9, 0xF9};
    // One byte on the line takes ten bits, a start and a stop bit included: 10 / 9600 s is about
    // 1042 microseconds.
    const auto at_9600 = std::chrono::microseconds(1042);
    // Amid means that request bytes came but each had company, OtherBytes that no request byte
    // came, and TimedOut that nothing came at all.
    enum Outcome { Entered, Amid, OtherBytes, TimedOut };
    struct Case {
        const char* name;
        std::function<void(testing::ScriptedLine&)> script;
        Request rule;
        Outcome outcome;
        bool reset;
        size_t attempts;  // records of the wait (two seconds of it: at most 20)
    };
    // The first read waits 100 ms, the reset pulse takes 200 ms on the
    // clock, and what arrived by then is discarded: the wait begins at 300 ms.
    const Case cases[] = {
        {"asking every 60 ms", [&](auto& l) { l.every(ms(60), ms(10), ms(5000), request); },
         Request::NotAmidTraffic, Entered, false, 0},
        {"asking every 90 ms after the reset", [&](auto& l) { l.every(ms(90), ms(320), ms(5000), request); },
         Request::NotAmidTraffic, Entered, true, 1},
        {"asking every 5 ms", [&](auto& l) { l.every(ms(5), ms(10), ms(5000), request); },
         Request::NotAmidTraffic, Entered, false, 0},
        {"asking every 10 ms", [&](auto& l) { l.every(ms(10), ms(10), ms(5000), request); },
         Request::NotAmidTraffic, Entered, false, 0},
        {"asking every 20 ms", [&](auto& l) { l.every(ms(20), ms(10), ms(5000), request); },
         Request::NotAmidTraffic, Entered, false, 0},
        {"asking every 30 ms", [&](auto& l) { l.every(ms(30), ms(10), ms(5000), request); },
         Request::NotAmidTraffic, Entered, false, 0},
        {"asking every 20 ms after the reset", [&](auto& l) { l.every(ms(20), ms(320), ms(5000), request); },
         Request::NotAmidTraffic, Entered, true, 1},
        {"requests read late, all at once", [&](auto& l) { l.at(ms(310), Bytes(6, BOOTLOADER_REQUEST)); },
         Request::NotAmidTraffic, Entered, true, 1},
        {"two requests close together, then quiet",
         [&](auto& l) { l.at(ms(310), Bytes(2, BOOTLOADER_REQUEST)); }, Request::NotAmidTraffic, Entered,
         true, 1},
        {"a banner, then requests every 20 ms",
         [&](auto& l) {
             l.at(ms(310), {'B', 'O', 'O', 'T', '\r', '\n'}).every(ms(20), ms(320), ms(5000), request);
         },
         Request::NotAmidTraffic, Entered, true, 7},
        {"a banner, then requests",
         [&](auto& l) {
             // Each attempt reads one byte. The six banner bytes take six records; the request at
             // 320 ms is the seventh but follows the line feed by only 10 ms and does not count.
             // The one at 380 ms stands alone and is the eighth.
             l.at(ms(310), {'B', 'O', 'O', 'T', '\r', '\n'}).every(ms(60), ms(320), ms(5000), request);
         },
         Request::NotAmidTraffic, Entered, true, 8},
        {"frames with 0xF9 inside", [&](auto& l) { l.every(ms(300), ms(50), ms(5000), frame); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames beginning with 0xF9", [&](auto& l) { l.every(ms(200), ms(50), ms(5000), leading); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames ending with 0xF9", [&](auto& l) { l.every(ms(200), ms(50), ms(5000), trailing); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames beginning with two 0xF9", [&](auto& l) { l.every(ms(200), ms(50), ms(5000), two_leading); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames with three 0xF9 inside", [&](auto& l) { l.every(ms(200), ms(50), ms(5000), three_inside); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames ending with two 0xF9", [&](auto& l) { l.every(ms(200), ms(50), ms(5000), two_trailing); },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames ending with 0xF9 at 9600 baud",
         [&](auto& l) {
             // The eight bytes are spread over about 7.3 ms, so the final 0xF9 arrives about 1 ms
             // after its neighbour and still belongs to the same run.
             for (ms t(50); t < ms(5000); t += ms(300)) l.paced(t, trailing, at_9600);
         },
         Request::NotAmidTraffic, Amid, true, 20},
        {"frames held apart by an adapter after their 0xF9",
         [&](auto& l) {
             // The 16 ms pause is shorter than LONE, so the tail still counts as following the
             // 0xF9. If the pause ended the run, the byte before it would still give it company.
             for (ms t(50); t < ms(5000); t += ms(300)) l.at(t, head).at(t + ms(16), tail);
         },
         Request::NotAmidTraffic, Amid, true, 20},
        {"asking once on its own, then frames",
         [&](auto& l) { l.at(ms(320), request).every(ms(300), ms(500), ms(5000), frame); },
         Request::NotAmidTraffic, Entered, true, 1},
        {"silent", [](auto&) {}, Request::NotAmidTraffic, TimedOut, true, 20},
        {"other bytes every 60 ms", [](auto& l) { l.every(ms(60), ms(10), ms(5000), {0x55}); },
         Request::NotAmidTraffic, OtherBytes, true, 20},
        {"Atmel: frames with 0xF9 inside", [&](auto& l) { l.every(ms(300), ms(50), ms(5000), frame); },
         Request::AnyByte, Entered, true, 10},
    };
    // In the Atmel row the first read gets a byte of the frame at 50 ms, which is no request, and
    // causes the reset. The frame at 350 ms is then read byte by byte, and its 0xF9 is the tenth,
    // hence 10 attempts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform t;
        // The line runs on the platform's clock, so the script's times and the waiting of the code
        // under test share one time line.
        testing::ScriptedLine line(t.clock);
        c.script(line);
        testing::LogCapture logs;
        const auto r = await_bootloader_request(line, 2, t.platform, "test", c.rule);
        switch (c.outcome) {
            case Entered:
                EXPECT_TRUE(r);
                break;
            case Amid:
                ASSERT_FALSE(r);
                EXPECT_TRUE(std::holds_alternative<AmidTraffic>(r.error()));
                break;
            case OtherBytes:
                // Asserted because error() may only be read when the result holds no value.
                ASSERT_FALSE(r);
                EXPECT_TRUE(std::holds_alternative<NoRequest>(r.error()));
                break;
            case TimedOut:
                ASSERT_FALSE(r);
                // std::get throws when the variant holds another type, so the type is asserted
                // before the time-out is asked for.
                ASSERT_TRUE(std::holds_alternative<IoError>(r.error()));
                EXPECT_TRUE(std::get<IoError>(r.error()).is_timeout());
                // Two seconds at ten reads of 100 ms each make 20, and the read before the reset
                // makes 21.
                EXPECT_EQ(line.reads, std::vector<ms>(21, ms(100))) << "the first read and ten a second";
                break;
        }
        // Either no level change or a single pulse: the wait must not reset the module again while
        // it keeps trying.
        EXPECT_EQ(line.dtr, c.reset ? DTR_PULSE : std::vector<bool>{});
        // Other records, such as the one about the reset, are left out of the count by their
        // prefix.
        EXPECT_EQ(std::ranges::count_if(
                      logs.messages(),
                      [](auto& m) { return m.starts_with("Read: [") || m.starts_with("Error: "); }),
                  c.attempts);
        EXPECT_EQ(line.timeout(), ms(100)) << "the port's time-out is as it was";
        // The wait only listens; answering the request is left to the caller.
        EXPECT_TRUE(line.written.empty());
    }
}

TEST(Reset, EscapedFormOfBytes) {
    // The space is escaped as \x20 while the brackets stay. 0xC3 0xA9 is a complete UTF-8
    // character and passes unchanged, whereas 0xFF can start none and is shown by its value.
    const std::vector<uint8_t> bytes = {0x00, '\t', '\n', '\r', '\\', ' ',  'O', 'K',
                                        '[',  ']',  0x7F, 0xC3, 0xA9, 0xFF, 0x06};
    EXPECT_EQ(escaped(bytes), "\\0\\t\\n\\r\\\\\\x20OK[]\\x7F\xC3\xA9\\xFF\\x06");
}

}  // namespace
}  // namespace vorn2proto::reset
