// What the built binary opens while it runs, traced with strace: no command
// reads a crypto library's configuration file, even when OPENSSL_CONF names
// one, and the statically linked build loads no shared library but libc and
// libm (libusb is loaded only for the USB reset, which no command here does).
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/process.h"
#include "ostrel/vorn_profile.h"
#include "sim/bootloader.h"

namespace {

namespace fs = std::filesystem;

const vornsim::Key KEY{0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                       0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::string find_in_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

// Every path the traced process tree tried to open, whether it succeeded or not.
std::vector<std::string> opened_paths(const fs::path& trace) {
    std::ifstream in(trace);
    std::vector<std::string> paths;
    std::string path;
    for (std::string line; std::getline(in, line);)
        if (RE2::PartialMatch(line, R"re(\bopen(?:at)?\((?:AT_FDCWD|\d+), "([^"]*)")re", &path))
            paths.push_back(path);
    return paths;
}

// Only a binary with its libraries linked in can be held to the short list;
// the shared builds (the sanitizer builds among them) load their libraries.
constexpr bool STATIC_LIBS = OSTREL_STATIC_LIBS;

bool is_crypto_config(const std::string& path) {
    return path.find("openssl") != std::string::npos || path.find("/ssl/") != std::string::npos ||
           path.ends_with(".cnf") || path.find("ossl-modules") != std::string::npos;
}

// A shared object other than those the statically linked binary may load.
bool is_foreign_library(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    if (!RE2::FullMatch(name, R"(.+\.so(\.\d+)*)")) return false;
    for (const char* allowed : {"libc.so", "libm.so"})
        if (name.starts_with(allowed)) return false;
    return true;
}

class LoadedFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        strace_ = find_in_path("strace");
        if (strace_.empty()) GTEST_SKIP() << "strace is not installed";
        std::string pattern = (fs::temp_directory_path() / "ostrel-loaded-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // A configuration that would load a module of its own if it were read.
        conf_ = dir_ / "crypto.cnf";
        std::ofstream(conf_) << "openssl_conf = init\n[init]\nproviders = prov\n[prov]\nown = own_sect\n"
                                "[own_sect]\nmodule = "
                             << (dir_ / "own-provider.so").string() << "\nactivate = 1\n";
        const auto probe = e2e::run_process(strace_, {.args = {"-f", "-o", "/dev/null", "/bin/true"}});
        if (probe.status != 0) GTEST_SKIP() << "strace cannot trace here: " << probe.err;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Runs ostrel under strace with the given HOME; returns the run and the paths it opened.
    std::pair<e2e::ProcessResult, std::vector<std::string>> traced(const fs::path& home,
                                                                   std::vector<std::string> args) {
        const fs::path trace = dir_ / "trace";
        e2e::ProcessOptions options;
        options.args = {"-f", "-qq", "-e", "trace=openat,open", "-o", trace.string(), OSTREL_BIN};
        options.args.insert(options.args.end(), args.begin(), args.end());
        // The leak checker of the sanitizer builds cannot run under a tracer.
        options.env = {"HOME=" + home.string(), "OSTREL_LOG_STYLE=never", "OPENSSL_CONF=" + conf_.string(),
                       "OPENSSL_MODULES=" + dir_.string(), "ASAN_OPTIONS=detect_leaks=0"};
        auto run = e2e::run_process(strace_, options);
        return {std::move(run), opened_paths(trace)};
    }

    void expect_clean(const std::vector<std::string>& paths) {
        EXPECT_FALSE(paths.empty()) << "the trace recorded nothing";
        for (const auto& path : paths) {
            EXPECT_FALSE(is_crypto_config(path)) << path;
            EXPECT_NE(path, conf_.string());
            if (STATIC_LIBS) {
                EXPECT_FALSE(is_foreign_library(path)) << path;
            }
        }
    }

    std::string strace_;
    fs::path dir_;
    fs::path conf_;
};

TEST_F(LoadedFiles, CommandsWithoutALinkOpenNoCryptoConfigOrLibrary) {
    const std::string rcfile = (dir_ / "ostrel.db").string();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"xyzzy"}, {"--rcfile", rcfile, "config", "show", "profile", "default"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const auto [run, paths] = traced(dir_, args);
        EXPECT_EQ(run.status, 0) << run.err;
        expect_clean(paths);
    }
}

TEST_F(LoadedFiles, EncryptedPingOverSerialAndProxyOpensNoCryptoConfigOrLibrary) {
    for (const auto transport : {vornsim::Transport::Pty, vornsim::Transport::Tcp}) {
        SCOPED_TRACE(transport == vornsim::Transport::Pty ? "serial" : "proxy");
        e2e::HarnessOptions options;
        options.sim.transport = transport;
        options.sim.key = KEY;
        e2e::SimHarness h(options);
        const auto [run, paths] = traced(h.home(), {"--rcfile", h.rcfile(), "node", "bridge", "ping"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(run.out.empty());
        expect_clean(paths);
    }
}

// An image file whose size changes while it is read is no image: here every
// read of it gives nothing, as a file truncated by another process right
// after the tool looked at its size. Each command that reads an image
// refuses it, naming the path, before it opens a port or a connection.
TEST_F(LoadedFiles, AnImageFileThatChangesWhileItIsReadIsRefusedBeforeAnyPort) {
    e2e::SimHarness mesh;
    auto boot = vornsim::Bootloader::start({});
    ASSERT_TRUE(boot) << boot.error();
    {
        auto profile = ostrel::vorn_profile::Profile::new_serial("boot");
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = (*boot)->pty_path();
        auto db = ostrel::vorn_profile::open_db(mesh.rcfile());
        ASSERT_TRUE(db && ostrel::vorn_profile::upsert_profile(*db, profile));
    }
    const auto file = [&](const char* name) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << std::string(70000, 'x');
        return path.string();
    };
    const auto gbl = file("fw.gbl"), hex = file("fw.hex"), tgx = file("fw.tgx"), vrx = file("script.vrx");
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {gbl, {"node", "bridge", "firmware", "upload", gbl}},
        {hex, {"node", "bridge", "firmware", "unicast-upload", hex}},
        {tgx, {"node", "bridge", "firmware", "upload", tgx}},
        {vrx, {"node", "bridge", "script", "upload", vrx}},
        {gbl, {"--profile", "boot", "recover", "firmware", "mg", gbl}},
        {hex, {"--profile", "boot", "recover", "firmware", "atmel", hex}},
        {vrx, {"--profile", "boot", "recover", "script", "atmel", vrx}},
    };
    for (const auto& [path, args] : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        e2e::ProcessOptions options;
        options.args = {"-f",       "-qq",      "-o",         "/dev/null", "-P",
                        path,       "-e",       "trace=read", "-e",        "inject=read:retval=0",
                        OSTREL_BIN, "--rcfile", mesh.rcfile()};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.env = {"HOME=" + mesh.home().string(), "OSTREL_LOG_STYLE=never",
                       "ASAN_OPTIONS=detect_leaks=0"};
        const auto run = e2e::run_process(strace_, options);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.ends_with(path + " changed while it was read\n")) << run.err;
    }
    EXPECT_TRUE(mesh.sim().received_packets().empty());
    EXPECT_TRUE((*boot)->events().empty()) << "the module's port was opened";
}

}  // namespace
