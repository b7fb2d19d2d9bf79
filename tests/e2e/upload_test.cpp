// Firmware and script images uploaded through the built binary to the
// simulated mesh, over a pseudo-terminal and through the TCP proxy, on clear
// and encrypted networks: the image a node ends up holding, the chunks that
// carried it, retries after lost and late answers, the failure texts and
// turboload's change of line speed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/vrx.h"
#include "ostrel/firmware.h"
#include "sim/simulator.h"

namespace {

namespace fs = std::filesystem;
using vornsim::Kind;
using vornsim::Value;

// On the command line the tests write NODE as its three bytes in hex, 0a1b2c, and BRIDGE as the
// word bridge in either case.
constexpr vornsim::Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr vornsim::Address NODE{0x0A, 0x1B, 0x2C};
constexpr vornsim::Key KEY{'s', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'b', 'y', 't', 'e', ' ', 'k', 'e', 'y'};
// The text a node is set up to report after an upload. NEW_FIRMWARE_JSON below is what the tool
// has to print for it, so the two change together: 3.0.0 comes back as firmware.core and the 9 as
// firmware.rev.
constexpr std::string_view NEW_FIRMWARE = "3.0.0,9,0,0,4,23,0,sim";
constexpr std::string_view NEW_FIRMWARE_JSON =
    R"({"device.platform":"sim","firmware.core":"3.0.0","firmware.cpu":"ARM7","firmware.platform":"Simulated",)"
    R"("firmware.rev":"9"})";

struct LinkSetup {
    vornsim::Transport transport;
    bool encrypted;
};

// Gives pty_clear, pty_aes, tcp_clear or tcp_aes. gtest builds test names from this text, so it
// has to stay unique per setup and be made of letters, digits and underscores.
std::string setup_text(const LinkSetup& setup) {
    return std::string(setup.transport == vornsim::Transport::Pty ? "pty" : "tcp") +
           (setup.encrypted ? "_aes" : "_clear");
}

std::string setup_name(const ::testing::TestParamInfo<LinkSetup>& info) { return setup_text(info.param); }

// gtest finds this overload through the argument's type when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const LinkSetup& setup, std::ostream* out) { *out << setup_text(setup); }

// The change applies to the second default node, the one whose settings show when a test uploads
// to 0a1b2c. The new firmware text is set before change runs, so a caller can still replace it.
std::vector<vornsim::NodeConfig> nodes_with(const std::function<void(vornsim::NodeConfig&)>& change) {
    auto nodes = vornsim::default_nodes();
    nodes[1].upload.firmware_after_upload = std::string(NEW_FIRMWARE);
    change(nodes[1]);
    return nodes;
}

// The default node list is built afresh at each call that leaves it out, so one test's changes
// cannot reach another. The two tests that lose answers pass cb_retries 1 instead of the default
// 2.
e2e::HarnessOptions options_for(LinkSetup setup,
                                std::vector<vornsim::NodeConfig> nodes = nodes_with([](auto&) {}),
                                std::uint8_t cb_retries = 2) {
    e2e::HarnessOptions options;
    options.sim.transport = setup.transport;
    if (setup.encrypted) options.sim.key = KEY;
    options.sim.nodes = std::move(nodes);
    options.cb_retries = cb_retries;
    return options;
}

// mt19937 yields the same numbers for a given seed everywhere, so a call with the same size and
// seed gives the same image again. The cast keeps the low eight bits of each number.
std::vector<uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    return bytes;
}

