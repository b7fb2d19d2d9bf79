/*
 * Tests for the profile and network records and for the SQLite store that keeps them. The record
 * tests compare serialized texts, reader messages and debug forms character for character. The
 * store tests open real database files in throwaway directories, then check the outcome from
 * outside with the sqlite3 command-line program and the file modes. Races between two commands are
 * staged in a fixed order, by hooking SQLite's open call or holding a statement, so they don't
 * depend on timing. State that outlives an object, such as HOME, the umask and SQLite's system
 * call table, is put back by the test or helper that changes it.
 */
#include "ostrel/vorn_profile.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "ostrel/error.h"
#include "ostrel/held_statement.h"

namespace ostrel::vorn_profile {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// These texts are compared whole, so field order, spacing and default values are all part of what
// is tested. The two defaults are also the exact contents expected in the rows of a newly created
// database.
constexpr std::string_view DEFAULT_PROFILE_JSON =
    R"({"name":"default","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":38400}}})";
constexpr std::string_view TCP1_JSON =
    R"({"name":"tcp1","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":8472,"ssl":false,"username":"","password":""}}})";
constexpr std::string_view DEFAULT_NETWORK_JSON =
    R"({"name":"default","channel":4,"net_id":7212,"rpc_crc":false,"packet_crc":false,"encryption":false,"encryption_key":"","default_group":1,"default_ttl":5,"default_cb_timeout":2,"default_cb_retries":2,"default_delay":50})";

// ---- records -----------------------------------------------------------

TEST(Records, DefaultRecordsWriteTheirFixedTextsAndReadBack) {
    const auto profile = Profile::new_serial("default");
    const auto tcp = Profile::new_tcp("tcp1");
    const auto network = Network::new_named("default");
    EXPECT_EQ(profile.serialize(), DEFAULT_PROFILE_JSON);
    EXPECT_EQ(tcp.serialize(), TCP1_JSON);
    EXPECT_EQ(network.serialize(), DEFAULT_NETWORK_JSON);
    // Reading the text back and comparing whole records catches a field that is written but not
    // read, which the text comparison alone would miss.
    EXPECT_EQ(Profile::from_json(DEFAULT_PROFILE_JSON).value(), profile);
    EXPECT_EQ(Profile::from_json(TCP1_JSON).value(), tcp);
    EXPECT_EQ(Network::from_json(DEFAULT_NETWORK_JSON).value(), network);
}

TEST(Records, AcceptsAnyKeyOrderArraysAndDropsUnknownKeys) {
    // The keys arrive in another order, with a space at both ends and an unknown key whose value
    // is itself nested, so the reader has to skip a whole value and not just one token.
    // Serializing the result then puts the fields back into their fixed order.
    const auto reordered = Profile::from_json(
        R"( {"link":{"Serial":{"speed":9600,"device":"/dev/x"}},"comment":[1,{"a":null}],"network":"n","address":"","name":"p"} )");
    ASSERT_TRUE(reordered) << reordered.error().message();
    EXPECT_EQ(
        reordered->serialize(),
        R"({"name":"p","address":"","network":"n","link":{"Serial":{"device":"/dev/x","speed":9600}}})");

    // A record may also be an array with its fields by position. The link inside mixes both forms:
    // an object naming the variant, whose value is again an array, here device then speed.
    const auto array = Profile::from_json(R"(["p","","n",{"Serial":["/dev/vorn1",9600]}])");
    ASSERT_TRUE(array) << array.error().message();
    EXPECT_EQ(array->link, Link(SerialLink{"/dev/vorn1", 9600}));
}

TEST(Records, TextsAreEscapedOnlyWhereJsonNeedsIt) {
    auto profile = Profile::new_tcp("t");
    std::get<TcpLink>(profile.link).password = "q\"b\\n\nc\x01/\x7f\xc3\xa9";
    const auto text = profile.serialize();
    EXPECT_THAT(text, HasSubstr(R"("password":"q\"b\\n\nc\u0001/)"
                                "\x7f\xc3\xa9\""));
    EXPECT_EQ(Profile::from_json(text).value(), profile);
}

// One text that must be refused and the message it must give. The label becomes part of the test's
// name, so it has to be unique and hold just letters, digits and underscores.
struct BadJson {
    const char* label;
    bool network;  // read as a network, else as a profile
    std::string text;
    std::string message;  // the whole message, or its start when it ends in '*'
};

class RecordsReject : public ::testing::TestWithParam<BadJson> {};

TEST_P(RecordsReject, WithTheReadersMessage) {
    const auto& c = GetParam();
    // The error is taken straight from the result, so a case belongs in this table only if its
    // text is refused.
    const std::string got = c.network ? Network::from_json(c.text).error().message()
                                      : Profile::from_json(c.text).error().message();
    // The star is cut off before comparing: "expected value*" passes for any message that starts
    // with "expected value", whatever position follows. Cases that spell out the position are
    // compared whole and so pin the column too.
    if (c.message.ends_with('*'))
        EXPECT_THAT(got, StartsWith(c.message.substr(0, c.message.size() - 1)));
    else
        EXPECT_EQ(got, c.message);
}

// Columns count from 1 and point at the last character read. The three-element array is 12
// characters long and fails at its closing bracket, hence column 12; 65536 fills columns 25 to 29
// and is reported at 29; a duplicate key is reported at its own end, column 18, before its value
// is read. Empty input gives column 0, and a newline starts the count again, so the 1 on the
// second line stands at column 9.
INSTANTIATE_TEST_SUITE_P(
    Messages, RecordsReject,
    ::testing::Values(
        BadJson{"too_few", false, R"(["p","","n"])",
                "invalid length 3, expected struct Profile with 4 elements at line 1 column 12"},
        BadJson{"too_many", false, R"(["p","","n",{"Serial":["d",1]},5])", "trailing characters*"},
        BadJson{"unknown_variant", false,
                R"({"name":"p","address":"","network":"n","link":{"serial":{"device":"d","speed":1}}})",
                "unknown variant `serial`, expected `Serial` or `Tcp` at line 1 column 55"},
        BadJson{"unit_variant", false, R"({"name":"p","address":"","network":"n","link":"Serial"})",
                "invalid type: unit variant, expected newtype variant at line 1 column 55"},
        BadJson{"two_link_keys", false,
                R"({"name":"p","address":"","network":"n","link":{"Serial":["d",1],"Tcp":[]}})",
                "expected value at line 1 column 63"},
        BadJson{"link_number", false, R"({"name":"p","address":"","network":"n","link":3})",
                "expected value*"},
        BadJson{"missing_first_in_order", true, R"({"channel":4})",
                "missing field `name` at line 1 column 13"},
        BadJson{"duplicate", false, R"({"name":"a","name":"b"})",
                "duplicate field `name` at line 1 column 18"},
        BadJson{"port_range", false, R"(["p","","n",{"Tcp":["h",65536,false,"u","pw"]}])",
                "invalid value: integer `65536`, expected u16 at line 1 column 29"},
        BadJson{"bool_for_u32", false, R"(["p","","n",{"Serial":["/dev/x",true]}])",
                "invalid type: boolean `true`, expected u32 at line 1 column 36"},
        BadJson{"float_for_u32", false, R"(["p","","n",{"Serial":["/dev/x",38400.0]}])",
                "invalid type: floating point `38400.0`, expected u32 at line 1 column 39"},
        BadJson{"negative_channel", true, R"(["n",-1])", "invalid value: integer `-1`, expected u8*"},
        BadJson{"string_for_bool", true, R"(["n",1,2,"yes"])",
                "invalid type: string \"yes\", expected a boolean*"},
        BadJson{"null_for_string", true, R"([null])", "invalid type: null, expected a string*"},
        BadJson{"not_a_record", true, "5",
                "invalid type: integer `5`, expected struct Network at line 1 column 1"},
        BadJson{"eof_in_object", true, R"({"name":"n")", "EOF while parsing an object*"},
        BadJson{"eof_in_string", true, R"({"name":"n)", "EOF while parsing a string*"},
        BadJson{"empty", true, "", "EOF while parsing a value at line 1 column 0"},
        BadJson{"bad_escape", true, R"(["\q"])", "invalid escape*"},
        BadJson{"lone_surrogate", true, R"(["\udc00"])", "lone leading surrogate in hex escape*"},
        BadJson{"control_char", true, "[\"a\x01\"]", "control character (\\u0000-\\u001F) found*"},
        BadJson{"trailing_comma", true, R"({"name":"n",})", "trailing comma*"},
        BadJson{"missing_colon", true, R"({"name" "n"})", "expected `:`*"},
        BadJson{"key_not_string", true, R"({1:2})", "key must be a string*"},
        BadJson{"bad_ident", true, R"([tru])", "expected ident*"},
        BadJson{"leading_zero", true, R"(["n",01])", "invalid number*"},
        BadJson{"huge_float", true, R"(["n",1e999])", "number out of range*"},
        BadJson{"garbage_after", true, std::string(DEFAULT_NETWORK_JSON) + " x", "trailing characters*"},
        BadJson{"second_line", true, "{\n\"name\": 1}",
                "invalid type: integer `1`, expected a string at line 2 column 9"}),
    [](const auto& info) { return info.param.label; });

TEST(Records, DebugFormsLeaveOutPasswordAndKey) {
    // The expected texts are complete, so they also fix the field order. The network form goes
    // from encryption straight to default_group, with no trace of the key field.
    EXPECT_EQ(
        Profile::new_serial("default").debug(),
        R"(Profile { name: "default", address: "", network: "default", link: Serial(SerialLink { device: "/dev/vorn1", speed: 38400 }) })");
    EXPECT_EQ(
        Network::new_named("default").debug(),
        "Network { name: \"default\", channel: 4, net_id: 7212, rpc_crc: false, packet_crc: false, "
        "encryption: false, default_group: 1, default_ttl: 5, default_cb_timeout: 2, default_cb_retries: 2, "
        "default_delay: 50 }");
    auto tcp = Profile::new_tcp("t");
    std::get<TcpLink>(tcp.link).password = "hunter2secret";
    EXPECT_EQ(debug(tcp.link), R"(Tcp(TcpLink { host: "127.0.0.1", port: 8472, ssl: false, username: "" }))");
    // Joining the compact and the pretty form lets one check cover both, since they could leave
    // the field out independently of each other.
    EXPECT_THAT(tcp.debug() + tcp.debug_pretty(), Not(HasSubstr("hunter2secret")));
    auto net = Network::new_named("n");
    net.encryption = true;
    // The searched word occurs in the value and in no field name, so a match can come only from
    // the key itself.
    net.encryption_key = "0123456789secret";
    EXPECT_THAT(net.debug() + net.debug_pretty(), Not(HasSubstr("secret")));
}

TEST(Records, PrettyDebugFormPutsOneFieldOnALine) {
    // Each level indents by four spaces and every field ends in a comma, the last one too. The
    // variant and the struct it wraps each take a level, which puts the device twelve spaces in.
    EXPECT_EQ(Profile::new_serial("default").debug_pretty(),
              "Profile {\n"
              "    name: \"default\",\n"
              "    address: \"\",\n"
              "    network: \"default\",\n"
              "    link: Serial(\n"
              "        SerialLink {\n"
              "            device: \"/dev/vorn1\",\n"
              "            speed: 38400,\n"
              "        },\n"
              "    ),\n"
              "}");
}

// ---- store -------------------------------------------------------------

class TempDir {
  public:
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "ostrel-store-XXXXXX").string();
        // mkdtemp replaces the six X characters in the buffer it is given, so it needs a writable
        // string and not a temporary. The directory it makes is open to its owner alone, which
        // matters to tests that let another user in.
        path_ = mkdtemp(templ.data());
    }
    ~TempDir() {
        // The error_code overloads report failure without throwing, as an exception leaving a
        // destructor would end the program. Owner rights are restored first because the contents
        // can't be removed from a directory the owner may not write.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Points HOME at a directory for the length of a test, and puts it back.
class HomeOverride {
  public:
    explicit HomeOverride(const char* home) {
        // The value is copied at once, since the pointer getenv returns may stop being valid when
        // setenv or unsetenv runs.
        if (const char* old = std::getenv("HOME")) saved_ = old;
        if (home)
            setenv("HOME", home, 1);
        else
            unsetenv("HOME");
    }
    ~HomeOverride() {
        if (saved_)
            setenv("HOME", saved_->c_str(), 1);
        else
            unsetenv("HOME");
    }

  private:
    // Holds nothing if HOME was unset before, which is kept apart from HOME being set to an empty
    // text: the destructor unsets it in the first case and sets it in the second.
    std::optional<std::string> saved_;
};

// Runs SQL on the file with the sqlite3 command-line program; its output.
std::string sqlite_cli(const fs::path& db, const std::string& sql) {
    // The SQL stands inside double quotes in a shell command, so a double quote in it must be
    // written with a backslash by the caller, and the path must hold no single quote. Error output
    // is merged into the result, so a failing statement shows up as unexpected text in the
    // comparison.
    const std::string cmd = "sqlite3 '" + db.string() + "' \"" + sql + "\" 2>&1";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    // fgets hands over at most 255 characters at a time, and a longer row is joined again by
    // appending. If the program can't be started the result is empty.
    std::array<char, 256> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    if (pipe) pclose(pipe);
    return out;
}

mode_t mode_of(const fs::path& p) {
    // stat follows links, so for a link this is the mode of its target. The mask drops the file
    // type and keeps the permission, set-id and sticky bits; for example a regular file's 0100600
    // becomes 0600.
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Store, FirstUseCreatesPrivateDirFileTablesAndDefaultRows) {
    TempDir home;
    // Declared after the directory and so destroyed before it: HOME is back to its old value by
    // the time the directory is removed.
    HomeOverride env(home.path().c_str());
    const auto db = open_db(std::nullopt);
    ASSERT_TRUE(db) << db.error().message();
    const fs::path file = home.path() / ".vorn" / "ostrel_config.db";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(mode_of(home.path() / ".vorn"), 0700u);
    EXPECT_EQ(mode_of(file), 0600u);
    // The program prints a row as its columns joined by a bar and ended by a newline. Comparing
    // the whole output also proves that the table holds exactly one row.
    EXPECT_EQ(sqlite_cli(file, "SELECT name, data FROM profile"),
              "default|" + std::string(DEFAULT_PROFILE_JSON) + "\n");
    EXPECT_EQ(sqlite_cli(file, "SELECT name, data FROM network"),
              "default|" + std::string(DEFAULT_NETWORK_JSON) + "\n");
}

// A new database will hold passwords and keys: owner-only, whatever form
// its path takes, with its journal and WAL files alike.
TEST(Store, NewDatabasesAreOwnerOnlyWhateverThePathForm) {
    // Under this mask a file created with the usual 0666 would come out as 0644, so a mode of 0600
    // can't be an accident of the environment. The mask belongs to the whole process and is put
    // back at the end.
    const mode_t saved_mask = umask(022);
    TempDir dir;
    struct Case {
        const char* what;
        std::string (*path_for)(const fs::path& file);
    };
    const Case cases[] = {
        {"plain path", [](const fs::path& f) { return f.string(); }},
        {"URI", [](const fs::path& f) { return "file:" + f.string(); }},
        {"URI with a mode", [](const fs::path& f) { return "file:" + f.string() + "?mode=rwc"; }},
    };
    // Each form gets a file of its own, rc0.db to rc2.db, because the mode under test is the one
    // given at creation.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.path() / ("rc" + std::to_string(n++) + ".db");
        ASSERT_TRUE(open_db(c.path_for(file)));
        EXPECT_EQ(mode_of(file), 0600u);
        // WAL mode is recorded in the database file, so the connection opened next uses it without
        // being told.
        ASSERT_EQ(sqlite_cli(file, "PRAGMA journal_mode=WAL"), "wal\n");
        auto db = open_db(c.path_for(file));
        ASSERT_TRUE(db);
        auto p = Profile::new_tcp("p");
        std::get<TcpLink>(p.link).password = "secret";
        ASSERT_TRUE(upsert_profile(*db, p));
        // The -wal and -shm files exist while a connection is open and are normally removed when
        // the last one closes, so they are looked at after a write and with db still alive.
        EXPECT_EQ(mode_of(fs::path(file.string() + "-wal")), 0600u);
        EXPECT_EQ(mode_of(fs::path(file.string() + "-shm")), 0600u);
    }
    umask(saved_mask);
}

