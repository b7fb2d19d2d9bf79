// Installing as the README says, from a fresh configure of a release build:
// the stripped binary under PREFIX/bin, and the completion scripts where each
// shell looks for them under PREFIX/share. Only `ostrel` is built, so the
// install must not depend on what the `all` target makes, and an install
// before any build must fail without copying anything. A configure with a
// module value of the wrong form fails before anything is built. Neither
// that build nor the simulator's asks for the test packages.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/process.h"

namespace {

namespace fs = std::filesystem;

// CMake wraps a long message across lines, so a phrase is looked for with
// every run of white space taken as one space.
std::string one_line(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program as the shell would find it on PATH.
std::string on_path(const std::string& program) {
    std::istringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0)
            return (fs::path(dir) / program).string();
    return {};
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

e2e::ProcessResult cmake(std::vector<std::string> args, std::chrono::minutes timeout) {
    // DESTDIR is not the caller's: it would move the install.
    return e2e::run_process(OSTREL_CMAKE_COMMAND,
                            {.args = std::move(args), .env = {"DESTDIR="}, .inherit_env = true, .timeout = timeout});
}

// The parallel jobs of the test's build: the caller's bound when it sets
// one, else two, since other tests run beside it.
std::string build_jobs() {
    const char* level = std::getenv("CMAKE_BUILD_PARALLEL_LEVEL");
    return level && *level ? level : "2";
}

// What the tests, benchmarks and fuzzing need, and the tool never does: a
// configure that asks for one of them fails as on a machine without it.
const std::vector<std::string> without_test_packages = {"-DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON",
                                                        "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                                                        "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"};

// The configure line of the README's release build, in BUILD, with this
// build's tools, as on a machine with only the packages it needs.
std::vector<std::string> release_configure(const fs::path& build) {
    std::vector<std::string> configure = {"-S", OSTREL_SOURCE_DIR, "-B", build.string(), "-G", "Ninja",
                                          "-DCMAKE_BUILD_TYPE=Release", "-DOSTREL_TESTS=OFF", "-DOSTREL_BENCH=OFF",
                                          "-DCMAKE_MAKE_PROGRAM=" OSTREL_MAKE_PROGRAM,
                                          "-DCMAKE_C_COMPILER=" OSTREL_C_COMPILER,
                                          "-DCMAKE_CXX_COMPILER=" OSTREL_CXX_COMPILER};
    configure.insert(configure.end(), without_test_packages.begin(), without_test_packages.end());
    const struct {
        const char* variable;
        std::string value;
    } launchers[] = {{"CMAKE_C_COMPILER_LAUNCHER", OSTREL_C_COMPILER_LAUNCHER},
                     {"CMAKE_CXX_COMPILER_LAUNCHER", OSTREL_CXX_COMPILER_LAUNCHER}};
    for (const auto& l : launchers)
        if (!l.value.empty()) configure.push_back("-D" + std::string(l.variable) + "=" + l.value);
    return configure;
}

// A module value of the wrong form stops the configure, naming the setting
// and its form but never the value, which may be a real one mistyped.
TEST(Install, AModuleValueOfTheWrongFormIsRefusedAtConfigureWithoutShowingIt) {
    if (sanitized) GTEST_SKIP() << "checked by the build without sanitizers";
    const struct {
        const char* setting;
        const char* value;
        const char* form;
    } cases[] = {
        {"OSTREL_SCRIPT_IMAGE_KEY", "Shortkey7", "26 ASCII characters: capitalised words followed by a decimal number"},
        {"OSTREL_SCRIPT_IMAGE_KEY", "lowercasefirstScriptKey123", "26 ASCII characters"},
        {"OSTREL_SCRIPT_IMAGE_KEY", "TwentySixButNoNumberAtTheX", "26 ASCII characters"},
        {"OSTREL_MG_ENTRY_STRING", "MISTYPED_ENTRY_STRINGxyz", "24 upper-case ASCII letters and underscores"},
        {"OSTREL_MG_ENTRY_STRING", "TWENTY_THREE_CHARACTERS", "24 upper-case ASCII letters and underscores"},
        {"OSTREL_ATMEL_COMMAND_MARKER", "MARK3RXY", "8 upper-case ASCII letters"},
    };
    for (const auto& c : cases) {
        std::string pattern = (fs::temp_directory_path() / "ostrel-configure-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path build = pattern;
        auto configure = release_configure(build);
        configure.push_back("-D" + std::string(c.setting) + "=" + c.value);
        const auto configured = cmake(configure, std::chrono::minutes(5));
        fs::remove_all(build);
        const std::string said = one_line(configured.out + configured.err);
        EXPECT_NE(configured.status, 0) << c.setting << " " << c.value;
        EXPECT_NE(said.find(std::string(c.setting) + " must be " + c.form), std::string::npos) << said;
        EXPECT_EQ(said.find(c.value), std::string::npos) << "the value was shown: " << said;
    }
}

// scripts/demo's build of the tool and the simulator asks for OpenSSL, which
// the simulator ciphers with, and for no test framework.
TEST(Install, TheSimulatorAloneNeedsNoTestFramework) {
    if (sanitized) GTEST_SKIP() << "checked by the build without sanitizers";
    std::string pattern = (fs::temp_directory_path() / "ostrel-configure-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path build = pattern;
    auto configure = release_configure(build);
    std::erase(configure, "-DCMAKE_DISABLE_FIND_PACKAGE_OpenSSL=ON");
    configure.push_back("-DOSTREL_SIM=ON");
    const auto configured = cmake(configure, std::chrono::minutes(5));
    const std::string rules = slurp(build / "build.ninja");
    fs::remove_all(build);
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
    EXPECT_NE(rules.find("build vornsim_bin:"), std::string::npos) << "no vornsim target";
}

TEST(Install, AFreshReleaseBuildOfOstrelAloneInstallsStrippedWithItsCompletions) {
    // The install rules are the same in every build; the sanitizer run of the
    // suite would only pay for a second release build.
    if (sanitized) GTEST_SKIP() << "checked by the build without sanitizers";

    // Inside this build tree, at a fixed place, so that a compiler cache that
    // the build uses serves the next run; removed first, so the configure is
    // fresh.
    const fs::path build = fs::path(OSTREL_BUILD_DIR) / "install-check";
    std::string pattern = (fs::temp_directory_path() / "ostrel-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path prefix = pattern;
    struct Removal {
        std::vector<fs::path> paths;
        ~Removal() {
            std::error_code ignored;
            for (const auto& p : paths) fs::remove_all(p, ignored);
        }
    } removal{{prefix, build}};
    fs::remove_all(build);

    const auto configured = cmake(release_configure(build), std::chrono::minutes(5));
    ASSERT_EQ(configured.status, 0) << configured.out << configured.err;

    // Nothing built yet: the install stops before it copies a file.
    const auto early = cmake({"--install", build.string(), "--prefix", prefix.string()}, std::chrono::minutes(2));
    EXPECT_NE(early.status, 0);
    EXPECT_NE(one_line(early.err).find("is missing: build ostrel first"), std::string::npos) << early.err;
    EXPECT_TRUE(fs::is_empty(prefix)) << "an install that failed left files in " << prefix;

    const auto built = cmake({"--build", build.string(), "--target", "ostrel", "-j", build_jobs()},
                             std::chrono::minutes(30));
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const auto installed =
        cmake({"--install", build.string(), "--prefix", prefix.string(), "--strip"}, std::chrono::minutes(2));
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;

    const fs::path bin = prefix / "bin" / "ostrel";
    const std::string home = "HOME=" + prefix.string();
    const auto run = e2e::run_process(bin.string(), {.args = {"xyzzy"}, .env = {home}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\"Nothing happens.\"\n");

    // Stripped: no symbol table and no debug information left.
    const std::string readelf = on_path("readelf");
    ASSERT_FALSE(readelf.empty()) << "readelf (binutils) is needed";
    const auto sections = e2e::run_process(readelf, {.args = {"-S", "-W", bin.string()}});
    ASSERT_EQ(sections.status, 0) << sections.err;
    EXPECT_EQ(sections.out.find(".symtab"), std::string::npos) << sections.out;
    EXPECT_EQ(sections.out.find(".debug"), std::string::npos) << sections.out;

    // Each completion file is what the installed binary generates for that shell.
    const struct {
        const char* shell;
        const char* path;
    } completions[] = {
        {"bash", "share/bash-completion/completions/ostrel"},
        {"zsh", "share/zsh/site-functions/_ostrel"},
        {"fish", "share/fish/vendor_completions.d/ostrel.fish"},
    };
    for (const auto& c : completions) {
        const auto generated =
            e2e::run_process(bin.string(), {.args = {"autocomplete", "--generate", c.shell}, .env = {home}});
        ASSERT_EQ(generated.status, 0) << c.shell << generated.err;
        EXPECT_FALSE(generated.out.empty()) << c.shell;
        EXPECT_EQ(slurp(prefix / c.path), generated.out) << c.path;
    }

    // Bash loads the installed completion and completes a command under a node.
    const std::string bash = on_path("bash");
    ASSERT_FALSE(bash.empty());
    const std::string script = "source \"$1\" && complete -p ostrel && "
                               "COMP_WORDS=(ostrel node 0a1b2c c) && COMP_CWORD=3 && _ostrel && "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto completed = e2e::run_process(
        bash, {.args = {"--norc", "--noprofile", "-c", script, "bash",
                        (prefix / "share/bash-completion/completions/ostrel").string()},
               .env = {home, "PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin"}});
    ASSERT_EQ(completed.status, 0) << completed.out << completed.err;
    EXPECT_NE(completed.out.find("-F _ostrel ostrel\n"), std::string::npos) << completed.out;
    EXPECT_NE(completed.out.find("\ncall\n"), std::string::npos) << completed.out;
}

}  // namespace