// The stream is a temporary that closes at the end of the statement, so the bytes have left its
// buffer before a caller starts the tool on the file.
void write_file(const fs::path& path, std::span<const uint8_t> bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A script image whose last two bytes are its CRC 0x{hi}{lo}.
std::vector<uint8_t> script_image(std::size_t n, uint16_t crc) {
    // The CRC is stored as given, not computed from the image, low byte first: 0xBB3D becomes 3D
    // BB. n must be at least 2, or n - 2 wraps around. The fixed seed lets a test rebuild the same
    // image to compare with.
    auto image = random_bytes(n, 5);
    image[n - 2] = static_cast<uint8_t>(crc);
    image[n - 1] = static_cast<uint8_t>(crc >> 8);
    return image;
}

// Collects the data argument of packets whose first argument is builtin 29, in the order received.
// A chunk sent twice is counted twice, so expect_chunk_sizes, which builds on this list, suits
// runs without retries.
std::vector<Value> chunk_calls(vornsim::Simulator& sim) {
    std::vector<Value> chunks;
    for (const auto& p : sim.received_packets()) {
        // The size check has to come first, since args[0] and args[2] are read after it.
        if (p.args.size() >= 3 && p.args[0] == Value::cfunc(29)) chunks.push_back(p.args[2]);
    }
    return chunks;
}

// Unlike chunk_calls, this finds the builtin at whatever position it has in a packet, so a call
// carried inside another call is found too. Each result starts at the builtin itself: index 0 is
// the function and its own arguments start at index 1.
std::vector<std::vector<Value>> calls_of(vornsim::Simulator& sim, std::uint16_t builtin) {
    std::vector<std::vector<Value>> calls;
    for (const auto& p : sim.received_packets()) {
        auto at = std::find(p.args.begin(), p.args.end(), Value::cfunc(builtin));
        if (at != p.args.end()) calls.emplace_back(at, p.args.end());
    }
    return calls;
}

// Every chunk of the given size but the last, which holds the rest.
void expect_chunk_sizes(vornsim::Simulator& sim, std::size_t image, std::size_t chunk) {
    const auto chunks = chunk_calls(sim);
    // Rounds up: 300 bytes in chunks of 87 give 386 / 87 = 4. A mismatch leaves just this helper,
    // which keeps back() below from running on an empty list; the calling test goes on.
    ASSERT_EQ(chunks.size(), (image + chunk - 1) / chunk);
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].bytes.size(), chunk) << i;
    // With 300 bytes and chunks of 87 the last one holds 300 - 3 * 87 = 39. An image that divides
    // evenly ends in a full chunk, not an empty one.
    EXPECT_EQ(chunks.back().bytes.size(), image - (chunks.size() - 1) * chunk);
}

// Owns a fresh directory for the life of the object and removes it with everything in it at the
// end, also when an ASSERT leaves the test early.
class TempFiles {
  public:
    TempFiles() {
        // mkdtemp replaces the six X in place, so it needs a writable string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "ostrel-upload-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
    }
    ~TempFiles() { fs::remove_all(dir_); }
    fs::path operator/(std::string_view name) const { return dir_ / name; }

  private:
    fs::path dir_;
};

class UploadOverEveryLink : public ::testing::TestWithParam<LinkSetup> {};

