// The bootloader commands (`recover …`) through the built binary against the
// simulated MG and Atmel bootloaders showing a fault: a module that never
// asks for its bootloader, one that answers nothing, one that answers
// wrongly, one whose side of the pseudo-terminal hangs up instead of
// answering. Each case must end within the bound its own waits give (plus a
// margin), with status 1 and a clear error, or with its usual success where
// the fault does not touch it; a command that spins while it waits is caught
// by its CPU time. `recover wait` waits by design: it is given a time-out
// shorter than its bound, and its CPU time must show that it slept.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/run_bounds.h"
#include "ostrel/vorn_profile.h"
#include "sim/bootloader.h"

namespace {

namespace fs = std::filesystem;
using vornsim::BootloaderConfig;
using vornsim::BootloaderKind;
using vornsim::Reply;

// The waits the bounds are made of, in seconds.
constexpr int WAIT = 1;              // the -w every case gives: how long a module may take to ask
constexpr double MG_REPLY = 5.0;     // an MG command's answer
constexpr double ATMEL_REPLY = 1.0;  // an Atmel query's (0.1 s) or block load's (1 s) answer
constexpr double MARGIN = 1.0;       // opening the port, the exchange itself, a loaded machine

using run_bounds::SLOW_BUILD;

const std::vector<std::string> MG_COMMANDS = {
    "CMD_SET_XFER_SIZE",     "CMD_UPLOAD_GBL",   "block", "EOT", "CMD_BOOT", "CMD_ERASE_SCRIPT",
    "CMD_DEFAULT_NV_PARAMS", "CMD_GET_UNIQUE_ID"};
const std::vector<std::string> ATMEL_COMMANDS = {"s", "I", "b", "A", "B", "E"};

struct Fault {
    const char* name;
    std::function<void(BootloaderConfig&)> apply;
    bool after_entry;  // it shows only once the module is in its bootloader
};

void every_reply(BootloaderConfig& c, Reply reply) {
    for (const auto& command : c.kind == BootloaderKind::MG ? MG_COMMANDS : ATMEL_COMMANDS)
        c.faults.replies[command] = reply;
}

const std::vector<Fault> FAULTS = {
    {"never_asks", [](BootloaderConfig& c) { c.faults.no_request = true; }, false},
    {"silent", [](BootloaderConfig& c) { every_reply(c, Reply::Silent); }, true},
    {"wrong_reply", [](BootloaderConfig& c) { every_reply(c, Reply::Wrong); }, true},
    {"hangs_up", [](BootloaderConfig& c) { every_reply(c, Reply::HangUp); }, true},
};

struct Command {
    const char* name;
    BootloaderKind kind;
    std::vector<std::string> args;  // after "recover"; {dir} is the case's directory
    const char* context;            // the sentence its failures stand under
    bool talks_after_entry = true;  // `enter mg` leaves the module in its bootloader and says nothing more
    // A wrong reply it cannot tell from a right one (a unique ID reversed is an ID).
    bool checks_reply = true;
};

// clang-format off
const std::vector<Command> COMMANDS = {
    {"firmware_mg", BootloaderKind::MG, {"firmware", "mg", "{dir}/fw.gbl"}, "Unable to load firmware via bootloader"},
    {"firmware_atmel", BootloaderKind::Atmel, {"firmware", "atmel", "{dir}/fw.hex"}, "Unable to load firmware via bootloader"},
    {"erase_script_mg", BootloaderKind::MG, {"erase-script", "mg"}, "Unable to erase script via bootloader"},
    {"erase_script_atmel", BootloaderKind::Atmel, {"erase-script", "atmel"}, "Unable to erase script via bootloader"},
    {"default_nvparam_mg", BootloaderKind::MG, {"default-nvparam", "mg"}, "Unable to default nvparams via bootloader"},
    {"default_nvparam_atmel", BootloaderKind::Atmel, {"default-nvparam", "atmel"}, "Unable to default nvparams via bootloader"},
    {"id_mg", BootloaderKind::MG, {"id", "mg"}, "Unable to read device ID via bootloader", true, false},
    {"enter_mg", BootloaderKind::MG, {"enter", "mg"}, "Unable to enter bootloader", false},
    // Entering an Atmel bootloader reads the module's signature.
    {"enter_atmel", BootloaderKind::Atmel, {"enter", "atmel"}, "Unable to enter bootloader"},
    {"wait_mg", BootloaderKind::MG, {"wait", "mg", "--timeout", "3"}, "Unable to wait in bootloader", false},
    {"wait_atmel", BootloaderKind::Atmel, {"wait", "atmel", "--timeout", "3"}, "Unable to wait in bootloader"},
};
// clang-format on

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An Intel HEX file of 16 bytes at address 0.
std::string intel_hex() {
    std::string line = ":10000000";
    unsigned sum = 0x10;
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned byte = (i * 37 + 5) & 0xFF;
        sum += byte;
        line += fmt::format("{:02X}", byte);
    }
    return line + fmt::format("{:02X}\n:00000001FF\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

class RecoverFaults : public ::testing::TestWithParam<std::tuple<Command, Fault>> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ostrel-recover-faults-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    struct Run {
        e2e::ProcessResult result;
        double wall;
        double cpu;
    };
    Run run(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
        e2e::ProcessOptions o;
        o.args = {"--rcfile", (dir_ / "ostrel.db").string()};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.env = {"HOME=" + dir_.string(), "OSTREL_LOG_STYLE=never"};
        o.timeout = timeout;
        auto [r, cost] = run_bounds::measured([&] { return e2e::run_process(OSTREL_BIN, o); });
        return {std::move(r), cost.wall, cost.cpu};
    }

    fs::path dir_;
};

TEST_P(RecoverFaults, EndsOnTimeWithAClearErrorAndNoBusyLoop) {
    using namespace std::chrono_literals;
    const auto& [command, fault] = GetParam();
    BootloaderConfig config;
    config.kind = command.kind;
    config.block_size = 128;
    fault.apply(config);
    auto sim = vornsim::Bootloader::start(config);
    ASSERT_TRUE(sim) << sim.error();
    {
        auto profile = ostrel::vorn_profile::Profile::new_serial("default");
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = (*sim)->pty_path();
        auto db = ostrel::vorn_profile::open_db((dir_ / "ostrel.db").string());
        ASSERT_TRUE(db && ostrel::vorn_profile::upsert_profile(*db, profile));
    }
    std::string gbl(600, '\0');
    for (std::size_t i = 0; i < gbl.size(); ++i) gbl[i] = char(i * 37 + 3);
    write_file(dir_ / "fw.gbl", gbl);
    write_file(dir_ / "fw.hex", intel_hex());

    // Starting the binary costs what it costs on this machine and build.
    const auto start_up = run({"config", "show", "profile", "default"}, 60s);
    ASSERT_EQ(start_up.result.status, 0) << start_up.result.err;

    std::vector<std::string> args = {"recover"};
    for (const auto& arg : command.args)
        args.push_back(arg.starts_with("{dir}") ? dir_.string() + arg.substr(5) : arg);
    args.insert(args.end(), {"-w", std::to_string(WAIT)});
    const double reply = command.kind == BootloaderKind::MG ? MG_REPLY : ATMEL_REPLY;
    const double bound = (WAIT + reply + MARGIN) * SLOW_BUILD + start_up.wall;
    const auto r = run(args, std::chrono::milliseconds(static_cast<long>((bound + 10) * 1000)));

    ASSERT_FALSE(r.result.timed_out) << r.result.err;
    ASSERT_EQ(r.result.signal, 0) << r.result.err;
    EXPECT_LE(r.wall, bound) << r.result.err;
    EXPECT_LE(r.cpu, run_bounds::cpu_bound(start_up.cpu, r.wall)) << "wall " << r.wall << " s\n"
                                                                  << r.result.err;

    if ((fault.after_entry && !command.talks_after_entry) ||
        (!command.checks_reply && std::string(fault.name) == "wrong_reply")) {
        EXPECT_EQ(r.result.status, 0) << r.result.err;
        return;
    }
    EXPECT_EQ(r.result.status, 1) << r.result.out;
    EXPECT_EQ(r.result.out, "");
    // An error record may come first.
    EXPECT_NE(r.result.err.find("Error: " + std::string(command.context)), std::string::npos) << r.result.err;
    EXPECT_NE(r.result.err.find("Caused by:"), std::string::npos) << r.result.err;
}

INSTANTIATE_TEST_SUITE_P(CommandsByFaults, RecoverFaults,
                         ::testing::Combine(::testing::ValuesIn(COMMANDS), ::testing::ValuesIn(FAULTS)),
                         [](const ::testing::TestParamInfo<RecoverFaults::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "__" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
