// The `config` commands through the real binary, on a database in a
// temporary directory that also serves as the home directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "e2e/process.h"

namespace {

namespace fs = std::filesystem;

class ConfigE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/config_e2e_XXXXXX";
        dir_ = ::mkdtemp(name);
        db_ = (dir_ / "ostrel.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    e2e::ProcessResult ostrel(std::vector<std::string> args) const {
        std::vector<std::string> all{"--rcfile", db_};
        all.insert(all.end(), args.begin(), args.end());
        e2e::ProcessOptions o;
        o.args = all;
        o.env = {"HOME=" + dir_.string(), "PATH=/usr/bin:/bin"};
        return e2e::run_process(OSTREL_BIN, o);
    }

    // One query through the sqlite3 command-line shell; its output.
    std::string sql(const std::string& statement) const {
        e2e::ProcessOptions o;
        o.args = {db_, statement};
        const auto r = e2e::run_process("/usr/bin/sqlite3", o);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    fs::path dir_;
    std::string db_;
};

TEST_F(ConfigE2e, RecordsAreCreatedShownListedAndReportedMissing) {
    auto r = ostrel({"config", "new", "profile", "tcp", "gateway"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    r = ostrel({"config", "show", "profile", "gateway"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        R"({"name":"gateway","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":8472,"ssl":false,"username":"","password":""}}})"
        "\n");

    r = ostrel({"config", "list", "profile"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::multiset<std::string>({"\"default\"", "\"gateway\""}), [&] {
        std::multiset<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    }());

    r = ostrel({"config", "show", "profile", "Gateway"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: database error\n\nCaused by:\n    Query returned no rows\n");
}

TEST_F(ConfigE2e, MovingOntoItselfLeavesNoDatabaseBehind) {
    const auto r = ostrel({"config", "move", "profile", "a", "a"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(db_));
}

TEST_F(ConfigE2e, AnUnreadableRowIsLeftOutOfTheList) {
    ASSERT_EQ(ostrel({"config", "new", "network", "site"}).status, 0);
    sql("INSERT INTO network (name, data) VALUES ('broken', '[\"broken\"]')");
    const auto r = ostrel({"config", "list", "network"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("broken"), std::string::npos);
    EXPECT_NE(r.out.find("\"site\"\n"), std::string::npos);
}

TEST_F(ConfigE2e, PropertiesAreEditedWithTheirOwnParsing) {
    auto r = ostrel({"config", "network", "default", "net_id", "--", "-1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"net_id\":65535}\n");

    r = ostrel({"config", "network", "default", "channel", "--", "-1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: invalid digit found in string\n");
    EXPECT_EQ(
        sql("SELECT data FROM network WHERE name = 'default'").find("\"channel\":4,") != std::string::npos,
        true);
}

TEST_F(ConfigE2e, SecretsAreStoredButNotShownWithTheRecord) {
    ASSERT_EQ(ostrel({"config", "new", "profile", "tcp", "proxy"}).status, 0);
    auto r = ostrel({"config", "profile", "proxy", "password", "hunter2"});
    EXPECT_EQ(r.out, "{\"password\":\"<redacted>\"}\n");
    r = ostrel({"config", "network", "default", "encryption_key", "0123456789abcdef"});
    EXPECT_EQ(r.out, "{\"encryption_key\":\"<redacted>\"}\n");
    // Asked for by name, a secret is shown: that is how a user reads it back.
    EXPECT_EQ(ostrel({"config", "profile", "proxy", "password"}).out, "{\"password\":\"hunter2\"}\n");
    EXPECT_EQ(ostrel({"config", "network", "default", "encryption_key"}).out,
              "{\"encryption_key\":\"0123456789abcdef\"}\n");

    r = ostrel({"config", "show", "profile", "proxy"});
    EXPECT_EQ(r.out.find("hunter2"), std::string::npos);
    EXPECT_NE(r.out.find("\"password\":\"<redacted>\""), std::string::npos);
    EXPECT_NE(sql("SELECT data FROM profile WHERE name = 'proxy'").find("\"password\":\"hunter2\""),
              std::string::npos);
}

TEST_F(ConfigE2e, ImportReadsTheFilesUnderHome) {
    fs::create_directories(dir_ / ".vorn");
    std::ofstream(dir_ / ".vorn/profiles.cfg") << "[default]\nkind = serial\naddress = \nnetwork = default\n"
                                                  "device = /dev/ttyS3\nspeed = 115200\n";
    const auto r = ostrel({"config", "import"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        R"({"name":"default","address":"","network":"default","link":{"Serial":{"device":"/dev/ttyS3","speed":115200}}})"
        "\n");
    EXPECT_EQ(r.err,
              "Error: unable to import config\n\nCaused by:\n"
              "    0: unable to read old ostrel networks\n"
              "    1: ini config error\n"
              "    2: " +
                  (dir_ / ".vorn/networks.cfg").string() + ": No such file or directory\n");
    EXPECT_NE(sql("SELECT data FROM profile WHERE name = 'default'").find("/dev/ttyS3"), std::string::npos);
}

TEST_F(ConfigE2e, ScanWithAPatternThatMatchesNoPortPrintsNothing) {
    auto r = ostrel({"config", "scan", "--matching", "^/no-such-ostrel-test-port$"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    r = ostrel({"config", "scan", "--matching", "(unclosed"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: missing ): (unclosed\n");
}

TEST_F(ConfigE2e, ConcurrentWritersLoseNoRow) {
    constexpr int WRITERS = 16;
    std::vector<std::future<e2e::ProcessResult>> runs;
    for (int i = 0; i < WRITERS; ++i)
        runs.push_back(std::async(std::launch::async, [this, i] {
            return ostrel({"config", "new", "profile", i % 2 ? "tcp" : "serial", "p" + std::to_string(i)});
        }));
    for (auto& run : runs) {
        const auto r = run.get();
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(sql("SELECT count(*) FROM profile WHERE name LIKE 'p%'"), std::to_string(WRITERS) + "\n");
}

TEST_F(ConfigE2e, AListingCutShortByTheDatabasePrintsWhatItReadAndFails) {
    ASSERT_EQ(ostrel({"config", "list", "network"}).status, 0);
    const std::string filler(1500, 'k');  // a few rows a page, so the table spans many pages
    std::string inserts = "BEGIN;";
    for (int i = 1; i <= 60; ++i)
        inserts +=
            "INSERT INTO network (name, data) VALUES ('n" + std::to_string(i) + "', '{\"name\":\"n" +
            std::to_string(i) +
            "\",\"channel\":4,\"net_id\":7212,\"rpc_crc\":false,\"packet_crc\":false,\"encryption\":false,"
            "\"encryption_key\":\"" +
            filler +
            "\",\"default_group\":1,\"default_ttl\":5,\"default_cb_timeout\":2,\"default_cb_retries\":2,"
            "\"default_delay\":50}');";
    sql(inserts + "COMMIT;");
    const long page_size = std::stol(sql("PRAGMA page_size"));
    const long last_leaf =
        std::stol(sql("SELECT max(pageno) FROM dbstat WHERE name = 'network' AND pagetype = 'leaf'"));
    {
        std::fstream file(db_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((last_leaf - 1) * page_size);
        file << std::string(static_cast<size_t>(page_size), 'x');
    }

    const auto r = ostrel({"config", "list", "network"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"n1\"\n"), std::string::npos);
    EXPECT_EQ(r.out.find("\"n60\""), std::string::npos);
    EXPECT_EQ(r.err, "Error: database error\n\nCaused by:\n    database disk image is malformed\n");
}

}  // namespace