// An existing database is opened through a link; a new one is never created
// at the far end of one.
TEST(Store, NoDatabaseIsCreatedThroughASymbolicLink) {
    TempDir dir;
    const fs::path existing = dir.path() / "existing.db", missing = dir.path() / "missing.db";
    ASSERT_TRUE(open_db(existing.string()));
    fs::create_symlink(existing, dir.path() / "to-existing");
    fs::create_symlink(missing, dir.path() / "to-missing");
    // With this link the last path below has a link both among its directories and at its end, so
    // the final name must be checked even where the directories were followed.
    fs::create_directory_symlink(dir.path(), dir.path() / "linked-dir");
    EXPECT_TRUE(open_db((dir.path() / "to-existing").string()));
    for (const std::string& path :
         {(dir.path() / "to-missing").string(), "file:" + (dir.path() / "to-missing").string(),
          (dir.path() / "linked-dir" / "to-missing").string()}) {
        SCOPED_TRACE(path);
        const auto err = open_db(path);
        ASSERT_FALSE(err);
        EXPECT_EQ(err.error().message(), "database error");
        ASSERT_EQ(err.error().causes().size(), 1u);
        // The message repeats the path in the form it was given, so the URI case keeps its "file:"
        // prefix here.
        EXPECT_EQ(err.error().causes().front(),
                  "unable to open database file: " + path +
                      " (a symbolic link to no file: no database is created through a link)");
        // The refusal must come before anything is created: an error that left an empty file at
        // the far end would still fail here.
        EXPECT_FALSE(fs::exists(missing));
    }
}

