// `ostrel recover …` through the built binary against the simulated MG and
// Atmel bootloaders on a pseudo-terminal, with the default profile pointing
// at it. The simulated modules ask for their bootloader as soon as the port
// opens, so no reset is needed (a pseudo-terminal has no DTR line to pulse).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>
#include <thread>

#include "e2e/child.h"
#include "e2e/process.h"
#include "ostrel/script_image.h"
#include "ostrel/vorn_profile.h"
#include "sim/bootloader.h"
#include "vorn2proto/arm_bootloader.h"
#include "vorn2proto/atmel_bootloader.h"
#include "vorn2proto/log.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;
using vornsim::Bootloader;
using vornsim::BootloaderConfig;
using vornsim::BootloaderKind;
using vornsim::Reply;

// A private HOME and database whose default profile is the module's port.
class Recover {
  public:
    explicit Recover(BootloaderConfig config = {}) {
        std::string pattern = (fs::temp_directory_path() / "ostrel-recover-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        home_ = pattern;
        auto sim = Bootloader::start(std::move(config));
        if (!sim) throw std::runtime_error(sim.error());
        sim_ = std::move(*sim);
        auto profile = ostrel::vorn_profile::Profile::new_serial("default");
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = sim_->pty_path();
        plant(profile);
    }
    ~Recover() {
        sim_.reset();
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    Bootloader& sim() { return *sim_; }
    fs::path file(const std::string& name, const Bytes& bytes) const {
        const auto path = home_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path path(const std::string& name) const { return home_ / name; }
    std::string rcfile() const { return (home_ / "ostrel.db").string(); }

    void plant(const ostrel::vorn_profile::Profile& profile) const {
        auto db = ostrel::vorn_profile::open_db(rcfile());
        if (!db || !ostrel::vorn_profile::upsert_profile(*db, profile)) throw std::runtime_error("plant");
    }

    e2e::ProcessResult run(std::vector<std::string> args, std::vector<std::string> env = {}) const {
        e2e::ProcessOptions o;
        o.args = {"--rcfile", rcfile(), "recover"};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.env = std::move(env);
        o.env.push_back("HOME=" + home_.string());
        o.env.push_back("OSTREL_LOG_STYLE=never");
        return e2e::run_process(OSTREL_BIN, o);
    }
    std::unique_ptr<e2e::Child> spawn(const std::vector<std::string>& args,
                                      std::vector<std::string> env = {}) const {
        std::vector<std::string> all{"--rcfile", rcfile(), "recover"};
        all.insert(all.end(), args.begin(), args.end());
        env.push_back("HOME=" + home_.string());
        env.push_back("OSTREL_LOG_STYLE=never");
        return std::make_unique<e2e::Child>(OSTREL_BIN, all, env);
    }

    Events protocol() const { return sim_->protocol(); }

  private:
    fs::path home_;
    std::unique_ptr<Bootloader> sim_;
};

BootloaderConfig atmel(uint16_t block_size = 256) {
    BootloaderConfig c;
    c.kind = BootloaderKind::Atmel;
    c.block_size = block_size;
    return c;
}

Bytes pattern(size_t n, unsigned seed = 1) {
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i * 37 + seed + i / 251);
    return out;
}

void shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

std::string error_report(std::string outer, std::vector<std::string> causes) {
    std::string out = "Error: " + outer + "\n\nCaused by:\n";
    for (size_t i = 0; i < causes.size(); ++i)
        out += causes.size() == 1 ? "    " + causes[i] + "\n" : fmt::format("    {}: {}\n", i, causes[i]);
    return out;
}

// The arguments with a wait for the reset of one second, and a GBL image of
// 300 bytes in place of "{fw}".
std::vector<std::string> waiting_a_second(const Recover& r, std::vector<std::string> args) {
    for (auto& arg : args)
        if (arg == "{fw}") arg = r.file("fw.gbl", pattern(300)).string();
    args.insert(args.end(), {"-w", "1"});
    return args;
}

// The last report on standard error (records may come first).
bool ends_with_report(const std::string& err, const std::string& report) { return err.ends_with(report); }

// A run that fails with its report, and the number of bytes that reached
// the module by then.
struct Refusal {
    const char* name;
    BootloaderConfig config;
    std::vector<std::string> args;  // given a wait of one second
    std::string report;
    size_t received;
};

// Each run ends with status 1, nothing on stdout and its report.
void expect_refusals(std::span<const Refusal> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recover r(c.config);
        const auto res = r.run(waiting_a_second(r, c.args));
        EXPECT_EQ(res.status, 1) << res.out;
        EXPECT_EQ(res.out, "");
        EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
        EXPECT_EQ(r.sim().received().size(), c.received);
    }
}

// RC4 over a bzip2 stream: a node-script image file as the compiler writes it.
Bytes vrx_of(const Recover& r, const Bytes& image) {
    const auto plain = r.file("image.bin", image);
    shell("bzip2 -c " + plain.string() + " > " + plain.string() + ".bz2");
    std::ifstream in(plain.string() + ".bz2", std::ios::binary);
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto key = ostrel::util::script_image_key();
    std::array<uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
    return data;
}

TEST(RecoverE2e, FirmwareForAnMgModuleGoesToItUnchanged) {
    for (const char* name : {"image.gbl", "image.hex"}) {
        SCOPED_TRACE(name);
        Recover r;
        const auto image = pattern(700);
        const auto fw = r.file(name, image);
        const auto res = r.run({"firmware", "mg", fw.string()});
        ASSERT_EQ(res.status, 0) << res.err;
        EXPECT_EQ(res.out, "");
        ASSERT_TRUE(r.sim().wait_for("CMD_BOOT"));
        EXPECT_EQ(r.sim().image(), image);
        EXPECT_TRUE(r.sim().errors().empty());
    }
}

TEST(RecoverE2e, AtmelFirmwareFromIntelHexAndTgx) {
    const auto image = pattern(1000, 5);
    for (const char* name : {"fw.hex", "fw.HEX", "fw.tgx"}) {
        SCOPED_TRACE(name);
        Recover r(atmel(128));
        const auto bin = r.file("fw.bin", image);
        const auto hex = r.path("fw.hex");
        shell(fmt::format("objcopy -I binary -O ihex {} {}", bin.string(), hex.string()));
        if (std::string(name) == "fw.tgx")
            shell(fmt::format("bzip2 -c {} > {}", hex.string(), r.path(name).string()));
        if (std::string(name) == "fw.HEX") fs::copy_file(hex, r.path(name));
        const auto res = r.run({"firmware", "KT276JA8", r.path(name).string()}, {"OSTREL_LOG=debug"});
        ASSERT_EQ(res.status, 0) << res.err;
        ASSERT_TRUE(r.sim().wait_for("E"));
        const auto flash = r.sim().flash();
        ASSERT_EQ(flash.size(), image.size());
        for (size_t i = 0; i < image.size(); ++i) EXPECT_EQ(flash.at(i), image[i]) << i;
        EXPECT_TRUE(r.sim().errors().empty());
        EXPECT_NE(res.err.find(
                      fmt::format("Recovering firmware \"{}\" via Atmel bootloader", r.path(name).string())),
                  std::string::npos);
        if (std::string(name) == "fw.tgx") {
            EXPECT_NE(res.err.find("Read "), std::string::npos);
        }
    }
}

TEST(RecoverE2e, ArgumentAndProfileFailuresComeBeforeThePort) {
    Recover r;
    const auto gbl = r.file("image.GBL", pattern(10)).string();
    const auto bare = r.file("image", pattern(10)).string();
    // Paths that name no regular file, and a file past the 16 MiB of HEX text
    // (sparse: nothing is written), are refused before the port opens.
    const auto zero = [&](const std::string& name) {
        fs::create_symlink("/dev/zero", r.path(name));
        return r.path(name).string();
    };
    const auto big_hex = r.file("big.hex", {}).string();
    fs::resize_file(big_hex, 16 * 1024 * 1024 + 1);
    struct Case {
        std::vector<std::string> args;
        std::string report;
    };
    const Case cases[] = {
        {{"firmware", "atmel", gbl},
         error_report("Unable to load firmware via bootloader",
                      {gbl + " is not a valid Atmel firmware file"})},
        {{"firmware", "atmel", bare},
         error_report("Unable to load firmware via bootloader",
                      {bare + " is not a valid Atmel firmware file"})},
        {{"firmware", "x", gbl},
         error_report("Unable to load firmware via bootloader", {"Couldn't understand module x"})},
        {{"enter", "mg", "--wait=-1"},
         error_report("Unable to enter bootloader", {"invalid digit found in string"})},
        {{"enter", "mg", "--wait="},
         error_report("Unable to enter bootloader", {"cannot parse integer from empty string"})},
        {{"erase-script", "mg", "-w", "10s"},
         error_report("Unable to erase script via bootloader", {"invalid digit found in string"})},
        {{"id", "mg", "-w", "65536"},
         error_report("Unable to read device ID via bootloader", {"number too large to fit in target type"})},
        {{"firmware", "mg", r.path("missing.gbl").string()},
         error_report("Unable to load firmware via bootloader", {"No such file or directory (os error 2)"})},
        {{"script", "atmel", r.path("missing.vrx").string()},
         error_report("Unable to load script via bootloader", {"io error", "No such file or directory"})},
        {{"firmware", "mg", zero("zero")},
         error_report("Unable to load firmware via bootloader", {r.path("zero").string() + " is not a regular file"})},
        {{"firmware", "atmel", zero("zero.tgx")},
         error_report("Unable to load firmware via bootloader",
                      {r.path("zero.tgx").string() + " is not a regular file"})},
        {{"firmware", "atmel", big_hex},
         error_report("Unable to load firmware via bootloader",
                      {big_hex + " is larger than 16777216 bytes, the most that its kind of file can use"})},
        {{"script", "atmel", zero("zero.vrx")},
         error_report("Unable to load script via bootloader",
                      {"io error", r.path("zero.vrx").string() + " is not a regular file"})},
        {{"--profile", "nope", "reset"},
         error_report("Unable to reset node", {"database error", "Query returned no rows"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto res = r.run(c.args);
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.signal, 0);
        EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
    }
    EXPECT_TRUE(r.sim().received().empty());
    EXPECT_TRUE(std::ranges::none_of(r.sim().events(), [](auto& e) { return e == "port opened"; }));

    // A TCP profile has no serial device: every subcommand says so.
    r.plant(ostrel::vorn_profile::Profile::new_tcp("default"));
    for (const auto& [args, outer] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"reset"}, "Unable to reset node"},
             {{"firmware", "x", gbl}, "Unable to load firmware via bootloader"},
             {{"unbrick", "mg"}, "Unable to erase script via bootloader"}}) {
        const auto res = r.run(args);
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(ends_with_report(res.err, error_report(outer, {"Profile default has no serial device"})))
            << res.err;
    }
}

