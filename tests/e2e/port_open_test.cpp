// The first thing a newcomer with a serial profile meets when the port cannot
// be opened: the real binary names the port in the error's cause, and when
// the user lacks the rights to it, says which group to join. Runs that need
// a user without rights drop root's privileges through setpriv (util-linux),
// since a root process opens any file whatever its mode.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/process.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
constexpr gid_t PORT_GROUP = 20;  // dialout on Debian
constexpr const char* SETPRIV = "/usr/bin/setpriv";

std::string group_name(gid_t gid) {
    const group* g = ::getgrgid(gid);
    return g ? g->gr_name : std::to_string(gid);
}

class PortOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ostrel-port-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // ostrel with ARGS on a database and HOME of its own, as a user without
    // privileges when AS_NOBODY.
    e2e::ProcessResult run(std::vector<std::string> args, bool as_nobody) const {
        std::vector<std::string> all = {"--rcfile", (dir_ / "ostrel.db").string()};
        all.insert(all.end(), args.begin(), args.end());
        std::string program = OSTREL_BIN;
        if (as_nobody) {
            all.insert(all.begin(),
                       {"--reuid=" + std::to_string(NOBODY), "--regid=" + std::to_string(NOGROUP),
                        "--clear-groups", "--", OSTREL_BIN});
            program = SETPRIV;
        }
        return e2e::run_process(
            program, {.args = std::move(all), .env = {"HOME=" + dir_.string(), "OSTREL_LOG_STYLE=never"}});
    }

    fs::path dir_;
};

// The report of `node bridge ping`, and of `recover id`, which opens the
// port through the same opener.
TEST_F(PortOpen, TheCauseNamesThePortAndTheGroupThatGrantsIt) {
    struct Case {
        const char* name;
        // Makes the port at the path; nothing for a missing one.
        std::function<void(const fs::path&)> make;
        bool as_nobody;
        std::string cause_after_path;
    };
    const bool root = ::geteuid() == 0;
    const auto file = [root](mode_t mode) {
        return [root, mode](const fs::path& port) {
            std::ofstream(port) << "";
            if (root) {
                ASSERT_EQ(::chown(port.c_str(), 0, PORT_GROUP), 0);
            }
            ASSERT_EQ(::chmod(port.c_str(), mode), 0);
        };
    };
    const std::string group = group_name(PORT_GROUP);
    const std::vector<Case> cases = {
        {"missing", [](const fs::path&) {}, false, ": No such file or directory"},
        {"not a serial port", file(0666), false, ": Inappropriate ioctl for device"},
        {"no rights, the group has them", file(0660), true,
         ": Permission denied; the user must be in the port's group " + group + " (sudo adduser $USER " +
             group + ", then log in again)"},
        // Joining the group would not help.
        {"no rights, nor has the group", file(0600), true, ": Permission denied"},
    };
    const bool can_drop_rights = root && ::access(SETPRIV, X_OK) == 0;
    if (can_drop_rights) {
        // The user without privileges keeps its database here.
        ASSERT_EQ(::chown(dir_.c_str(), NOBODY, NOGROUP), 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.as_nobody && !can_drop_rights) {
            std::cout << "skipped '" << c.name << "': it takes root and " << SETPRIV
                      << " to run a command as a user without the rights\n";
            continue;
        }
        // A database of the row's own user.
        fs::remove(dir_ / "ostrel.db");
        const fs::path port = dir_ / "vorn1";
        fs::remove(port);
        c.make(port);
        const auto set = run({"config", "profile", "default", "device", port.string()}, c.as_nobody);
        ASSERT_EQ(set.status, 0) << set.err;

        const std::string cause = port.string() + c.cause_after_path;
        const auto ping = run({"node", "bridge", "ping"}, c.as_nobody);
        EXPECT_EQ(ping.status, 1);
        EXPECT_EQ(ping.out, "");
        EXPECT_TRUE(ping.err.ends_with("\nError: serialport error\n\nCaused by:\n    " + cause + "\n"))
            << ping.err;

        const auto recover = run({"recover", "id", "mg"}, c.as_nobody);
        EXPECT_EQ(recover.status, 1);
        EXPECT_TRUE(recover.err.ends_with(cause + "\n")) << recover.err;
    }
}

}  // namespace