TEST(Store, ExistingFileKeepsItsModeAndSecondOpenChangesNothing) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(file.string()));
    // 0640 differs from the 0600 a new database gets, so an open that set the mode again would be
    // noticed.
    chmod(file.c_str(), 0640);
    const auto before = sqlite_cli(file, "SELECT * FROM profile; SELECT * FROM network");
    ASSERT_TRUE(open_db(file.string()));
    EXPECT_EQ(sqlite_cli(file, "SELECT * FROM profile; SELECT * FROM network"), before);
    EXPECT_EQ(mode_of(file), 0640u);
}

TEST(Store, EditedDefaultRowsSurvive) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    {
        // The block ends this connection before the file is opened again, so the later reads come
        // from what was stored in the file.
        auto db = open_db(file.string()).value();
        auto tcp = Profile::new_tcp("default");
        ASSERT_TRUE(upsert_profile(db, tcp));
        auto net = Network::new_named("default");
        // Both rows are made to differ from what a first open writes: a Tcp link in place of the
        // Serial one, and channel 11 in place of 4.
        net.channel = 11;
        ASSERT_TRUE(upsert_network(db, net));
    }
    auto db = open_db(file.string()).value();
    EXPECT_EQ(read_profile(db, "default").value(), Profile::new_tcp("default"));
    EXPECT_EQ(read_network(db, "default").value().channel, 11);
}

