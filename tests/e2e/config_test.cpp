// The `config` commands through the real binary, on a database in a
// temporary directory that also serves as the home directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "e2e/process.h"
#include "e2e/run_bounds.h"
#include "ostrel/vorn_profile.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a separate process for each command and checks its exit status, its
// exact output and what ended up in the database. Every test gets a fresh directory, which holds
// the database and, for most runs, acts as HOME; TearDown deletes it with all it contains. The
// ostrel helper goes through the command line, while sql looks at the stored rows from outside, so
// a test can tell what is shown from what is stored. Some tests also open the database in the test
// process, to plant records or to hold a lock.
class ConfigE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a string literal.
        char name[] = "/tmp/config_e2e_XXXXXX";
        dir_ = ::mkdtemp(name);
        db_ = (dir_ / "ostrel.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Puts the database option ahead of the command's own arguments, and sets HOME so that the
    // import looks for .vorn inside the test directory.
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
        // A failed statement is reported with the shell's error text, but the test goes on with
        // whatever output there was.
        const auto r = e2e::run_process("/usr/bin/sqlite3", o);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    fs::path dir_;
    // Only the path is prepared. The first command that needs the database creates the file, and
    // some tests depend on it being absent until then.
    std::string db_;
};

TEST_F(ConfigE2e, RecordsAreCreatedShownListedAndReportedMissing) {
    auto r = ostrel({"config", "new", "profile", "tcp", "gateway"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    r = ostrel({"config", "show", "profile", "gateway"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole line is compared, which pins the order of the fields as well as the defaults of a
    // new TCP profile.
    EXPECT_EQ(
        r.out,
        R"({"name":"gateway","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":8472,"ssl":false,"username":"","password":""}}})"
        "\n");

    r = ostrel({"config", "list", "profile"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A multiset ignores the order of the lines but still notices a name listed twice. The
    // "default" entry is there without having been asked for.
    EXPECT_EQ(std::multiset<std::string>({"\"default\"", "\"gateway\""}), [&] {
        std::multiset<std::string> lines;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) lines.insert(line);
        return lines;
    }());

    // Names are case-sensitive, so "Gateway" does not find "gateway" and the lookup fails like
    // that of any absent record.
    r = ostrel({"config", "show", "profile", "Gateway"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: database error\n\nCaused by:\n    Query returned no rows\n");
}

// No record "a" exists either, yet the command succeeds: with equal names it ends without creating
// the database.
TEST_F(ConfigE2e, MovingOntoItselfLeavesNoDatabaseBehind) {
    const auto r = ostrel({"config", "move", "profile", "a", "a"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(db_));
}

TEST_F(ConfigE2e, AnUnreadableRowIsLeftOutOfTheList) {
    // This command also creates the tables, which the plain INSERT below needs.
    ASSERT_EQ(ostrel({"config", "new", "network", "site"}).status, 0);
    // The text is valid JSON but an array instead of an object, so it cannot be read as a network.
    sql("INSERT INTO network (name, data) VALUES ('broken', '[\"broken\"]')");
    const auto r = ostrel({"config", "list", "network"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("broken"), std::string::npos);
    EXPECT_NE(r.out.find("\"site\"\n"), std::string::npos);
}

TEST_F(ConfigE2e, PropertiesAreEditedWithTheirOwnParsing) {
    // The "--" ends the options, so that "-1" is taken as a value. For net_id it wraps to 16 bits
    // and gives 65535.
    auto r = ostrel({"config", "network", "default", "net_id", "--", "-1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"net_id\":65535}\n");

    // The channel does not wrap: the same "-1" is refused as a number.
    r = ostrel({"config", "network", "default", "channel", "--", "-1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: invalid digit found in string\n");
    // The refused edit must leave the stored row alone, so the channel is still the default 4.
    EXPECT_EQ(
        sql("SELECT data FROM network WHERE name = 'default'").find("\"channel\":4,") != std::string::npos,
        true);
}

TEST_F(ConfigE2e, SecretsAreStoredButNotShownWithTheRecord) {
    ASSERT_EQ(ostrel({"config", "new", "profile", "tcp", "proxy"}).status, 0);
    auto r = ostrel({"config", "profile", "proxy", "password", "hunter2"});
    // Setting a secret echoes the property, but with the value masked, so that it does not appear
    // in the terminal output.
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
    // The stored text must hold the real password; if the mask were saved, the secret would be
    // lost.
    EXPECT_NE(sql("SELECT data FROM profile WHERE name = 'proxy'").find("\"password\":\"hunter2\""),
              std::string::npos);
}

TEST_F(ConfigE2e, ImportReadsTheFilesUnderHome) {
    fs::create_directories(dir_ / ".vorn");
    // Only the profiles are planted. The address has nothing after its equals sign, which must
    // count as an empty value and not as a missing key.
    std::ofstream(dir_ / ".vorn/profiles.cfg") << "[default]\nkind = serial\naddress = \nnetwork = default\n"
                                                  "device = /dev/ttyS3\nspeed = 115200\n";
    const auto r = ostrel({"config", "import"});
    // The command fails on the absent networks.cfg, but only after the profiles were imported and
    // printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(
        r.out,
        R"({"name":"default","address":"","network":"default","link":{"Serial":{"device":"/dev/ttyS3","speed":115200}}})"
        "\n");
    // The causes run from the step that failed down to the system's message, and the last one
    // names the path.
    EXPECT_EQ(r.err,
              "Error: unable to import config\n\nCaused by:\n"
              "    0: unable to read old ostrel networks\n"
              "    1: ini config error\n"
              "    2: " +
                  (dir_ / ".vorn/networks.cfg").string() + ": No such file or directory\n");
    // The imported section is called "default", so its data must be what the row of that name now
    // holds, despite the later failure.
    EXPECT_NE(sql("SELECT data FROM profile WHERE name = 'default'").find("/dev/ttyS3"), std::string::npos);
}

// No match counts as success with empty output, whereas a pattern that does not compile is an
// error.
TEST_F(ConfigE2e, ScanWithAPatternThatMatchesNoPortPrintsNothing) {
    auto r = ostrel({"config", "scan", "--matching", "^/no-such-ostrel-test-port$"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    r = ostrel({"config", "scan", "--matching", "(unclosed"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error: missing ): (unclosed\n");
}

// No command has created the database beforehand, so the sixteen processes also compete to set it
// up.
TEST_F(ConfigE2e, ConcurrentWritersLoseNoRow) {
    constexpr int WRITERS = 16;
    std::vector<std::future<e2e::ProcessResult>> runs;
    // The launch policy matters: a deferred task would run only when its result is fetched, one
    // after another, and nothing would compete.
    for (int i = 0; i < WRITERS; ++i)
        runs.push_back(std::async(std::launch::async, [this, i] {
            return ostrel({"config", "new", "profile", i % 2 ? "tcp" : "serial", "p" + std::to_string(i)});
        }));
    for (auto& run : runs) {
        const auto r = run.get();
        EXPECT_EQ(r.status, 0) << r.err;
    }
    // The names run from p0 to p15; the pattern leaves out the "default" row, which would make the
    // count 17.
    EXPECT_EQ(sql("SELECT count(*) FROM profile WHERE name LIKE 'p%'"), std::to_string(WRITERS) + "\n");
}

// Pairs of commands started together, as a script would start them:
// one sets a value in a default row while the other opens the new
// database for the first time, or two set one property each of one record.
// Every command succeeds and every value it set is stored.
TEST_F(ConfigE2e, CommandsStartedTogetherLoseNoWrite) {
    // The two commands of a pair run at the same time on one database; name and network say which
    // record is read back afterwards.
    struct Pair {
        const char* what;
        bool fresh;  // on a new database; else on one that holds the record already
        std::vector<std::string> first, second;
        bool network;
        std::string name;
        std::vector<std::string> stored;  // parts of the record's stored text
    };
    // Where a number is followed by another field, the expected part includes the comma, so that
    // "channel":11 cannot match a value such as 110.
    const Pair pairs[] = {
        {"default profile beside a first open",
         true,
         {"config", "profile", "default", "device", "/dev/ttyB"},
         {"config", "new", "profile", "serial", "p1"},
         false,
         "default",
         {R"("device":"/dev/ttyB")"}},
        {"default network beside a first open",
         true,
         {"config", "network", "default", "channel", "11"},
         {"config", "new", "network", "n1"},
         true,
         "default",
         {R"("channel":11,)"}},
        {"two properties of a profile",
         false,
         {"config", "profile", "p", "device", "/dev/ttyX"},
         {"config", "profile", "p", "speed", "9601"},
         false,
         "p",
         {R"("device":"/dev/ttyX")", R"("speed":9601)"}},
        {"two properties of a network",
         false,
         {"config", "network", "n", "channel", "11"},
         {"config", "network", "n", "default_ttl", "9"},
         true,
         "n",
         {R"("channel":11,)", R"("default_ttl":9,)"}},
    };
#ifdef OSTREL_INSTRUMENTED
    // Each instrumented run of the binary takes a few tenths of a second: this
    // build looks for memory faults on the same paths, the plain one for the race.
    constexpr int ROUNDS = 30;
#else
    constexpr int ROUNDS = 150;  // of each pair: 300 pairs of each kind
#endif
    // The round counter advances by this step, so ROUNDS should be a multiple of it: 150 rounds
    // make 15 batches, each with 20 processes.
    constexpr int AT_ONCE = 10;  // pairs side by side, each on a database of its own
    // The arguments are taken by value because the lambda adds to them; std::async copies the path
    // and the list for its thread, so neither depends on the loop variables.
    const auto run = [this](const std::string& db, std::vector<std::string> args) {
        args.insert(args.begin(), {"--rcfile", db});
        return e2e::run_process(OSTREL_BIN, {.args = std::move(args), .env = {"HOME=" + dir_.string()}});
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        int lost = 0;
        for (int round = 0; round < ROUNDS; round += AT_ONCE) {
            std::vector<std::string> dbs;
            for (int i = 0; i < AT_ONCE; ++i) {
                // The names run from pair0.db to pair149.db and come round again for the next
                // entry of the table, which is why each database is removed after its check.
                dbs.push_back((dir_ / ("pair" + std::to_string(round + i) + ".db")).string());
                if (pair.fresh) continue;
                // The store goes out of scope at the end of this turn, before the commands start,
                // so the test itself does not compete with them.
                auto store = ostrel::vorn_profile::open_db(dbs.back());
                ASSERT_TRUE(store);
                ASSERT_TRUE(pair.network ? ostrel::vorn_profile::upsert_network(
                                               *store, ostrel::vorn_profile::Network::new_named(pair.name))
                                         : ostrel::vorn_profile::upsert_profile(
                                               *store, ostrel::vorn_profile::Profile::new_serial(pair.name)));
            }
            // All the processes of a batch are started before the first result is awaited,
            // otherwise the pairs would not overlap.
            std::vector<std::future<e2e::ProcessResult>> runs;
            for (const auto& db : dbs) {
                runs.push_back(std::async(std::launch::async, run, db, pair.first));
                runs.push_back(std::async(std::launch::async, run, db, pair.second));
            }
            for (auto& r : runs) {
                const auto done = r.get();
                EXPECT_EQ(done.status, 0) << done.err;
            }
            // The databases are read only after every process of the batch has ended, so a missing
            // value is truly lost and not just late.
            for (const auto& db : dbs) {
                auto store = ostrel::vorn_profile::open_db(db);
                ASSERT_TRUE(store);
                const auto text = pair.network
                                      ? ostrel::vorn_profile::read_network(*store, pair.name)->serialize()
                                      : ostrel::vorn_profile::read_profile(*store, pair.name)->serialize();
                // The comparison yields 1 for each part that is absent, so a pair that loses both
                // of its values counts as two.
                for (const auto& part : pair.stored) lost += text.find(part) == std::string::npos;
                fs::remove(db);
            }
        }
        // The sum is checked once for all rounds, so a failure shows how often writes were lost
        // instead of stopping at the first.
        EXPECT_EQ(lost, 0) << "values lost in " << ROUNDS << " pairs";
    }
}

// A command that has to wait for another's lock waits 5 s, then fails
// without writing anything.
TEST_F(ConfigE2e, AnEditThatCannotGetTheLockFailsAndWritesNothing) {
    ASSERT_EQ(ostrel({"config", "new", "profile", "serial", "p"}).status, 0);
    auto holder = ostrel::vorn_profile::open_db(db_);
    ASSERT_TRUE(holder);
    // An immediate transaction takes SQLite's write lock at once, without having to change
    // anything first.
    ASSERT_TRUE(holder->execute("BEGIN IMMEDIATE"));
    const auto r = ostrel({"config", "profile", "p", "speed", "9601"});
    // Released before the results are checked, so that the query at the end does not run against
    // the lock.
    ASSERT_TRUE(holder->execute("ROLLBACK"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error: database error\n\nCaused by:\n    database is locked\n");
    // Looks for the new speed in the stored row, since an error message alone would not prove that
    // nothing was written.
    EXPECT_EQ(sql("SELECT data FROM profile WHERE name = 'p'").find("9601"), std::string::npos);
}

// Where the home directory is reached through a link, or ~/.vorn is a link
// to a directory, the first command creates the database there and the
// records stay.
TEST_F(ConfigE2e, AHomeReachedThroughLinksKeepsItsRecords) {
    fs::create_directories(dir_ / "home" / "dotfiles");
    fs::permissions(dir_ / "home" / "dotfiles", fs::perms::owner_all);
    fs::create_directory_symlink(dir_ / "home", dir_ / "home-link");
    fs::create_directory_symlink(dir_ / "home" / "dotfiles", dir_ / "home" / ".vorn");
    // The ostrel helper would pass --rcfile; here it is left out so that the program picks the
    // default place under HOME.
    const auto run = [this](std::vector<std::string> args) {
        return e2e::run_process(OSTREL_BIN,
                                {.args = std::move(args), .env = {"HOME=" + (dir_ / "home-link").string()}});
    };
    auto r = run({"config", "new", "profile", "tcp", "gateway"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A second process has to resolve the same links and arrive at the same database to find the
    // record.
    r = run({"config", "list", "profile"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"gateway\"\n"), std::string::npos);
    struct stat st {};
    // The path through both links, home-link/.vorn, comes out at home/dotfiles, so the database is
    // looked up there directly.
    ASSERT_EQ(::stat((dir_ / "home" / "dotfiles" / "ostrel_config.db").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: only the owner may read and
    // write, as the database can hold passwords and keys.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Another user's FIFO at the path, which this user may read but not write:
// SQLite's read-only look would wait for a writer for ever. The command
// ends with an error that names the path. Root may write any FIFO, so as
// root the command runs as an ordinary user (setpriv, util-linux).
TEST_F(ConfigE2e, AFifoTheUserMayOnlyReadEndsTheCommandWithAnError) {
    const fs::path fifo = dir_ / "fifo";
    std::vector<std::string> args{"--rcfile", fifo.string(), "config", "list", "profile"};
    std::string program = OSTREL_BIN;
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        // mkdtemp makes the directory accessible to its owner alone. The other user needs the
        // execute bit to reach the FIFO inside it.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        // The "--" ends setpriv's own options; what follows is the program and its arguments, so
        // --rcfile reaches ostrel.
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", OSTREL_BIN});
        program = "/usr/bin/setpriv";
    } else {
        // Without the write bit even the owner may only read, so no change of user is needed.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0444), 0);
    }
    // The time-out turns a command that blocks on the FIFO into a failed test instead of one that
    // hangs.
    const auto r = e2e::run_process(
        program, {.args = args, .env = {"HOME=" + dir_.string()}, .timeout = std::chrono::seconds(30)});
    ASSERT_FALSE(r.timed_out) << "the command waited on the FIFO";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "Error: Unable to create/open ostrel's config db\n\nCaused by:\n    0: database error\n"
              "    1: unable to open database file: " +
                  fifo.string() + " (a FIFO, not a regular file)\n");
}

// `--rcfile <(…)` names a pipe: refused the same way.
TEST_F(ConfigE2e, AProcessSubstitutionIsNoDatabase) {
    // Process substitution is a bash feature that plain sh need not have. With exec the program
    // replaces the shell, so the status is its own.
    const auto r = e2e::run_process("/bin/bash", {.args = {"-c", std::string("exec ") + OSTREL_BIN +
                                                                     " --rcfile <(true) config list profile"},
                                                  .env = {"HOME=" + dir_.string()},
                                                  .timeout = std::chrono::seconds(30)});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    // The shell chooses the path of the pipe, so only the fixed end of the message is compared.
    EXPECT_NE(r.err.find(" (a FIFO, not a regular file)\n"), std::string::npos) << r.err;
}

TEST_F(ConfigE2e, AListingCutShortByTheDatabasePrintsWhatItReadAndFails) {
    // Creates the tables that the inserts below go into.
    ASSERT_EQ(ostrel({"config", "list", "network"}).status, 0);
    const std::string filler(1500, 'k');  // a few rows a page, so the table spans many pages
    // One transaction around all 60 rows, so that they are committed once and not one by one.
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
    // dbstat is SQLite's table of page usage; asking for leaf pages of the network table gives one
    // that holds rows.
    const long last_leaf =
        std::stol(sql("SELECT max(pageno) FROM dbstat WHERE name = 'network' AND pagetype = 'leaf'"));
    {
        // Opening for both input and output keeps the contents, where output alone would empty the
        // file. The block closes the stream, and so flushes it, before the program runs.
        std::fstream file(db_, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers its pages from 1, so page 30 of 4096 bytes would begin at byte 29 * 4096
        // = 118784.
        file.seekp((last_leaf - 1) * page_size);
        file << std::string(static_cast<size_t>(page_size), 'x');
    }

    const auto r = ostrel({"config", "list", "network"});
    EXPECT_EQ(r.status, 1);
    // Rows read before the damaged page are still printed; n60, inserted last, is not, and the
    // error decides the exit status.
    EXPECT_NE(r.out.find("\"n1\"\n"), std::string::npos);
    EXPECT_EQ(r.out.find("\"n60\""), std::string::npos);
    EXPECT_EQ(r.err, "Error: database error\n\nCaused by:\n    database disk image is malformed\n");
}

}  // namespace
