// Installing the build as packaged tools are installed: the binary under
// PREFIX/bin, and the completion scripts where each shell looks for them
// under PREFIX/share.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e/process.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Install, PutsTheBinaryAndEachShellsCompletionUnderThePrefix) {
    std::string pattern = (fs::temp_directory_path() / "ostrel-install-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path prefix = pattern;
    struct Removal {
        fs::path path;
        ~Removal() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } removal{prefix};

    const auto install = e2e::run_process(
        OSTREL_CMAKE_COMMAND, {.args = {"--install", OSTREL_BUILD_DIR, "--prefix", prefix.string()},
                               .env = {"DESTDIR="},  // not the caller's: it would move the install
                               .inherit_env = true,
                               .timeout = std::chrono::minutes(2)});
    ASSERT_EQ(install.status, 0) << install.out << install.err;

    const fs::path bin = prefix / "bin" / "ostrel";
    const std::string home = "HOME=" + prefix.string();
    const auto run = e2e::run_process(bin.string(), {.args = {"xyzzy"}, .env = {home}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\"Nothing happens.\"\n");

    // Each file is what the installed binary generates for that shell.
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
}

}  // namespace