// The parameter is the SQL that spoils or removes the default rows of a good database.
class UnusableDefault : public ::testing::TestWithParam<std::string> {};

TEST_P(UnusableDefault, IsRewrittenAtTheNextOpen) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(file.string()));
    // These statements print nothing when they work, so any output is an error message and the
    // rows were not spoiled as intended.
    ASSERT_EQ(sqlite_cli(file, GetParam()), "");
    auto db = open_db(file.string());
    ASSERT_TRUE(db) << db.error().message();
    EXPECT_EQ(read_profile(*db, "default").value(), Profile::new_serial("default"));
    EXPECT_EQ(read_network(*db, "default").value(), Network::new_named("default"));
}

// The cases cover text that is no JSON, JSON that is a record with its fields missing, a row that
// is gone, and values stored as a number or a blob. Each must end in the same default records.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnusableDefault,
    ::testing::Values("UPDATE profile SET data = 'not json'; UPDATE network SET data = '{}'",
                      "DELETE FROM profile; DELETE FROM network",
                      "UPDATE profile SET data = 42; UPDATE network SET data = x'00'"));

TEST(Store, ReadsAndUpsertsByExactName) {
    TempDir dir;
    auto db = open_db((dir.path() / "rc.db").string()).value();
    // The stored name is "default", so this lookup fails only because names are matched with case.
    const auto missing = read_profile(db, "Default");
    ASSERT_FALSE(missing);
    EXPECT_EQ(Error(missing.error()).message(), "database error");
    EXPECT_EQ(missing.error().causes(), std::vector<std::string>{"Query returned no rows"});

    auto p = Profile::new_tcp("t");
    ASSERT_TRUE(upsert_profile(db, p));
    // The second write uses the same name with a changed password, and must replace the first. The
    // quote and backslash in it show that the record survives both the JSON escaping and the
    // database.
    std::get<TcpLink>(p.link).password = R"(a"b\c)";
    ASSERT_TRUE(upsert_profile(db, p));
    EXPECT_EQ(read_profile(db, "t").value(), p);
    int rows = 0;
    // The name is bound to ?1. Counting the rows shows that no second row was added and also that
    // the check inside the callback ran at all.
    ASSERT_TRUE(db.for_each_row("SELECT data FROM profile WHERE name = ?1", {"t"}, [&](const Row& row) {
        ++rows;
        EXPECT_THAT(std::string(row.text(0).value()), HasSubstr(R"("password":"a\"b\\c")"));
    }));
    EXPECT_EQ(rows, 1);
}