TEST(RecoverE2e, AWaitForResetWithAPlusSignIsAccepted) {
    Recover r;
    const auto res = r.run({"enter", "mg", "-w", "+10"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(r.protocol(), (Events{"entry"}));
}

TEST(RecoverE2e, ScriptIntoAnAtmelModule) {
    Recover r(atmel(128));
    const auto image = pattern(300, 9);
    const auto vrx = r.file("script.vrx", vrx_of(r, image));
    const auto res = r.run({"script", "atmel", vrx.string()});
    ASSERT_EQ(res.status, 0) << res.err;
    ASSERT_TRUE(r.sim().wait_for("E"));
    EXPECT_EQ(r.protocol(), (Events{"entry", "s", "I", "b", "A 0x0780", "B 128", "A 0x07C0", "B 128",
                                    "A 0x0800", "B 44", "E"}));
    const auto flash = r.sim().flash();
    for (size_t i = 0; i < image.size(); ++i) EXPECT_EQ(flash.at(0x0F00 + i), image[i]);

    // An MG module takes no script, but the image is read first.
    Recover mg;
    const auto bad = mg.file("bad.vrx", pattern(40));
    auto fail = mg.run({"script", "mg", bad.string()});
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.err.find("Error: Unable to load script via bootloader\n\nCaused by:\n    0: io error"),
              std::string::npos)
        << fail.err;
    const auto good = mg.file("good.vrx", vrx_of(mg, image));
    fail = mg.run({"script", "mg", good.string()});
    EXPECT_TRUE(ends_with_report(
        fail.err, error_report("Unable to load script via bootloader",
                               {"The MG bootloader cannot load a script; only Atmel modules take one"})))
        << fail.err;
    EXPECT_TRUE(mg.sim().received().empty());
}

TEST(RecoverE2e, EraseScriptDefaultNvparamsAndUnbrick) {
    const auto marker = vorn2proto::atmel_bootloader::command_marker();
    struct Case {
        std::string subcommand;
        bool mg;
        Events events;
        std::vector<uint8_t> letters;  // Atmel: the command letters written
    };
    const Case cases[] = {
        {"erase-script", true, {"entry", "CMD_ERASE_SCRIPT", "CMD_BOOT"}, {}},
        {"default-nvparam", true, {"entry", "CMD_DEFAULT_NV_PARAMS", "CMD_BOOT"}, {}},
        {"unbrick",
         true,
         {"entry", "CMD_ERASE_SCRIPT", "CMD_BOOT", "entry", "CMD_DEFAULT_NV_PARAMS", "CMD_BOOT"},
         {}},
        {"erase-script", false, {"entry", "s", "I", "A 0x0178", "B 10", "E"}, {'S'}},
        {"default-nvparam", false, {"entry", "s", "I", "A 0x0178", "B 10", "E"}, {'N'}},
        {"unbrick",
         false,
         {"entry", "s", "I", "A 0x0178", "B 10", "E", "entry", "s", "I", "A 0x0178", "B 10", "E"},
         {'S', 'N'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subcommand + (c.mg ? " mg" : " atmel"));
        BootloaderConfig config = c.mg ? BootloaderConfig{} : atmel();
        config.returns_to_bootloader = true;  // unbrick enters twice
        config.request_interval = 60ms;
        Recover r(config);
        const auto res = r.run({c.subcommand, c.mg ? "mg" : "atmel"}, {"OSTREL_LOG=info"});
        ASSERT_EQ(res.status, 0) << res.err;
        ASSERT_TRUE(r.sim().wait_for(c.mg ? "CMD_BOOT" : "E"));
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(r.protocol(), c.events);
        EXPECT_TRUE(r.sim().errors().empty());
        if (!c.mg) {
            // The last block written is the last command.
            const auto flash = r.sim().flash();
            std::string block;
            for (uint64_t a = 0x02F0; a < 0x02FA; ++a) block += static_cast<char>(flash.at(a));
            EXPECT_EQ(block, std::string(marker) + static_cast<char>(c.letters.back()) + "\xFF");
        }
        const std::string info = c.subcommand == "default-nvparam"
                                     ? "Defaulting NVParams via {} bootloader"
                                     : "Erasing Vornscript script via {} bootloader";
        EXPECT_NE(res.err.find(fmt::format(fmt::runtime(info), c.mg ? "MG" : "Atmel")), std::string::npos)
            << res.err;
    }
}

TEST(RecoverE2e, AFailedEraseStopsUnbrick) {
    BootloaderConfig config;
    config.faults.replies["CMD_ERASE_SCRIPT"] = Reply::Wrong;
    Recover r(config);
    const auto res = r.run({"unbrick", "mg"});
    EXPECT_EQ(res.status, 1);
    EXPECT_TRUE(ends_with_report(res.err, error_report("Unable to erase script via bootloader",
                                                       {R"(Unexpected Reply, expected "OK", got "NO")"})))
        << res.err;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(r.protocol(), (Events{"entry", "CMD_ERASE_SCRIPT"}));
}

TEST(RecoverE2e, BootloaderFailuresCarryTheInnerContext) {
    struct Case {
        const char* name;
        BootloaderConfig config;
        std::vector<std::string> args;
        std::string outer;
        std::vector<std::string> causes;
    };
    BootloaderConfig xfer;
    xfer.faults.replies["CMD_SET_XFER_SIZE"] = Reply::Short;
    BootloaderConfig sig = atmel();
    sig.signature = {0x1E, 0x97, 0x04};
    BootloaderConfig sum = atmel();
    sum.faults.bad_sums = 5;
    Recover files;
    const auto gbl = files.file("x.gbl", pattern(200)).string();
    const auto bin = files.file("x.bin", pattern(200)).string();
    shell(fmt::format("objcopy -I binary -O ihex {} {}", bin, files.path("x.hex").string()));
    const auto hex = files.path("x.hex").string();
    std::vector<Case> cases;
    cases.push_back(
        {"mg transfer size",
         xfer,
         {"firmware", "mg", gbl},
         "Unable to load firmware via bootloader",
         {"Unable to load firmware via MG bootloader", R"(Unexpected Reply, expected "OK", got "O\\0")"}});
    cases.push_back(
        {"atmel signature",
         sig,
         {"firmware", "atmel", hex},
         "Unable to load firmware via bootloader",
         {"Unable to load firmware via Atmel bootloader", "Signature bytes do not match ATmega128RFA1"}});
    const auto right = vorn2proto::atmel_bootloader::block_sum(pattern(200));
    auto wrong = right;
    ++wrong[1];
    cases.push_back({"atmel sums",
                     sum,
                     {"firmware", "atmel", hex},
                     "Unable to load firmware via bootloader",
                     {"Unable to load firmware via Atmel bootloader",
                      fmt::format("Unexpected Reply, expected {}, got {}",
                                  vorn2proto::log::debug_quoted(vorn2proto::reset::escaped(right)),
                                  vorn2proto::log::debug_quoted(vorn2proto::reset::escaped(wrong)))}});
    cases.push_back({"atmel enter",
                     sig,
                     {"enter", "atmel"},
                     "Unable to enter bootloader",
                     {"Signature bytes do not match ATmega128RFA1"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recover r(c.config);
        const auto res = r.run(c.args);
        EXPECT_EQ(res.status, 1);
        EXPECT_TRUE(ends_with_report(res.err, error_report(c.outer, c.causes))) << res.err;
    }
}

TEST(RecoverE2e, ResetOnAPseudoTerminalReportsTheMissingDtrLine) {
    Recover r;
    const auto res = r.run({"reset"}, {"OSTREL_LOG=debug"});
    EXPECT_EQ(res.status, 1);
    EXPECT_TRUE(ends_with_report(
        res.err,
        error_report("Unable to reset node", {"SerialPort error", "Inappropriate ioctl for device"})))
        << res.err;
    EXPECT_NE(res.err.find(fmt::format("Resetting Some(\"{}\") via DTR", r.sim().pty_path())),
              std::string::npos);
    EXPECT_TRUE(r.sim().received().empty());
}

TEST(RecoverE2e, EnterLeavesTheModuleInItsBootloader) {
    for (const bool mg : {true, false}) {
        Recover r(mg ? BootloaderConfig{} : atmel());
        const auto res = r.run({"enter", mg ? "520" : "220"}, {"OSTREL_LOG=info"});
        ASSERT_EQ(res.status, 0) << res.err;
        EXPECT_EQ(r.protocol(), (mg ? Events{"entry"} : Events{"entry", "s", "I"}));
        EXPECT_NE(res.err.find(mg ? "Entering bootloader for MG..." : "Entering bootloader for Atmel..."),
                  std::string::npos);
    }
}

TEST(RecoverE2e, WaitEndsOnItsTimeOutOrCtrlC) {
    Recover r;
    auto res = r.run({"wait", "mg", "--timeout", "0"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(r.protocol(), (Events{"entry"}));

    Recover bad;
    res = bad.run({"wait", "mg", "--timeout", "x"});
    EXPECT_EQ(res.status, 1);
    EXPECT_TRUE(ends_with_report(
        res.err, error_report("Unable to wait in bootloader", {"invalid digit found in string"})));
    EXPECT_EQ(bad.protocol(), (Events{"entry"})) << "the module entered its bootloader first";

    Recover ctrl_c;
    auto child = ctrl_c.spawn({"wait", "mg"}, {"OSTREL_LOG=debug"});
    ASSERT_TRUE(ctrl_c.sim().wait_for("entry"));
    std::this_thread::sleep_for(1500ms);  // the entry pause, then the handler
    child->signal(SIGINT);
    res = child->finish(10s);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_NE(res.err.find("Got interrupt"), std::string::npos) << res.err;
}

TEST(RecoverE2e, IdOfAnMgModule) {
    Recover r;
    auto res = r.run({"id", "mg"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "{\"deviceId\":\"000b57fffe123456\"}\n");
    EXPECT_EQ(r.protocol(), (Events{"entry", "CMD_GET_UNIQUE_ID"}));

    // Already in its bootloader: no entry again.
    res = r.run({"id", "mg", "--skip-enter"});
    ASSERT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "{\"deviceId\":\"000b57fffe123456\"}\n");
    EXPECT_EQ(r.protocol(), (Events{"entry", "CMD_GET_UNIQUE_ID", "CMD_GET_UNIQUE_ID"}));

    res = r.run({"id", "atmel"});
    EXPECT_TRUE(ends_with_report(
        res.err, error_report("Unable to read device ID via bootloader",
                              {"The Atmel bootloader has no unique ID; only MG modules report one"})))
        << res.err;
}

TEST(RecoverE2e, AnIdCutShortIsAnErrorNotZeros) {
    BootloaderConfig config;
    config.faults.replies["CMD_GET_UNIQUE_ID"] = Reply::Short;
    Recover r(config);
    const auto res = r.run({"id", "mg"});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "");
    EXPECT_TRUE(ends_with_report(res.err, error_report("Unable to read device ID via bootloader",
                                                       {"Unable to read unique ID via MG bootloader",
                                                        "IO error", "Operation timed out"})))
        << res.err;
}

// The forms in which a record or a result could show the entry string.
std::vector<std::string> entry_forms() {
    const auto entry = vorn2proto::arm_bootloader::entry_access_string();
    const Bytes bytes(entry.begin(), entry.end());
    std::string upper_hex = vorn2proto::log::hex(bytes);
    std::ranges::transform(upper_hex, upper_hex.begin(), ::toupper);
    return {std::string(entry),
            vorn2proto::log::hex(bytes),
            upper_hex,
            vorn2proto::log::hex(std::span(bytes).subspan(2, 8)),
            fmt::format("{}", fmt::join(bytes, ", ")),
            fmt::format("{}", fmt::join(bytes, ",")),
            fmt::format("{}", fmt::join(std::span(bytes).first(4), ", ")),
            std::string(entry.substr(0, 10))};
}

TEST(RecoverE2e, TheEntryStringAppearsOnStandardErrorInNoForm) {
    Recover r;
    const auto fw = r.file("image.gbl", pattern(300));
    const auto res = r.run({"firmware", "mg", fw.string()}, {"OSTREL_LOG=trace"});
    ASSERT_EQ(res.status, 0) << res.err;
    ASSERT_NE(res.err.find("Writing: "), std::string::npos) << "trace records were written";
    for (const auto& form : entry_forms()) EXPECT_EQ(res.err.find(form), std::string::npos) << form;
}

// Bytes that wait in the input are no reply: a line that echoes gives back
// the entry (and every command after it), and requests that an adapter kept
// from before the open look like a module that asks. Neither yields an id or
// a success, and the entry shows nowhere, not even in the trace.
TEST(RecoverE2e, StaleInputIsNeverTakenForAReply) {
    BootloaderConfig echo;
    echo.faults.echo = true;
    BootloaderConfig stale;
    stale.asks_when_opened = false;  // its bootloader gave up long ago
    stale.faults.stale_requests = 64;
    struct Case {
        const char* name;
        BootloaderConfig config;
        std::vector<std::string> args;
        std::string report;
    };
    const std::string id_context = "Unable to read device ID via bootloader";
    const std::string id_inner = "Unable to read unique ID via MG bootloader";
    // A pseudo-terminal has no DTR line: a module that must be reset cannot be.
    const std::vector<std::string> no_reset = {"Reset error", "SerialPort error",
                                               "Inappropriate ioctl for device"};
    auto with = [](std::string first, std::vector<std::string> rest) {
        rest.insert(rest.begin(), std::move(first));
        return rest;
    };
    const Case cases[] = {
        {"echo id",
         echo,
         {"id", "mg"},
         error_report(
             id_context,
             {id_inner, "The reply is the command's own echo: the serial line echoes what is sent"})},
        {"echo erase-script",
         echo,
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader",
                      {R"(Unexpected Reply, expected "OK", got "CM")"})},
        {"stale id", stale, {"id", "mg"}, error_report(id_context, with(id_inner, no_reset))},
        {"stale id without entry",
         stale,
         {"id", "mg", "--skip-enter"},
         error_report(id_context, {id_inner, "IO error", "Operation timed out"})},
        {"stale enter", stale, {"enter", "mg"}, error_report("Unable to enter bootloader", no_reset)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recover r(c.config);
        const auto args = waiting_a_second(r, c.args);
        const auto res = r.run(args, {"OSTREL_LOG=trace"});
        EXPECT_EQ(res.status, 1) << res.out;
        EXPECT_EQ(res.out, "");
        EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
        ASSERT_NE(res.err.find("TRACE"), std::string::npos) << "trace records were written";
        for (const auto& form : entry_forms()) {
            EXPECT_EQ(res.err.find(form), std::string::npos) << form << " in\n" << res.err;
            EXPECT_EQ(res.out.find(form), std::string::npos) << form;
        }
    }
}

// A module that keeps asking for its bootloader sends request bytes where a
// reply is due: with --skip-enter it is not in its bootloader, and a module
// that does not take the entry string keeps asking after it. On a slow line
// the requests still on their way arrive after the entry's pause, and on a
// slow line that echoes, the entry comes back after it too. None of these
// bytes is taken for a reply, and the entry shows in no output or record.
TEST(RecoverE2e, RequestBytesAndSlowLinesAreNeverTakenForAReply) {
    const std::string id_context = "Unable to read device ID via bootloader";
    const std::string id_inner = "Unable to read unique ID via MG bootloader";
    const std::string still_asking =
        "The module still asks for its bootloader: it did not take the entry string";
    BootloaderConfig ignores;
    ignores.faults.ignores_entry = true;
    const auto slow = [](int ms, bool echo) {
        BootloaderConfig c;
        c.asks_before_open = true;
        c.faults.latency = std::chrono::milliseconds(ms);
        c.faults.echo = echo;
        return c;
    };
    struct Case {
        const char* name;
        BootloaderConfig config;
        std::vector<std::string> args;
        std::string out;  // empty: the command fails with `report`
        std::string report;
        Events protocol;
    };
    const std::string id = "{\"deviceId\":\"000b57fffe123456\"}\n";
    const std::string own_echo = "The reply is the command's own echo: the serial line echoes what is sent";
    BootloaderConfig late_echo = ignores;
    late_echo.request_interval = 250ms;
    late_echo.faults.echo = true;
    late_echo.faults.echo_delay = 150ms;
    const Case cases[] = {
        {"asking, id --skip-enter",
         BootloaderConfig{},
         {"id", "mg", "--skip-enter"},
         "",
         error_report(
             id_context,
             {id_inner,
              "The module is not in its bootloader (it still asks for it): run without --skip-enter"}),
         {}},
        {"entry not taken, id",
         ignores,
         {"id", "mg"},
         "",
         error_report(id_context, {id_inner, still_asking}),
         {"entry ignored"}},
        {"entry not taken, enter",
         ignores,
         {"enter", "mg"},
         "",
         error_report("Unable to enter bootloader", {still_asking}),
         {"entry ignored"}},
        {"entry not taken, erase-script",
         ignores,
         {"erase-script", "mg"},
         "",
         error_report("Unable to erase script via bootloader", {still_asking}),
         {"entry ignored"}},
        {"entry not taken, firmware",
         ignores,
         {"firmware", "mg", "{fw}"},
         "",
         error_report("Unable to load firmware via bootloader",
                      {"Unable to load firmware via MG bootloader", still_asking}),
         {"entry ignored"}},
        {"300 ms, id", slow(300, false), {"id", "mg"}, id, "", {"entry", "CMD_GET_UNIQUE_ID"}},
        {"300 ms, erase-script",
         slow(300, false),
         {"erase-script", "mg"},
         "",
         "",
         {"entry", "CMD_ERASE_SCRIPT", "CMD_BOOT"}},
        {"350 ms echoing, id",
         slow(350, true),
         {"id", "mg"},
         "",
         error_report(id_context, {id_inner, own_echo}),
         {"entry", "CMD_GET_UNIQUE_ID"}},
        {"700 ms echoing, id",
         slow(700, true),
         {"id", "mg"},
         "",
         error_report(id_context, {id_inner, own_echo}),
         {"entry", "CMD_GET_UNIQUE_ID"}},
        // Asking every 250 ms, it asks again in the quiet check after the
        // entry, behind the entry's late echo.
        {"entry not taken, asking every 250 ms on a line that echoes late, id",
         late_echo,
         {"id", "mg"},
         "",
         error_report(id_context, {id_inner, still_asking}),
         {"entry ignored"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recover r(c.config);
        const auto args = waiting_a_second(r, c.args);
        const auto res = r.run(args, {"OSTREL_LOG=trace"});
        ASSERT_NE(res.err.find("TRACE"), std::string::npos) << "trace records were written";
        if (c.report.empty()) {
            EXPECT_EQ(res.status, 0) << res.err;
            EXPECT_EQ(res.out, c.out);
        } else {
            EXPECT_EQ(res.status, 1) << res.out;
            EXPECT_EQ(res.out, "");
            EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
        }
        // What the module heard by the time the tool was done.
        std::this_thread::sleep_for(c.config.faults.latency + c.config.faults.echo_delay + 100ms);
        EXPECT_EQ(r.protocol(), c.protocol);
        for (const auto& form : entry_forms()) {
            EXPECT_EQ(res.err.find(form), std::string::npos) << form << " in\n" << res.err;
            EXPECT_EQ(res.out.find(form), std::string::npos) << form;
        }
    }
}

// A line that never goes quiet after the entry (or, with --skip-enter,
// before the command) is no bootloader: a module whose firmware runs after it
// asked (an Atmel module: one of its frame's bytes passing for a request)
// and keeps sending frames or noise is not in it, and one that does not take
// the entry keeps asking. Every command ends with status 1 and says which;
// nothing but the entry reaches the module.
TEST(RecoverE2e, ALineThatNeverGoesQuietIsNoBootloader) {
    BootloaderConfig atmel_frames;
    atmel_frames.kind = BootloaderKind::Atmel;
    atmel_frames.asks_when_opened = false;
    atmel_frames.faults.chatter = {0xF9, 0x00, 0x0A, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33,
                                   0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x01, 0x02};
    BootloaderConfig frames;
    frames.faults.firmware_when_answered = true;
    frames.faults.chatter = atmel_frames.faults.chatter;
    BootloaderConfig noise = frames;
    noise.faults.chatter_random = true;
    noise.faults.chatter_interval = 20ms;
    // Without the entry nothing answers the module: these run their
    // firmware from the start.
    BootloaderConfig frames_running = frames;
    frames_running.asks_when_opened = false;
    BootloaderConfig noise_running = noise;
    noise_running.asks_when_opened = false;
    BootloaderConfig atmel_asking = atmel();
    atmel_asking.faults.ignores_entry = true;
    const std::string mg_sending =
        "The module is not in its bootloader: it kept sending after the entry string";
    const std::string id_context = "Unable to read device ID via bootloader";
    const std::string id_inner = "Unable to read unique ID via MG bootloader";
    const std::string skipped =
        "The module is not in its bootloader (it keeps sending): run without --skip-enter";
    const Refusal cases[] = {
        {"frames, id --skip-enter",
         frames_running,
         {"id", "mg", "--skip-enter"},
         error_report(id_context, {id_inner, skipped}),
         0},
        {"noise, id --skip-enter",
         noise_running,
         {"id", "mg", "--skip-enter"},
         error_report(id_context, {id_inner, skipped}),
         0},
        {"frames, id", frames, {"id", "mg"}, error_report(id_context, {id_inner, mg_sending}), 24},
        {"noise, id", noise, {"id", "mg"}, error_report(id_context, {id_inner, mg_sending}), 24},
        {"frames, enter",
         frames,
         {"enter", "mg"},
         error_report("Unable to enter bootloader", {mg_sending}),
         24},
        {"frames, wait",
         frames,
         {"wait", "mg", "--timeout", "0"},
         error_report("Unable to wait in bootloader", {mg_sending}),
         24},
        {"frames, erase-script",
         frames,
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader", {mg_sending}),
         24},
        {"atmel frames, enter",
         atmel_frames,
         {"enter", "atmel"},
         error_report("Unable to enter bootloader",
                      {"The module is not in its bootloader: it kept sending after the entry byte"}),
         1},
        {"atmel asking, enter",
         atmel_asking,
         {"enter", "atmel"},
         error_report("Unable to enter bootloader",
                      {"The module still asks for its bootloader: it did not take the entry byte"}),
         1},
    };
    expect_refusals(cases);
}

// A module whose firmware runs sends a frame now and then, with quiet pauses
// between and the request byte somewhere inside: its reset line is not
// wired, or it asked on its own before its firmware started. It is not in
// its bootloader, and no command says otherwise: a request byte amid a frame
// is none (a pseudo-terminal cannot be reset, so those commands end at the
// reset); a frame after the entry refuses it; and a frame that comes only
// after the command is sent runs on past the reply's length, or is not the
// answer. Nothing reaches stdout; the module hears no entry unless it asked
// alone, and no command unless it was silent after the entry.
TEST(RecoverE2e, ARunningFirmwareIsNeverTakenForTheBootloader) {
    const Bytes frame = {0x7E, 0x1B, 0x2C, 0x10, 0xAA, 0x22, 0x33, 0x44, 0x55,
                         0xF9, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    BootloaderConfig running;
    running.asks_when_opened = false;
    running.faults.chatter = frame;
    running.faults.chatter_interval = 300ms;
    BootloaderConfig leading = running;
    std::rotate(leading.faults.chatter.begin(), leading.faults.chatter.begin() + 9,
                leading.faults.chatter.end());
    // Asked until the entry came, then a frame of an id's length every
    // 150 ms: frames come in the entry's pause.
    BootloaderConfig chatty;
    chatty.faults.firmware_when_answered = true;
    chatty.faults.chatter = {0x7E, 0x1B, 0x2C, 0xF9, 0xAA, 0x22, 0x33, 0x44, 0x55, 0xCC};
    chatty.faults.chatter_interval = 150ms;
    // Asked until the entry came, then silent for a second: the first frame
    // comes when the command has been sent.
    BootloaderConfig silent = running;
    silent.asks_when_opened = true;
    silent.faults.firmware_when_answered = true;
    silent.faults.chatter_interval = 1000ms;
    const std::string id_context = "Unable to read device ID via bootloader";
    const std::string id_inner = "Unable to read unique ID via MG bootloader";
    const std::string sending = "The module is not in its bootloader: it kept sending after the entry string";
    const std::string runs_on =
        "The module is not in its bootloader: the line kept sending past the end of the reply";
    const std::string wrong_answer = R"(Unexpected Reply, expected "OK", got "~\\x1B")";
    const std::vector<std::string> no_reset = {"Reset error", "SerialPort error",
                                               "Inappropriate ioctl for device"};
    const auto with = [](std::string first, std::vector<std::string> rest) {
        rest.insert(rest.begin(), std::move(first));
        return rest;
    };
    const Refusal cases[] = {
        {"frames, id --skip-enter",
         running,
         {"id", "mg", "--skip-enter"},
         error_report(
             id_context,
             {id_inner, "The module is not in its bootloader (it keeps sending): run without --skip-enter"}),
         0},
        {"asked, then frames, id", chatty, {"id", "mg"}, error_report(id_context, {id_inner, sending}), 24},
        {"asked, then frames, enter",
         chatty,
         {"enter", "mg"},
         error_report("Unable to enter bootloader", {sending}),
         24},
        {"asked, then frames, wait",
         chatty,
         {"wait", "mg", "--timeout", "1"},
         error_report("Unable to wait in bootloader", {sending}),
         24},
        {"asked, then frames, erase-script",
         chatty,
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader", {sending}),
         24},
        {"asked, then frames, firmware",
         chatty,
         {"firmware", "mg", "{fw}"},
         error_report("Unable to load firmware via bootloader",
                      {"Unable to load firmware via MG bootloader", sending}),
         24},
        {"silent, then frames, id",
         silent,
         {"id", "mg"},
         error_report(id_context, {id_inner, runs_on}),
         24 + 19},
        {"silent, then frames, erase-script",
         silent,
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader", {wrong_answer}),
         24 + 17},
        {"silent, then frames, firmware",
         silent,
         {"firmware", "mg", "{fw}"},
         error_report("Unable to load firmware via bootloader",
                      {"Unable to load firmware via MG bootloader", wrong_answer}),
         24 + 22},
        {"frames led by 0xF9, id",
         leading,
         {"id", "mg"},
         error_report(id_context, with(id_inner, no_reset)),
         0},
        {"frames led by 0xF9, enter",
         leading,
         {"enter", "mg"},
         error_report("Unable to enter bootloader", no_reset),
         0},
        {"frames led by 0xF9, wait",
         leading,
         {"wait", "mg", "--timeout", "0"},
         error_report("Unable to wait in bootloader", no_reset),
         0},
    };
    expect_refusals(cases);
}

// A module may ask many times within the time that marks a request byte as
// standing apart from a frame (a bootloader sends its request and nothing
// else); on a pseudo-terminal, which cannot be reset, it is entered at once.
TEST(RecoverE2e, AnMgModuleThatAsksQuicklyIsEntered) {
    for (const auto every : {5ms, 10ms, 20ms}) {
        SCOPED_TRACE(every.count());
        BootloaderConfig config;
        config.request_interval = every;
        Recover for_id(config), for_erase(config);
        const auto id = for_id.run({"id", "mg"});
        ASSERT_EQ(id.status, 0) << id.err;
        EXPECT_EQ(id.out, "{\"deviceId\":\"000b57fffe123456\"}\n");
        const auto erase = for_erase.run({"erase-script", "mg"});
        ASSERT_EQ(erase.status, 0) << erase.err;
        ASSERT_TRUE(for_erase.sim().wait_for("CMD_BOOT"));
        EXPECT_EQ(for_erase.protocol(), (Events{"entry", "CMD_ERASE_SCRIPT", "CMD_BOOT"}));
    }
}

// A module in its bootloader that answers a command wrongly gets the wrong
// answer's own report, whatever follows it, letters of the entry string
// included; and once it has answered, request bytes in place of an answer
// are a wrong answer too.
TEST(RecoverE2e, AWrongAnswerOfAnMgModuleIsNamed) {
    const std::string entry(vorn2proto::arm_bootloader::entry_access_string());
    const auto load_report = [](const std::string& got) {
        return error_report("Unable to load firmware via bootloader",
                            {"Unable to load firmware via MG bootloader",
                             fmt::format(R"(Unexpected Reply, expected "\\x06", got "{}")", got)});
    };
    struct Case {
        const char* command;
        std::string answer;
        std::vector<std::string> args;
        std::string report;
        std::string last_event = command;  // what the module heard last
    };
    const Case cases[] = {
        {"CMD_UPLOAD_GBL",
         "OK",
         {"firmware", "mg", "{fw}"},
         error_report(
             "Unable to load firmware via bootloader",
             {"Unable to load firmware via MG bootloader", R"(Unexpected Reply, expected "C", got "O")"})},
        {"CMD_ERASE_SCRIPT",
         "NOK\n",
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader",
                      {R"(Unexpected Reply, expected "OK", got "NO")"})},
        {"CMD_DEFAULT_NV_PARAMS",
         "ERROR\r\n",
         {"default-nvparam", "mg"},
         error_report("Unable to default nvparams via bootloader",
                      {R"(Unexpected Reply, expected "OK", got "ER")"})},
        {"CMD_ERASE_SCRIPT",
         "NO " + entry.substr(4, 12) + "\r\n",
         {"erase-script", "mg"},
         error_report("Unable to erase script via bootloader",
                      {R"(Unexpected Reply, expected "OK", got "NO")"})},
        {"CMD_DEFAULT_NV_PARAMS",
         "ER: " + entry + "\r\n",
         {"default-nvparam", "mg"},
         error_report("Unable to default nvparams via bootloader",
                      {R"(Unexpected Reply, expected "OK", got "ER")"})},
        {"block", "\xF9", {"firmware", "mg", "{fw}"}, load_report(R"(\\xF9)"), "block 1"},
        {"EOT", "\xF9\x15", {"firmware", "mg", "{fw}"}, load_report(R"(\\xF9)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        BootloaderConfig config;
        config.faults.answers[c.command] = Bytes(c.answer.begin(), c.answer.end());
        Recover r(config);
        const auto res = r.run(waiting_a_second(r, c.args));
        EXPECT_EQ(res.status, 1);
        EXPECT_EQ(res.out, "");
        EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
        EXPECT_EQ(r.protocol().back(), c.last_event) << "nothing after the wrong answer";
        for (const auto& form : entry_forms()) EXPECT_EQ(res.err.find(form), std::string::npos) << form;
    }
}

// A module that does not take this build's entry string keeps asking after
// it, however seldom, up to every 500 ms; one that takes it stops, at any of
// these rates. `enter` and `wait` read no reply: the quiet after the entry
// alone tells them apart. Every module asks again within the tool's first
// read after the open, so the request that the open's discard may drop is
// never its only one there.
TEST(RecoverE2e, AnMgModuleThatKeepsAskingAfterTheEntryDidNotTakeIt) {
    const std::string still_asking =
        "The module still asks for its bootloader: it did not take the entry string";
    for (const auto every : {200ms, 300ms, 500ms}) {
        for (const bool takes : {false, true}) {
            for (const auto& args : {std::vector<std::string>{"enter", "mg"},
                                     std::vector<std::string>{"wait", "mg", "--timeout", "0"}}) {
                SCOPED_TRACE(fmt::format("every {} ms, {}, {}", every.count(),
                                         takes ? "takes it" : "not taken", args[0]));
                BootloaderConfig config;
                config.request_interval = every;
                config.faults.ignores_entry = !takes;
                Recover r(config);
                const auto res = r.run(waiting_a_second(r, args));
                EXPECT_EQ(res.out, "");
                if (takes) {
                    EXPECT_EQ(res.status, 0) << res.err;
                    EXPECT_TRUE(r.sim().wait_for("entry"));
                } else {
                    EXPECT_EQ(res.status, 1);
                    const auto context =
                        args[0] == "enter" ? "Unable to enter bootloader" : "Unable to wait in bootloader";
                    EXPECT_TRUE(ends_with_report(res.err, error_report(context, {still_asking}))) << res.err;
                }
            }
        }
    }
}

// On a line that delays every byte each way, the requests that crossed the
// entry arrive as late as the line is slow, after a gap as long as the
// module's interval: a module that took the entry is entered all the same,
// with or without the line's echo (which then comes back before the id), and
// one that does not take it keeps asking and is told so.
TEST(RecoverE2e, OnASlowLineOnlyRequestsThatKeepComingAreAModuleStillAsking) {
    const std::string id_context = "Unable to read device ID via bootloader";
    const std::string id_inner = "Unable to read unique ID via MG bootloader";
    const std::string still_asking =
        "The module still asks for its bootloader: it did not take the entry string";
    const std::string own_echo = "The reply is the command's own echo: the serial line echoes what is sent";
    struct Case {
        int delay;
        int every;
        bool takes;
        bool echo;
        std::vector<std::string> args;
        std::string out;  // empty: the command fails with `report`, or succeeds without output
        std::string report;
    };
    const std::string id = "{\"deviceId\":\"000b57fffe123456\"}\n";
    const Case cases[] = {
        {150, 250, true, false, {"enter", "mg"}, "", ""},
        {300, 150, true, false, {"id", "mg"}, id, ""},
        {300, 400, true, true, {"enter", "mg"}, "", ""},
        {150, 250, true, true, {"id", "mg"}, "", error_report(id_context, {id_inner, own_echo})},
        {300,
         500,
         false,
         false,
         {"enter", "mg"},
         "",
         error_report("Unable to enter bootloader", {still_asking})},
        {150, 200, false, true, {"id", "mg"}, "", error_report(id_context, {id_inner, still_asking})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} ms, every {} ms, {}, {}, {}", c.delay, c.every,
                                 c.takes ? "takes it" : "not taken", c.echo ? "echoing" : "no echo",
                                 c.args[0]));
        BootloaderConfig config;
        config.asks_before_open = true;
        config.request_interval = std::chrono::milliseconds(c.every);
        config.faults.latency = std::chrono::milliseconds(c.delay);
        config.faults.echo = c.echo;
        config.faults.ignores_entry = !c.takes;
        Recover r(config);
        const auto res = r.run(waiting_a_second(r, c.args));
        EXPECT_EQ(res.out, c.out);
        if (c.report.empty()) {
            EXPECT_EQ(res.status, 0) << res.err;
        } else {
            EXPECT_EQ(res.status, 1);
            EXPECT_TRUE(ends_with_report(res.err, c.report)) << res.err;
        }
        EXPECT_TRUE(r.sim().wait_for(c.takes ? "entry" : "entry ignored"));
    }
}

// The Atmel commands that speak to a module, and what it hears from each;
// "{hex}" stands for a file of 300 bytes in Intel HEX.
struct AtmelCommand {
    std::vector<std::string> args;
    Events protocol;
};
const AtmelCommand ATMEL_ENTER = {{"enter", "atmel"}, {"entry", "s", "I"}};
const AtmelCommand ATMEL_FIRMWARE = {{"firmware", "atmel", "{hex}"},
                                     {"entry", "s", "I", "b", "A 0x0000", "B 256", "A 0x0080", "B 44", "E"}};
const AtmelCommand ATMEL_ERASE_SCRIPT = {{"erase-script", "atmel"},
                                         {"entry", "s", "I", "A 0x0178", "B 10", "E"}};

// Runs the command against a module of that kind: it succeeds, and the
// module hears exactly what it should and sees no fault. The module's events.
Events expect_atmel_command_passes(const BootloaderConfig& config, const AtmelCommand& c) {
    Recover r(config);
    auto args = c.args;
    if (args.back() == "{hex}") {
        const auto bin = r.file("x.bin", pattern(300));
        args.back() = r.path("x.hex").string();
        shell(fmt::format("objcopy -I binary -O ihex {} {}", bin.string(), args.back()));
    }
    const auto res = r.run(args);
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_TRUE(r.sim().wait_for(c.protocol.back()));
    EXPECT_EQ(r.protocol(), c.protocol);
    EXPECT_TRUE(r.sim().errors().empty());
    return r.sim().events();
}

// An Atmel bootloader's replies may come in pieces: byte by byte, as a UART
// sends them, or only the block sums in two. Each is read whole.
TEST(RecoverE2e, AtmelRepliesThatComeInPiecesAreReadWhole) {
    struct Case {
        const AtmelCommand& command;
        std::vector<std::string> paced;  // none: every reply
    };
    const Case cases[] = {
        {ATMEL_ENTER, {}}, {ATMEL_FIRMWARE, {}}, {ATMEL_ERASE_SCRIPT, {}}, {ATMEL_FIRMWARE, {"B"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}, {}", c.command.args[0], c.paced.empty() ? "every reply" : "the sums"));
        BootloaderConfig config = atmel();
        config.faults.reply_byte_gap = 2ms;
        config.faults.paced_replies = c.paced;
        expect_atmel_command_passes(config, c.command);
    }
}

// An Atmel module asks until the entry byte reaches it; on a slow line the
// requests sent meanwhile arrive after the entry. They are not read as the
// signature: a module that took the entry enters, loads and erases its
// script as on a quick line. The line's delay is kept short: every reply
// crosses it twice within the 100 ms that a query may take, and on a loaded
// machine the pseudo-terminal's own delivery, which runs in a kernel worker
// of ordinary priority, takes its share of them too.
TEST(RecoverE2e, AtmelRequestsThatCrossTheEntryAreNoSignature) {
    for (const auto& command : {ATMEL_ENTER, ATMEL_FIRMWARE, ATMEL_ERASE_SCRIPT}) {
        SCOPED_TRACE(command.args[0]);
        BootloaderConfig config = atmel();
        config.request_interval = 5ms;
        config.faults.latency = 10ms;
        const auto events = expect_atmel_command_passes(config, command);
        const auto entry = std::ranges::find(events, "entry");
        EXPECT_GE(std::count(events.begin(), entry, "request"), 2) << "a request crossed the entry";
    }
}

}  // namespace