TEST_P(UploadOverEveryLink, FirmwareHexFileEndsUpOnTheNodeAndItsNewFirmwareIsPrinted) {
    TempFiles files;
    // Bytes in all three windows of the image.
    write_file(files / "fw.bin", random_bytes(0x11000, 1));
    ASSERT_EQ(std::system(("objcopy -I binary -O ihex " + (files / "fw.bin").string() + " " +
                           (files / "fw.hex").string())
                              .c_str()),
              0);
    // The expected image comes from the same reader library the tool is built around, so what is
    // compared below is the way from that image to the node's memory. The size passed to
    // expect_chunk_sizes is also that of this image, not of the file.
    const auto image = ostrel::firmware::read_atmel_hex_file(files / "fw.hex");
    ASSERT_TRUE(image);
    e2e::SimHarness h(options_for(GetParam()));
    const auto r = h.run({"node", "0a1b2c", "firmware", "upload", (files / "fw.hex").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(NEW_FIRMWARE_JSON) + "\n");
    EXPECT_EQ(h.sim().node(NODE)->image, *image);
    expect_chunk_sizes(h.sim(), image->size(), 84);
    EXPECT_EQ(h.sim().node(NODE)->reboots, 1u);
}

TEST_P(UploadOverEveryLink, ScriptUploadWritesTheImageAndPrintsBothCrcs) {
    TempFiles files;
    // The tail CRC is what the tool must report as expected-crc; the simulated node's own answer
    // supplies device.script-crc, and the two have to agree for status 0.
    const auto image = script_image(300, 0xBB3D);
    const auto vrx = e2e::vrx_file(image);
    if (!vrx) GTEST_SKIP() << "OpenSSL's legacy provider (RC4) is not installed";
    write_file(files / "s.vrx", *vrx);
    e2e::SimHarness h(options_for(GetParam()));
    const auto r = h.run({"node", "0a1b2c", "script", "upload", (files / "s.vrx").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              R"({"device.script-crc":"0xbb3d","device.script-name":"simscript","expected-crc":"0xbb3d"})"
              "\n");
    EXPECT_EQ(h.sim().node(NODE)->image, image);
    expect_chunk_sizes(h.sim(), image.size(), 87);
}

// Runs both tests over the four combinations, with setup_name supplying the last part of each
// test's name.
INSTANTIATE_TEST_SUITE_P(Links, UploadOverEveryLink,
                         ::testing::Values(LinkSetup{vornsim::Transport::Pty, false},
                                           LinkSetup{vornsim::Transport::Pty, true},
                                           LinkSetup{vornsim::Transport::Tcp, false},
                                           LinkSetup{vornsim::Transport::Tcp, true}),
                         setup_name);

// The plain link for tests whose subject does not depend on the transport or on encryption.
constexpr LinkSetup PTY{vornsim::Transport::Pty, false};

// 65700 bytes are exactly 730 chunks of 90, so the last chunk is a full one and also the first
// whose offset no longer fits in 16 bits.
TEST(FirmwareUpload, UnicastGblPastOffset0x10000CarriesTheHighWord) {
    TempFiles files;
    const auto gbl = random_bytes(65700, 2);
    write_file(files / "fw.GBL", gbl);
    e2e::SimHarness h(options_for(PTY));
    const auto r = h.run({"node", "0a1b2c", "firmware", "unicast-upload", (files / "fw.GBL").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string(NEW_FIRMWARE_JSON) + "\n");
    EXPECT_EQ(h.sim().node(NODE)->image, gbl);
    expect_chunk_sizes(h.sim(), gbl.size(), 90);
    const auto writes = calls_of(h.sim(), 29);
    // The 729th chunk at 65520 fits in 16 bits; the 730th at 65610 does not.
    ASSERT_EQ(writes.size(), 730u);
    // Three values are the builtin, the low offset and the data; below 65536 no high word is sent
    // at all.
    EXPECT_EQ(writes[728].size(), 3u);
    // The low word is 74 and the high word 1, and 1 * 65536 + 74 is 65610 again. The data is taken
    // from the call itself, since the image comparison above has already checked the bytes.
    EXPECT_EQ(writes[729], (std::vector<Value>{Value::cfunc(29), Value::integer(65610 - 65536),
                                               writes[729][2], Value::integer(1)}));
    // The image would arrive just as well by another kind of packet, so the kind of each chunk's
    // packet is checked separately.
    for (const auto& p : h.sim().received_packets()) {
        if (p.args.size() >= 3 && p.args[0] == Value::cfunc(29)) {
            EXPECT_EQ(p.kind, Kind::RpcUnicast);
        }
    }
}

TEST(FirmwareUpload, LostAndRepeatedAnswersAreRetriedAtTheChunksOwnOffset) {
    TempFiles files;
    const auto gbl = random_bytes(20000, 3);
    write_file(files / "fw.gbl", gbl);
    // The first answer is lost; the next comes twice, the second time when
    // the tool is already waiting for the next chunk's answer. (Through the
    // proxy, which never waits for the bridge's acknowledgement, so that no
    // answer is dropped while one is awaited.)
    auto nodes = nodes_with([](vornsim::NodeConfig& n) {
        n.upload.lose_chunk_answers = 1;
        n.upload.duplicate_chunk_answers = 1;
    });
    e2e::SimHarness h(options_for({vornsim::Transport::Tcp, false}, std::move(nodes), 1));
    // The debug filter is needed because the checks below read the tool's writeChunk lines from
    // standard error.
    const auto r = h.run({"node", "0a1b2c", "firmware", "upload", (files / "fw.gbl").string()},
                         {"OSTREL_LOG=ostrel::firmware=debug"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(h.sim().node(NODE)->image, gbl);
    // These three lines follow the story in order: the answer for offset 0 is lost, the second
    // attempt succeeds, and its repeated answer then turns up during the wait for offset 84 and is
    // rejected there.
    EXPECT_NE(r.err.find("writeChunk at offset 0 failed, response was None"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("writeChunk took 2 attempts"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("writeChunk at offset 84 failed, response was Some("), std::string::npos) << r.err;
    // Every chunk went out only at its own offset.
    for (const auto& call : calls_of(h.sim(), 29)) {
        // The image is 20000 bytes long, so the low word alone is the whole offset and can index
        // the file directly.
        const auto offset = call[1].number;
        ASSERT_EQ(offset % 84, 0u);
        EXPECT_TRUE(std::equal(call[2].bytes.begin(), call[2].bytes.end(), gbl.begin() + offset));
    }
}

TEST(FirmwareUpload, FailuresEndWithTheirTextAndNothingAfterThem) {
    TempFiles files;
    write_file(files / "fw.gbl", random_bytes(300, 4));
    // An end record, :00000001FE. Its bytes add up to 1, so the checksum that makes the sum zero
    // is FF, while the file says FE; the expected error names both.
    const std::vector<uint8_t> bad_hex = {':', '0', '0', '0', '0', '0', '0', '0', '1', 'F', 'E', '\n'};
    write_file(files / "bad.hex", bad_hex);
    // erased tells whether the tool got as far as sending the erase call, builtin 28, before it
    // failed.
    struct Case {
        std::string name;
        std::function<void(vornsim::NodeConfig&)> change;
        std::string file;
        std::string error;
        bool erased;
    };
    // A hundred lost answers outlast the attempts the tool makes, so these cases end in failure.
    // No fw.bin is written here, so its name alone has to draw the last error.
    const std::vector<Case> cases = {
        {"no erase answer", [](auto& n) { n.upload.lose_erase_answers = 100; }, "fw.gbl",
         "Error: No response after erase image", true},
        {"no chunk answer", [](auto& n) { n.upload.lose_chunk_answers = 100; }, "fw.gbl",
         "Error: Bad response after write chunk", true},
        {"bad hex record", [](auto&) {}, "bad.hex", "Error: invalid checksum 'FF', expecting 'FE'", false},
        {"unknown extension", [](auto&) {}, "fw.bin", "is not a valid firmware file", false},
    };
    for (const auto& c : cases) {
        e2e::SimHarness h(options_for(PTY, nodes_with(c.change), 1));
        const auto r = h.run({"node", "0a1b2c", "firmware", "upload", (files / c.file).string()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(calls_of(h.sim(), 28).empty(), !c.erased) << c.name;
        // Builtin 25 is the reboot call: a node left with a partial image must not be restarted
        // into it.
        EXPECT_TRUE(calls_of(h.sim(), 25).empty()) << c.name;
    }
}

// A path that names a device or a FIFO is refused before the link is
// opened: the profile's port does not exist, so only the file's own error
// can show.
TEST(FirmwareUpload, PathsThatNameNoRegularFileAreRefusedBeforeTheLink) {
    TempFiles files;
    e2e::SimHarness h(options_for(PTY));
    // The planted profile replaces the one that leads to the simulator, so h.run uses the missing
    // port from here on.
    auto profile = h.profile_for_sim();
    std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = (files / "no-such-port").string();
    h.plant(profile, h.network_for_sim());
    // The link keeps the extension the command expects, so the refusal is about the kind of file.
    // Reading /dev/zero would never reach an end.
    const auto zero = [&](const char* name) {
        fs::create_symlink("/dev/zero", files / name);
        return (files / name).string();
    };
    const auto fifo = (files / "fifo.hex").string();
    // Opening a FIFO for reading blocks until a writer appears, and none does here, so the tool
    // has to look at the file's type before it opens it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string path;
        std::string report_head;
    };
    const std::vector<Case> cases = {
        {{"firmware", "upload"}, zero("z.gbl"), "Error: "},
        {{"firmware", "upload"}, zero("z.hex"), "Error: "},
        {{"firmware", "unicast-upload"}, zero("z.tgx"), "Error: "},
        {{"firmware", "upload"}, fifo, "Error: "},
        {{"script", "upload"}, zero("z.vrx"), "Error: io error\n\nCaused by:\n    "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"node", "0a1b2c"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(c.path);
        const auto r = h.run(args);
        EXPECT_EQ(r.signal, 0) << c.path;
        EXPECT_EQ(r.status, 1) << c.path;
        // The report must end with this text, so an added complaint about the port would fail the
        // check. For a script the same text stands as the cause beneath an io error, hence the
        // longer head.
        EXPECT_TRUE(r.err.ends_with(c.report_head + c.path + " is not a regular file\n")) << r.err;
    }
}

class ScriptUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so vrx() below can dereference the
        // optional without a check of its own.
        if (!e2e::vrx_file({0, 0})) GTEST_SKIP() << "OpenSSL's legacy provider (RC4) is not installed";
    }
    // A second image under the same name overwrites the first, so a test that needs several files
    // at once gives each its own name.
    std::string vrx(const std::vector<uint8_t>& image, std::string_view name = "s.vrx") {
        write_file(files_ / name, *e2e::vrx_file(image));
        return (files_ / name).string();
    }
    TempFiles files_;
};

TEST_F(ScriptUpload, TheThreeWaysUseTheirOwnChunkSizes) {
    struct Case {
        std::vector<std::string> args;
        std::size_t chunk;
        std::size_t image;
        bool output;
    };
    // The sizes sit at the edges: 97 bytes split into 96 + 1, 187 into 93 + 93 + 1, and 93 fill a
    // single chunk. With --skip-crc the tool prints nothing, so output is false there.
    const std::vector<Case> cases = {
        {{"BRIDGE", "script", "upload", "--skip-crc"}, 96, 97, false},
        {{"bridge", "script", "unicast-upload", "--skip-erase"}, 93, 187, true},
        {{"0a1b2c", "script", "unicast-upload", "--skip-crc"}, 93, 93, false},
    };
    // A new simulator for each case, so packets and images of one case cannot count in the next.
    for (const auto& c : cases) {
        e2e::SimHarness h(options_for(PTY));
        const auto image = script_image(c.image, 0x0042);
        std::vector<std::string> args = {"node"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(vrx(image));
        const auto r = h.run(args);
        ASSERT_EQ(r.status, 0) << c.args[0] << ": " << r.err;
        const auto holder = c.args[0] == "0a1b2c" ? NODE : BRIDGE;
        EXPECT_EQ(h.sim().node(holder)->image, image) << c.args[0];
        expect_chunk_sizes(h.sim(), image.size(), c.chunk);
        EXPECT_EQ(r.out.empty(), !c.output) << r.out;
        const bool skip_erase = std::ranges::find(c.args, "--skip-erase") != c.args.end();
        // The erase call must be absent exactly when --skip-erase was given.
        EXPECT_EQ(calls_of(h.sim(), 28).empty(), skip_erase);
    }
}

TEST_F(ScriptUpload, CrcMismatchPrintsTheLineAndFails) {
    // The node reports 0x0102 while the image ends in 0xBB3D. The result line still goes to
    // standard output before the command fails.
    e2e::SimHarness h(
        options_for(PTY, nodes_with([](auto& n) { n.upload.script_crc_after_upload = 0x0102; })));
    const auto r = h.run({"node", "0a1b2c", "script", "upload", vrx(script_image(100, 0xBB3D))});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              R"({"device.script-crc":"0x0102","device.script-name":"simscript","expected-crc":"0xbb3d"})"
              "\n");
    EXPECT_NE(r.err.find(R"(Error: CRC mismatch, expected "0xbb3d", got "0x0102")"), std::string::npos)
        << r.err;
}

TEST_F(ScriptUpload, ImagesWithAChunkAtOffset65536OrMoreAreRefusedBeforeAnythingIsSent) {
    e2e::SimHarness h(options_for(PTY));
    // 87-byte chunks: 65598 bytes end in a chunk at 65511, one byte more needs a chunk at 65598.
    const auto fits = vrx(script_image(65598, 1), "fits.vrx");
    const auto too_big = vrx(script_image(65599, 1), "big.vrx");
    // The unicast image is 706 chunks of 93 bytes, whose last starts at 65565 and so exceeds 65535
    // as well.
    for (const auto& cmd : std::vector<std::vector<std::string>>{
             {"node", "0a1b2c", "script", "upload", too_big},
             {"node", "0a1b2c", "script", "turboload", too_big},
             {"node", "0a1b2c", "script", "unicast-upload", vrx(script_image(65565 + 93, 1), "u.vrx")}}) {
        const auto r = h.run(cmd);
        EXPECT_EQ(r.status, 1) << cmd[3];
        EXPECT_NE(r.err.find("too large"), std::string::npos) << r.err;
    }
    // This has to come before the upload that fits, which uses the same simulator and fills its
    // packet list.
    EXPECT_TRUE(h.sim().received_packets().empty());
    const auto r = h.run({"node", "0a1b2c", "script", "upload", "--skip-crc", fits});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(h.sim().node(NODE)->image, script_image(65598, 1));
}

TEST_F(ScriptUpload, TurboloadSwitchesBothEndsOfTheLine) {
    struct Case {
        vornsim::Transport transport;
        std::vector<std::string> extra;
        std::uint32_t rate;
        std::uint16_t divisor;
    };
    const std::vector<Case> cases = {
        {vornsim::Transport::Pty, {}, 2000000, 56},
        {vornsim::Transport::Pty, {"--baud-rate", "115200"}, 115200, 5161},
        {vornsim::Transport::Tcp, {}, 2000000, 56},
    };
    for (const auto& c : cases) {
        e2e::SimHarness h(options_for({c.transport, false}));
        const auto image = script_image(97, 7);
        // The bridge itself: its radio goes quiet, its serial line speeds up.
        std::vector<std::string> args = {"node", "bridge", "script", "turboload", vrx(image)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = h.run(args, {"OSTREL_LOG=ostrel::script=debug"});
        ASSERT_EQ(r.status, 0) << c.rate << ": " << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(h.sim().bridge_uart_rate(), c.rate);
        if (c.transport == vornsim::Transport::Pty) {
            // The tool's end of the line follows the bridge; the sim carries
            // nothing while the two differ, so the chunks prove it too.
            EXPECT_EQ(h.sim().pty_speed(), c.rate);
            EXPECT_NE(r.err.find("No ack expected when poking the UART: "), std::string::npos) << r.err;
        }
        EXPECT_EQ(h.sim().node(BRIDGE)->image, image);
        expect_chunk_sizes(h.sim(), image.size(), 96);
        // Turboload sends no erase call, unlike the plain upload.
        EXPECT_TRUE(calls_of(h.sim(), 28).empty());
        // There must be one poke, carrying the divisor that belongs to the requested rate.
        const auto pokes = h.sim().node(BRIDGE)->pokes;
        ASSERT_EQ(pokes.size(), 1u);
        EXPECT_EQ(pokes[0],
                  (std::vector<Value>{Value::integer(0x500A), Value::integer(0x30), Value::integer(2),
                                      Value::integer(0), Value::integer(c.divisor)}));
        const auto rx = calls_of(h.sim(), 34);
        // Needed before rx[0] is read. Just the first of these calls is checked; later ones may
        // follow.
        ASSERT_FALSE(rx.empty());
        EXPECT_EQ(rx[0], (std::vector<Value>{Value::cfunc(34), Value::boolean(false)}));
        // The reboot is the tool's last write: on a loaded machine the sim
        // thread may not have read it yet when the tool has exited.
        const bool rebooted_by_unicast = h.sim().wait_for(
            [](const std::vector<vornsim::Packet>& packets) {
                for (const auto& p : packets)
                    if (p.kind == Kind::RpcUnicast &&
                        p.args == std::vector<Value>{Value::cfunc(25), Value::integer(1000)})
                        return true;
                return false;
            },
            std::chrono::seconds(5));
        EXPECT_TRUE(rebooted_by_unicast);
    }
}

}  // namespace