TEST(Store, BadRowIsAParseError) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(file.string()));
    // The shell removes the backslashes, so the stored text is {"name":1}. Its number stands at
    // column 9, the position the message must give.
    sqlite_cli(file, R"(INSERT INTO network VALUES ('x', '{\"name\":1}'))");
    auto db = open_db(file.string()).value();
    const auto err = read_network(db, "x").error();
    // The row exists and its text is at fault, so this is a parse error, where a name with no row
    // gives a database error.
    EXPECT_EQ(err.message(), "parse/render error");
    EXPECT_EQ(err.causes(),
              std::vector<std::string>{"invalid type: integer `1`, expected a string at line 1 column 9"});
}

TEST(Store, OpenFailures) {
    TempDir dir;
    const auto missing_dir = dir.path() / "nosuch" / "rc.db";
    const auto err = open_db(missing_dir.string()).error();
    EXPECT_EQ(err.message(), "database error");
    EXPECT_EQ(err.causes(),
              std::vector<std::string>{"unable to open database file: " + missing_dir.string()});
    // No parent directories are made for a path the caller names; the missing one must still be
    // missing afterwards.
    EXPECT_FALSE(fs::exists(dir.path() / "nosuch"));

    const auto junk = dir.path() / "junk.db";
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement, before the open reads it. It is long enough to be read as a header and is no
    // SQLite header.
    std::ofstream(junk) << std::string(4096, 'x');
    const auto not_db = open_db(junk.string()).error();
    EXPECT_EQ(not_db.causes(), std::vector<std::string>{"file is not a database"});

    // .vorn taken by a plain file
    TempDir home;
    HomeOverride env(home.path().c_str());
    std::ofstream(home.path() / ".vorn") << "x";
    // The directory can't be made where a plain file has its name. This fails before SQLite is
    // involved, hence an io error and not a database error.
    EXPECT_EQ(open_db(std::nullopt).error().message(), "io error");
}

TEST(Store, ReadOnlyDatabaseReadsButRefusesWrites) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(file.string()));
    // The default rows are already in the file, so a read-only open has nothing to write and
    // succeeds. The refusal comes at the first real write below.
    auto db = open_db("file:" + file.string() + "?mode=ro");
    ASSERT_TRUE(db) << db.error().causes().front();
    EXPECT_TRUE(read_profile(*db, "default"));
    const auto err = upsert_network(*db, Network::new_named("n")).error();
    EXPECT_EQ(err.causes(), std::vector<std::string>{"attempt to write a readonly database"});
}

// Runs `action` at the moment a command opening a new database has found no
// file at its read-write look, before SQLite looks again read-only: where
// another command started at the same time creates the database, or a FIFO
// appears. The hook sits on the open call of SQLite's Unix layer, above the
// store's own.
class AtTheFirstLook {
  public:
    // SQLite calls the hook as a plain function with no room for an object, so its state is static
    // and is set afresh here. One instance at a time may exist, and it must be in place before the
    // open under test.
    AtTheFirstLook(std::string path, std::function<void()> action) {
        path_ = std::move(path);
        action_ = std::move(action);
        fired_ = false;
        EXPECT_TRUE(Database::open(":memory:"));  // the store's open is in place beneath the hook
        vfs_ = sqlite3_vfs_find("unix");
        // Whatever open function is current is kept, both to pass calls on to it and to put it
        // back in the destructor. Taken before the store's own was in place, it would leave the
        // store's out of the chain.
        beneath_ = vfs_->xGetSystemCall(vfs_, "open");
        vfs_->xSetSystemCall(vfs_, "open", reinterpret_cast<sqlite3_syscall_ptr>(&hooked_open));
    }
    ~AtTheFirstLook() { vfs_->xSetSystemCall(vfs_, "open", beneath_); }
    bool fired() const { return fired_; }

  private:
    using OpenFn = int (*)(const char*, int, int);

    static int hooked_open(const char* path, int flags, int mode) {
        // The real call comes first, so the path is still missing when it looks and the action
        // changes the world only afterwards.
        const int fd = reinterpret_cast<OpenFn>(beneath_)(path, flags, mode);
        const bool first_look = (flags & O_RDWR) && !(flags & O_CREAT);
        // Calls pass through untouched unless a read-write open without O_CREAT has just found no
        // file at the watched path. Journal and other names differ from path_, so they don't set
        // it off. errno is read here before another call can change it.
        if (fd >= 0 || errno != ENOENT || fired_ || !first_look || path_ != path) return fd;
        // Set before the action runs, so an open of the same path made by the action in this
        // process would not start it again.
        fired_ = true;
        action_();
        errno = ENOENT;  // what the first look saw
        return fd;
    }

    sqlite3_vfs* vfs_ = nullptr;
    static inline sqlite3_syscall_ptr beneath_ = nullptr;
    static inline std::string path_;
    static inline std::function<void()> action_;
    static inline bool fired_ = false;
};

// `ostrel --rcfile PATH ARGS…` run to its end; its exit status.
int run_ostrel(const std::string& path, std::vector<std::string> args) {
    // The program's name goes first, as argv[0], followed by the path option and then the
    // command's own words.
    args.insert(args.begin(), {OSTREL_BIN, "--rcfile", path});
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn. The list has to end in a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, OSTREL_BIN, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // -1 stands for a program that didn't start, couldn't be waited for or was killed by a signal.
    // Exit statuses run from 0 to 255, so the two can't be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two commands started at once on a new machine: the first finds no file at
// its read-write look, the second creates it before the first looks again,
// and SQLite's fallback then opens the file read-only. The real binary
// creates the database and stores its own profile at exactly that moment.
TEST(Store, ADatabaseAnotherCommandCreatesWhileThisOneOpensIsWritable) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    // Starts at a value no finished command gives, so the check fails if the other command was
    // never run.
    int other_status = -1;
    {
        // The hook is declared before db and both end with the block, so the sqlite3 program
        // afterwards finds no connection of this process open.
        AtTheFirstLook race(file.string(), [&] {
            other_status = run_ostrel(file.string(), {"config", "new", "profile", "serial", "other"});
        });
        auto db = open_db(file.string());
        ASSERT_TRUE(race.fired());
        EXPECT_EQ(other_status, 0);
        ASSERT_TRUE(db) << db.error().causes().front();
        // A database left read-only would still open without error, so only a write shows that the
        // open recovered from the fallback.
        const auto written = upsert_profile(*db, Profile::new_tcp("mine"));
        ASSERT_TRUE(written) << written.error().causes().front();
    }
    // All three names show that neither command's profile was lost and that the default row was
    // not written twice.
    EXPECT_EQ(sqlite_cli(file, "SELECT name FROM profile ORDER BY name"), "default\nmine\nother\n");
    EXPECT_EQ(mode_of(file), 0600u);
}

// A file the user may not write is no race: it stays read-only and refuses
// the first write with the database's own error. Root may write anything, so
// as root the check runs as an ordinary user.
TEST(Store, AFileTheUserCannotWriteStaysReadOnly) {
    TempDir dir;
    // The temporary directory starts out closed to others. The ordinary user in the child must be
    // able to pass through it, or the open would fail for the wrong reason.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(file.string()));
    chmod(file.c_str(), 0444);
    // The user is changed in a child because giving up root can't be undone. The child leaves
    // through _exit, which skips destructors, so it doesn't remove the directory the parent still
    // uses.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        constexpr uid_t NOBODY = 65534;
        // The groups go first and the user id last, since a process that is no longer root may not
        // change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(NOBODY, NOBODY, NOBODY) != 0 ||
                               setresuid(NOBODY, NOBODY, NOBODY) != 0))
            _exit(2);
        auto db = open_db(file.string());
        // Opening and reading must both work, so that the refusal below is one of writing alone.
        if (!db || !read_profile(*db, "default")) _exit(3);
        const auto written = upsert_network(*db, Network::new_named("n"));
        if (written) _exit(4);
        _exit(written.error().causes() == std::vector<std::string>{"attempt to write a readonly database"} ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not drop root, 3: did not open and read, 4: wrote, 5: other error";
}

// A command that sets a value in a default row while another opens a new
// database: the opening one, held just before it writes the default, finds
// the row written when it gets the lock, and leaves it as it is.
TEST(Store, AValueSetInADefaultRowWhileAFirstOpenIsAboutToWriteItIsKept) {
    // One case for each table: the statement to hold, the command run meanwhile, how to read the
    // changed value back, and the value that must remain.
    struct Case {
        const char* statement;
        std::vector<std::string> other;
        std::string (*stored)(Database&);
        std::string expected;
    };
    const Case cases[] = {
        {"INSERT INTO profile",
         {"config", "profile", "default", "device", "/dev/ttyB"},
         [](Database& db) { return std::get<SerialLink>(read_profile(db, "default").value().link).device; },
         "/dev/ttyB"},
        {"INSERT INTO network",
         {"config", "network", "default", "channel", "11"},
         [](Database& db) { return std::to_string(read_network(db, "default").value().channel); },
         "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        TempDir dir;
        const std::string file = (dir.path() / "rc.db").string();
        {
            // Set up before the open, as it has to be waiting when the default row is about to be
            // written.
            ostrel_test::HeldStatement hold(c.statement, file, c.other);
            ASSERT_TRUE(open_db(file));
            // Without this check a statement that was never held would let the test pass with no
            // overlap between the two commands.
            ASSERT_TRUE(hold.fired());
            const auto other = hold.other();
            EXPECT_EQ(other.status, 0) << other.err;
        }
        auto db = open_db(file);
        ASSERT_TRUE(db);
        // A default written over the other command's row would show here as /dev/vorn1 or channel
        // 4.
        EXPECT_EQ(c.stored(*db), c.expected);
    }
}

// Runs `body` in a child process and gives its exit status, or none when
// it has not ended after `limit` (it is killed then).
std::optional<int> in_child(const std::function<int()>& body, std::chrono::seconds limit) {
    const pid_t pid = fork();
    // _exit ends the child without running the test framework or the destructors it copied from
    // the parent. The number the body returns becomes the exit status.
    if (pid == 0) _exit(body());
    // The steady clock doesn't jump when the system time is changed, so the limit stays a true
    // length of time.
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG the call gives 0 as long as the child runs and its process id once it has
    // ended, which leaves the loop with status filled in.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            // Waiting once more after the kill collects the child, which would otherwise remain as
            // a zombie.
            waitpid(pid, nullptr, 0);
            return std::nullopt;
        }
        usleep(2000);
    }
    // A child ended by a signal of its own also gives none, so callers can't tell that from
    // running out of time.
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

// A FIFO would hold the command for ever (SQLite's read-only look waits for
// a writer), a socket or a device would take the pages: anything at the
// path that is not a regular file ends the open with an error naming it.
TEST(Store, APathThatIsNoRegularFileIsRefused) {
    TempDir dir;
    const fs::path fifo = dir.path() / "fifo", sock = dir.path() / "sock";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of the array, so the path stays
    // terminated.
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    // Binding is what creates the socket file at the path; nothing needs to listen on it. Closing
    // the descriptor later leaves the file, which goes with the directory.
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::pair<fs::path, std::string> cases[] = {{fifo, "a FIFO"}, {sock, "a socket"}};
    for (const auto& [path, kind] : cases) {
        const auto err = open_db(path.string());
        ASSERT_FALSE(err);
        EXPECT_EQ(err.error().causes(),
                  std::vector<std::string>{"unable to open database file: " + path.string() + " (" + kind +
                                           ", not a regular file)"});
    }
    close(s);
}

// A FIFO that appears between SQLite's two looks at a new database is
// refused by the open itself, which never waits. Without that the read-only
// look waits for a writer for ever: the child is then killed.
TEST(Store, AFifoThatAppearsBetweenTheLooksEndsTheOpenAtOnce) {
    TempDir dir;
    const std::string path = (dir.path() / "rc.db").string();
    // The open runs in a child because a wait on the FIFO could not be broken off from within. The
    // hook's static state also changes in the child alone.
    const auto status = in_child(
        [&] {
            AtTheFirstLook fifo(path, [&] { mkfifo(path.c_str(), 0644); });
            const auto db = open_db(path);
            // Checked first, since without the FIFO the open would simply make a database and
            // status 3 would give the wrong reason.
            if (!fifo.fired()) return 2;
            if (db) return 3;
            return db.error().causes() == std::vector<std::string>{"unable to open database file: " + path +
                                                                   " (a FIFO, not a regular file)"}
                       ? 0
                       : 4;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "the open waited on the FIFO";
    EXPECT_EQ(*status, 0) << "2: no FIFO made, 3: opened, 4: another error";
}

// A link to an existing database that another command puts at the path
// between the two looks is opened like any link to an existing file.
TEST(Store, ALinkToADatabaseThatAppearsBetweenTheLooksIsOpened) {
    TempDir dir;
    const fs::path existing = dir.path() / "existing.db", link = dir.path() / "rc.db";
    ASSERT_TRUE(open_db(existing.string()));
    {
        // The watched path is that of the link, which doesn't exist at the first look. The action
        // puts it there, pointing at a database already filled.
        AtTheFirstLook race(link.string(), [&] { fs::create_symlink(existing, link); });
        auto db = open_db(link.string());
        ASSERT_TRUE(race.fired());
        ASSERT_TRUE(db) << db.error().causes().front();
        ASSERT_TRUE(upsert_network(*db, Network::new_named("site")));
    }
    // The write went in under the link's name and is read under the target's, which shows that no
    // separate database was made.
    EXPECT_EQ(sqlite_cli(existing, "SELECT name FROM network ORDER BY name"), "default\nsite\n");
}

// Links among the directories of the path are followed as for any file the
// user names: a home reached through a link, ~/.vorn a link to a directory,
// --rcfile in a linked directory.
TEST(Store, LinksAmongTheDirectoriesOfThePathAreFollowed) {
    struct Case {
        const char* what;
        // Lays the links out under the directory; the path to open (none:
        // the default one under HOME, which it sets) and the file made.
        std::pair<std::optional<std::string>, fs::path> (*lay_out)(const fs::path& top,
                                                                   std::optional<HomeOverride>& home);
        bool private_dir;  // the file's directory is (or is made) owner-only
    };
    const Case cases[] = {
        {"--rcfile in a linked directory",
         [](const fs::path& top, std::optional<HomeOverride>&) {
             fs::create_directory(top / "real");
             fs::create_directory_symlink(top / "real", top / "link");
             // The first path is the one handed to the open and goes through the link. The second
             // names the real place, where the results are checked.
             return std::pair{std::optional((top / "link" / "rc.db").string()), top / "real" / "rc.db"};
         },
         false},
        {"home reached through a link",
         [](const fs::path& top, std::optional<HomeOverride>& home) {
             fs::create_directory(top / "home");
             fs::create_directory_symlink(top / "home", top / "home-link");
             // The override is built in the caller's optional and not in a local variable, so HOME
             // stays set after this function returns and throughout the open.
             home.emplace((top / "home-link").c_str());
             return std::pair{std::optional<std::string>(), top / "home" / ".vorn" / "ostrel_config.db"};
         },
         true},
        {"~/.vorn a link to a directory",
         [](const fs::path& top, std::optional<HomeOverride>& home) {
             fs::create_directory(top / "dotfiles");
             // The directory is made owner-only beforehand, since create_directory alone would
             // leave it with a mode that depends on the umask.
             fs::permissions(top / "dotfiles", fs::perms::owner_all);
             fs::create_directory_symlink(top / "dotfiles", top / ".vorn");
             home.emplace(top.c_str());
             return std::pair{std::optional<std::string>(), top / "dotfiles" / "ostrel_config.db"};
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        // Declared after top, so HOME is restored before the directory it points into is removed.
        // It stays unset in the case that names its own path.
        std::optional<HomeOverride> home;
        const auto [path, file] = c.lay_out(top.path(), home);
        {
            auto db = open_db(path);
            ASSERT_TRUE(db) << db.error().causes().front();
            ASSERT_TRUE(upsert_network(*db, Network::new_named("site")));
        }
        EXPECT_EQ(mode_of(file), 0600u);
        // The mode of a directory the caller names is not checked, as only the default location
        // has to be private.
        if (c.private_dir) {
            EXPECT_EQ(mode_of(file.parent_path()), 0700u);
        }
        EXPECT_EQ(sqlite_cli(file, "SELECT name FROM network ORDER BY name"), "default\nsite\n");
    }
}

TEST(Store, EmptyPathIsAPrivateTemporaryDatabase) {
    // An empty path is still a path given, unlike std::nullopt, which selects the file under HOME.
    // The default rows must be readable here as well.
    auto db = open_db(std::string());
    ASSERT_TRUE(db) << db.error().causes().front();
    EXPECT_TRUE(read_network(*db, "default"));
}

TEST(Store, HomeFallsBackToTheUserDatabase) {
    HomeOverride env(nullptr);
    const auto home = home_dir();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->empty());
    // This second override saves the unset state left by the first, and they are undone in reverse
    // order, so the original HOME returns at the end. An empty HOME must give the same directory
    // as an unset one.
    HomeOverride empty("");
    EXPECT_EQ(home_dir().value(), *home);
}

TEST(Store, ListSkipsUnreadableRows) {
    TempDir dir;
    const fs::path file = dir.path() / "rc.db";
    {
        auto db = open_db(file.string()).value();
        ASSERT_TRUE(upsert_network(db, Network::new_named("b")));
    }
    // Added with the sqlite3 program because the store's own write takes a record and would not
    // produce such rows. One holds text that is no JSON, the other a number.
    sqlite_cli(file, "INSERT INTO network VALUES ('bad', 'nope'); INSERT INTO network VALUES ('num', 7)");
    auto db = open_db(file.string()).value();
    std::vector<std::string> names;
    for (const auto& n : list_networks(db).records) names.push_back(n.name);
    // The two spoiled rows are left out without ending the list. "default" comes before "b", so
    // the order is not alphabetical.
    EXPECT_EQ(names, (std::vector<std::string>{"default", "b"}));
    EXPECT_EQ(list_profiles(db).records.size(), 1u);
}

TEST(Store, IniLookupIsExact) {
    const auto doc = ini::parse("top = 1\n[Sec]\nkey = v\n").value();
    EXPECT_EQ(get_from_sec(doc, "Sec", "key").value(), "v");
    // A key above the first section header belongs to no section and is found with std::nullopt in
    // place of a name.
    EXPECT_EQ(get_from_sec(doc, std::nullopt, "top").value(), "1");
    EXPECT_EQ(get_from_sec(doc, "Sec", "other").error().message(), "field other not found");
    // The section name is matched with case too. A section that isn't found is reported by the key
    // that was asked for, just like a missing key.
    EXPECT_EQ(get_from_sec(doc, "sec", "key").error().message(), "field key not found");
}

}  // namespace
}  // namespace ostrel::vorn_profile
