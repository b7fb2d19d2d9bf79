/*
 * Calls config_commands in-process and compares the error report, the printed text and what the
 * database holds afterwards. Every test starts from its own directory, which holds the database
 * file and stands in for HOME, so import looks for its old files there. run builds the parsed
 * arguments and captures the output, while stored_profile and stored_network open the database
 * again by themselves to see a record as stored, passwords and keys included. Tests with many
 * variants keep their cases in tables, one row for a command and its expected results.
 */
#include "ostrel/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ostrel/held_statement.h"

namespace ostrel::config {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    Result<> result;
    std::string out;

    // Success gives an empty string, so a single comparison with an expected report covers both
    // outcomes.
    std::string error_report() const { return result ? "" : result.error().report(); }
};

// Runs `config` commands in-process on a database file in a fresh directory
// that also serves as the home directory (for the import's files).
class Config : public ::testing::Test {
  protected:
    void SetUp() override {
        // A local array, because mkdtemp writes the final name into it.
        char name[] = "/tmp/config_test_XXXXXX";
        dir_ = ::mkdtemp(name);
        // Just a path at this point; the file appears when a command first opens the database, and
        // one test checks that it can stay absent.
        db_path_ = (dir_ / "ostrel.db").string();
        // HOME belongs to the whole process, so its value is kept for TearDown.
        if (const char* home = std::getenv("HOME")) saved_home_ = home;
        ::setenv("HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_home_) ::setenv("HOME", saved_home_->c_str(), 1);
        fs::remove_all(dir_);
    }

    // `config <command> [<nested>] --key value ...`; a value of nullopt leaves the argument out.
    Outcome run(std::string_view command, std::string_view nested,
                std::vector<std::pair<std::string, std::string>> values = {}) {
        // The leaf holds the real arguments. With a nested command it hangs below an outer set
        // that has just rc; without one the leaf itself is passed. So "show" with "profile" uses
        // two levels and "network" with "" uses one.
        cli::ArgMatches leaf;
        leaf.set_values("rc", {db_path_});
        for (auto& [id, value] : values) leaf.set_values(id, {value});
        cli::ArgMatches args;
        args.set_values("rc", {db_path_});
        if (!nested.empty()) args.set_subcommand(std::string(nested), leaf);
        ::testing::internal::CaptureStdout();
        auto result = config_commands(command, nested.empty() ? leaf : args);
        // The capture is ended on success and failure alike; googletest allows one stdout capture
        // at a time, so the next run depends on it.
        return {std::move(result), ::testing::internal::GetCapturedStdout()};
    }

    // Each call opens a connection of its own, which lives as long as the returned object.
    vorn_profile::Database db() {
        auto db = vorn_profile::open_db(db_path_);
        EXPECT_TRUE(db) << db.error().message();
        return std::move(*db);
    }

    // Reads past the command layer, so a set password appears here in full. "missing" stands for a
    // failed read, whatever the cause.
    std::string stored_profile(const std::string& name) {
        auto store = db();
        auto p = vorn_profile::read_profile(store, name);
        return p ? p->serialize() : "missing";
    }

    std::string stored_network(const std::string& name) {
        auto store = db();
        auto n = vorn_profile::read_network(store, name);
        return n ? n->serialize() : "missing";
    }

    // .vorn under HOME is where import looks for profiles.cfg and networks.cfg.
    void write_home_file(const std::string& name, const std::string& text) {
        fs::create_directories(dir_ / ".vorn");
        std::ofstream(dir_ / ".vorn" / name) << text;
    }

    fs::path dir_;
    // Read again by each run, so a test can point later commands at another file.
    std::string db_path_;
    std::optional<std::string> saved_home_;
};

// Compared as whole text, so field order and spacing count as well as values.
constexpr const char* DEFAULT_PROFILE =
    R"({"name":"default","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":38400}}})";
constexpr const char* DEFAULT_NETWORK =
    R"({"name":"default","channel":4,"net_id":7212,"rpc_crc":false,"packet_crc":false,"encryption":false,"encryption_key":"","default_group":1,"default_ttl":5,"default_cb_timeout":2,"default_cb_retries":2,"default_delay":50})";

std::string tcp_profile(const std::string& name, const std::string& password = "") {
    // name and password are pasted in as they are, so a caller escapes them for JSON first: the
    // password s3cr"t is passed with a backslash before the quote.
    return R"({"name":")" + name +
           R"(","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":8472,"ssl":false,"username":"","password":")" +
           password + R"("}}})";
}

// ---- record commands ----

TEST_F(Config, NewShowCopyMoveAndDeleteRecords) {
    // Nothing was created yet: opening a new database supplies the default records.
    EXPECT_EQ(run("show", "profile", {{"name", "default"}}).out, std::string(DEFAULT_PROFILE) + "\n");

    // The name is already taken, and new replaces the record rather than refusing it: serial
    // becomes tcp.
    ASSERT_TRUE(run("new", "profile", {{"kind", "tcp"}, {"name", "default"}}).result);
    EXPECT_EQ(run("show", "profile", {{"name", "default"}}).out, tcp_profile("default") + "\n");

    ASSERT_TRUE(run("new", "network", {{"name", "field"}}).result);
    ASSERT_TRUE(run("network", "", {{"name", "field"}, {"property", "channel"}, {"value", "11"}}).result);
    ASSERT_TRUE(run("copy", "network", {{"from", "field"}, {"to", "lab"}}).result);
    // {"name":" is 9 characters long, so replacing 5 characters at position 9 swaps field for lab.
    // The copy, channel 11 included, must differ in nothing else.
    EXPECT_EQ(stored_network("lab"), stored_network("field").replace(9, 5, "lab"));

    ASSERT_TRUE(run("move", "network", {{"from", "field"}, {"to", "site"}}).result);
    EXPECT_EQ(stored_network("field"), "missing");
    EXPECT_NE(stored_network("site").find(R"("name":"site","channel":11)"), std::string::npos);

    ASSERT_TRUE(run("copy", "profile", {{"from", "default"}, {"to", "p2"}}).result);
    ASSERT_TRUE(run("move", "profile", {{"from", "p2"}, {"to", "p3"}}).result);
    EXPECT_EQ(stored_profile("p2"), "missing");
    EXPECT_EQ(stored_profile("p3"), tcp_profile("p3"));

    ASSERT_TRUE(run("delete", "profile", {{"name", "p3"}}).result);
    EXPECT_EQ(stored_profile("p3"), "missing");
    // Deleting an unknown name is a silent success, unlike reading one.
    const auto nosuch = run("delete", "network", {{"name", "nosuch"}});
    EXPECT_TRUE(nosuch.result);
    EXPECT_EQ(nosuch.out, "");
}

TEST_F(Config, MovingARecordOntoItselfOpensNoDatabase) {
    // No record a exists, yet the move succeeds: equal names end the command before it opens the
    // database.
    EXPECT_TRUE(run("move", "profile", {{"from", "a"}, {"to", "a"}}).result);
    EXPECT_FALSE(fs::exists(db_path_));
}

TEST_F(Config, CopyingANetworkOntoItselfRewritesIt) {
    // Unlike a move, this goes through a read and a write; the stored text must come out
    // unchanged.
    EXPECT_TRUE(run("copy", "network", {{"from", "default"}, {"to", "default"}}).result);
    EXPECT_EQ(stored_network("default"), DEFAULT_NETWORK);
}

TEST_F(Config, MissingArgumentsAndRecordsAreErrors) {
    const auto no_name = run("show", "profile");
    EXPECT_EQ(no_name.error_report(), "arg name not found");
    EXPECT_TRUE(fs::exists(db_path_));  // opened (and created) before the argument was read

    // Names are case-sensitive, so Default does not find default.
    const auto wrong_case = run("show", "profile", {{"name", "Default"}});
    EXPECT_EQ(wrong_case.error_report(), "database error\n\nCaused by:\n    Query returned no rows");
    EXPECT_EQ(wrong_case.out, "");
    EXPECT_EQ(run("copy", "profile", {{"from", "nosuch"}, {"to", "x"}}).error_report(),
              "database error\n\nCaused by:\n    Query returned no rows");

    // Opening can create the file but not its parent directory, so this path fails. message() is
    // the outermost description and causes() starts with the next one.
    db_path_ = (dir_ / "missing-dir" / "ostrel.db").string();
    const auto open_failure = run("list", "profile");
    ASSERT_FALSE(open_failure.result);
    EXPECT_EQ(open_failure.result.error().message(), "Unable to create/open ostrel's config db");
    EXPECT_EQ(open_failure.result.error().causes().front(), "database error");
}

TEST_F(Config, ListingSkipsUnreadableRowsAndRestoresTheDefault) {
    ASSERT_TRUE(run("new", "network", {{"name", "b"}}).result);
    {
        auto store = db();
        // Raw SQL gets past the command's own serialising: one row holds JSON cut short, the other
        // a blob in place of text. Both are left out of the list without an error.
        ASSERT_TRUE(store.execute("INSERT INTO network (name, data) VALUES ('broken', '{\"name\":')"));
        ASSERT_TRUE(store.execute("INSERT INTO network (name, data) VALUES ('blob', x'00')"));
    }
    const auto networks = run("list", "network");
    EXPECT_TRUE(networks.result);
    EXPECT_EQ(networks.out, "\"default\"\n\"b\"\n");

    // The next command finds no default profile and puts one back before listing.
    ASSERT_TRUE(run("delete", "profile", {{"name", "default"}}).result);
    EXPECT_EQ(run("list", "profile").out, "\"default\"\n");
}

// Two commands started together on one record. The first (run here) is
// held just before it writes the record back while the real binary runs the
// second: having read the record under the write lock, the first keeps the
// second waiting, which then works on what the first wrote. Nothing that
// either command reports as done is undone by the other.
struct HeldWrite {
    const char* label;
    std::string command, nested;  // the first command, on the profile (or network) "p"
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> other;  // the second command's arguments
    int other_status;
    std::string name;    // the record looked at afterwards
    std::string stored;  // its stored text, or "missing"
};

// Without this googletest would print the struct as raw bytes in its messages.
void PrintTo(const HeldWrite& c, std::ostream* os) { *os << c.label; }

class HeldWhileWriting : public Config, public ::testing::WithParamInterface<HeldWrite> {};

TEST_P(HeldWhileWriting, NeitherCommandUndoesTheOther) {
    const auto& c = GetParam();
    // An edit names the kind in command, a copy or move in nested, so both are looked at.
    const bool network = c.command == "network" || c.nested == "network";
    if (network)
        ASSERT_TRUE(run("new", "network", {{"name", "p"}}).result);
    else
        ASSERT_TRUE(run("new", "profile", {{"kind", "serial"}, {"name", "p"}}).result);
    {
        // Must exist before the first command starts and until its end, since that command's
        // INSERT is what sets off the second one. The block ends it before the stored record is
        // read.
        ostrel_test::HeldStatement hold(network ? "INSERT INTO network" : "INSERT INTO profile", db_path_,
                                        c.other);
        const auto first = run(c.command, c.nested, c.values);
        EXPECT_TRUE(first.result) << first.error_report();
        // Without this the test could pass with no overlap at all, simply because the awaited
        // write was not met.
        ASSERT_TRUE(hold.fired());
        const auto other = hold.other();
        EXPECT_EQ(other.status, c.other_status) << other.err;
    }
    EXPECT_EQ(network ? stored_network(c.name) : stored_profile(c.name), c.stored);
}

// Both edits are present: the second command read the record with /dev/ttyX in it and added the
// speed. Had it read the earlier record, its write would have brought /dev/vorn1 back.
const std::string DEVICE_AND_SPEED =
    R"({"name":"p","address":"","network":"default","link":{"Serial":{"device":"/dev/ttyX","speed":9601}}})";
const std::string SPEED_9601 =
    R"({"name":"p","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":9601}}})";

// In the network row channel 11 and default_ttl 9 must both survive. A copy onto itself would put
// the old speed back if the other command could write between its read and its write. In the last
// row q keeps 38400 and the second command exits with 1, as p is gone by then.
INSTANTIATE_TEST_SUITE_P(
    Store, HeldWhileWriting,
    ::testing::Values(
        HeldWrite{"two_profile_properties",
                  "profile",
                  "",
                  {{"name", "p"}, {"property", "device"}, {"value", "/dev/ttyX"}},
                  {"config", "profile", "p", "speed", "9601"},
                  0,
                  "p",
                  DEVICE_AND_SPEED},
        HeldWrite{
            "two_network_properties",
            "network",
            "",
            {{"name", "p"}, {"property", "channel"}, {"value", "11"}},
            {"config", "network", "p", "default_ttl", "9"},
            0,
            "p",
            R"({"name":"p","channel":11,"net_id":7212,"rpc_crc":false,"packet_crc":false,"encryption":false,"encryption_key":"","default_group":1,"default_ttl":9,"default_cb_timeout":2,"default_cb_retries":2,"default_delay":50})"},
        HeldWrite{"copy_onto_itself",
                  "copy",
                  "profile",
                  {{"from", "p"}, {"to", "p"}},
                  {"config", "profile", "p", "speed", "9601"},
                  0,
                  "p",
                  SPEED_9601},
        // The edit comes after the move: it finds no record and says so.
        HeldWrite{
            "move_then_edit",
            "move",
            "profile",
            {{"from", "p"}, {"to", "q"}},
            {"config", "profile", "p", "speed", "9601"},
            1,
            "q",
            R"({"name":"q","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":38400}}})"}),
    [](const auto& info) { return info.param.label; });

// ---- property editing ----

struct PropertyCase {
    const char* label;
    bool tcp;  // the profile's link
    std::string property;
    // No value shows the property, a value sets it; an empty string counts as a value.
    std::optional<std::string> value;
    std::string out;     // standard output
    std::string error;   // the error report, empty for success
    // Checked for failures too, where it must equal the record as created.
    std::string stored;  // the stored profile afterwards
};

class ProfileProperty : public Config, public ::testing::WithParamInterface<PropertyCase> {};

const std::string SERIAL =
    R"({"name":"p","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":38400}}})";
const std::string SERIAL_115200 =
    R"({"name":"p","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":115200}}})";
const std::string SERIAL_9600 =
    R"({"name":"p","address":"","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":9600}}})";
const std::string TCP = tcp_profile("p");

TEST_P(ProfileProperty, ShowsOrSetsOneProperty) {
    const auto& c = GetParam();
    ASSERT_TRUE(run("new", "profile", {{"kind", c.tcp ? "tcp" : "serial"}, {"name", "p"}}).result);
    std::vector<std::pair<std::string, std::string>> values{{"name", "p"}, {"property", c.property}};
    // Leaving the pair out is what makes the command a read.
    if (c.value) values.emplace_back("value", *c.value);
    const auto outcome = run("profile", "", values);
    EXPECT_EQ(outcome.error_report(), c.error);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(stored_profile("p"), c.stored);
}

// The limits are tested one past the largest value: 4294967296 is 2^32 for speed, 65536 is 2^16
// for port. A property of the other link kind is ignored in silence, before its value is parsed,
// so fast as a speed on tcp is no error; a name that neither kind knows is one. Setting a password
// prints a placeholder, whereas asking for it prints the value.
INSTANTIATE_TEST_SUITE_P(
    Edit, ProfileProperty,
    ::testing::Values(
        PropertyCase{"read_speed", false, "speed", std::nullopt, "{\"speed\":38400}\n", "", SERIAL},
        PropertyCase{"set_speed", false, "speed", "115200", "{\"speed\":115200}\n", "", SERIAL_115200},
        PropertyCase{"speed_with_plus", false, "speed", "+9600", "{\"speed\":9600}\n", "", SERIAL_9600},
        PropertyCase{"speed_trailing_letter", false, "speed", "9600b", "", "invalid digit found in string",
                     SERIAL},
        PropertyCase{"speed_empty", false, "speed", "", "", "cannot parse integer from empty string", SERIAL},
        PropertyCase{"speed_too_large", false, "speed", "4294967296", "",
                     "number too large to fit in target type", SERIAL},
        PropertyCase{
            "address_unchecked", false, "address", "xyz", "{\"address\":\"xyz\"}\n", "",
            R"({"name":"p","address":"xyz","network":"default","link":{"Serial":{"device":"/dev/vorn1","speed":38400}}})"},
        PropertyCase{"host_on_serial_is_silent", false, "host", "10.0.0.1", "", "", SERIAL},
        PropertyCase{"speed_on_tcp_is_not_parsed", true, "speed", "fast", "", "", TCP},
        PropertyCase{
            "set_port", true, "port", "9000", "{\"port\":9000}\n", "",
            R"({"name":"p","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":9000,"ssl":false,"username":"","password":""}}})"},
        PropertyCase{"port_too_large", true, "port", "65536", "", "number too large to fit in target type",
                     TCP},
        PropertyCase{
            "ssl_true", true, "ssl", "true", "{\"ssl\":true}\n", "",
            R"({"name":"p","address":"","network":"default","link":{"Tcp":{"host":"127.0.0.1","port":8472,"ssl":true,"username":"","password":""}}})"},
        PropertyCase{"ssl_upper_case", true, "ssl", "TRUE", "", "provided string was not `true` or `false`",
                     TCP},
        // A set-up script's log must not keep the secret it sets.
        PropertyCase{"password_set_is_not_echoed", true, "password", "s3cr\"t",
                     "{\"password\":\"<redacted>\"}\n", "", tcp_profile("p", "s3cr\\\"t")},
        PropertyCase{"empty_password_is_shown_when_asked_for", true, "password", std::nullopt,
                     "{\"password\":\"\"}\n", "", TCP},
        PropertyCase{"unknown_property", false, "colour", std::nullopt, "",
                     "unknown profile property `colour`", SERIAL},
        PropertyCase{"unknown_property_with_value", true, "speeds", "1", "",
                     "unknown profile property `speeds`", TCP}),
    [](const auto& info) { return std::string(info.param.label); });

struct NetworkCase {
    const char* label;
    std::string property;
    std::optional<std::string> value;
    std::string out;
    std::string error;
    // The comma after a number is part of the search text, so 4 does not match a stored 40.
    std::string field;  // the stored field afterwards, as it appears in the JSON
};

class NetworkProperty : public Config, public ::testing::WithParamInterface<NetworkCase> {};

TEST_P(NetworkProperty, ShowsOrSetsOneProperty) {
    const auto& c = GetParam();
    // The default network needs no setup, since opening the database creates it.
    std::vector<std::pair<std::string, std::string>> values{{"name", "default"}, {"property", c.property}};
    if (c.value) values.emplace_back("value", *c.value);
    const auto outcome = run("network", "", values);
    EXPECT_EQ(outcome.error_report(), c.error);
    EXPECT_EQ(outcome.out, c.out);
    const auto stored = stored_network("default");
    EXPECT_NE(stored.find(c.field), std::string::npos) << stored;
    // One field is not enough after an error: the rest of the record must be untouched too.
    if (!c.error.empty()) {
        EXPECT_EQ(stored, DEFAULT_NETWORK);
    }
}

// 0x1c2d is 4096 + 3072 + 32 + 13 = 7213. A net_id of -1 wraps to the 16-bit 65535, while channel
// refuses -1. Flags take TRUE in capitals or an integer, where 0x2 counts as true. A quoted '5' is
// text and no integer, and for the key 1234 and none are not text. In the key the space is stored
// as \x20 and \x7f as \x7F; JSON then doubles the backslashes.
INSTANTIATE_TEST_SUITE_P(
    Edit, NetworkProperty,
    ::testing::Values(
        NetworkCase{"read_channel", "channel", std::nullopt, "{\"channel\":4}\n", "", "\"channel\":4,"},
        NetworkCase{"channel_too_large", "channel", "256", "", "number too large to fit in target type",
                    "\"channel\":4,"},
        NetworkCase{"channel_negative", "channel", "-1", "", "invalid digit found in string",
                    "\"channel\":4,"},
        NetworkCase{"net_id_hex", "net_id", "0x1c2d", "{\"net_id\":7213}\n", "", "\"net_id\":7213,"},
        NetworkCase{"net_id_decimal", "net_id", "7212", "{\"net_id\":7212}\n", "", "\"net_id\":7212,"},
        NetworkCase{"net_id_negative", "net_id", "-1", "{\"net_id\":65535}\n", "", "\"net_id\":65535,"},
        NetworkCase{"net_id_not_integer", "net_id", "abc", "", "net_id needs an integer value",
                    "\"net_id\":7212,"},
        NetworkCase{"group_quoted_number_is_text", "default_group", "'5'", "",
                    "default_group needs an integer value", "\"default_group\":1,"},
        NetworkCase{"rpc_crc_upper_true", "rpc_crc", "TRUE", "{\"rpc_crc\":true}\n", "", "\"rpc_crc\":true,"},
        NetworkCase{"packet_crc_integer", "packet_crc", "0x2", "{\"packet_crc\":true}\n", "",
                    "\"packet_crc\":true,"},
        NetworkCase{"encryption_zero", "encryption", "0x0", "{\"encryption\":false}\n", "",
                    "\"encryption\":false,"},
        NetworkCase{"encryption_word", "encryption", "yes", "", "encryption needs a boolean or integer value",
                    "\"encryption\":false,"},
        NetworkCase{"key_escaped_and_not_echoed", "encryption_key", "a\\tb\\nc\\rd e\\x01\\x7f~",
                    "{\"encryption_key\":\"<redacted>\"}\n", "",
                    "\"encryption_key\":\"a\\\\tb\\\\nc\\\\rd\\\\x20e\\\\x01\\\\x7F~\","},
        NetworkCase{"key_number", "encryption_key", "1234", "", "encryption_key needs a text value",
                    "\"encryption_key\":\"\","},
        NetworkCase{"key_none", "encryption_key", "none", "", "encryption_key needs a text value",
                    "\"encryption_key\":\"\","},
        NetworkCase{"ttl_plus", "default_ttl", "+9", "{\"default_ttl\":9}\n", "", "\"default_ttl\":9,"},
        NetworkCase{"unknown_property", "name", "x", "", "unknown network property `name`",
                    "\"name\":\"default\""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Config, WholeRecordsHideASetPasswordOrKey) {
    ASSERT_TRUE(run("new", "profile", {{"kind", "tcp"}, {"name", "p"}}).result);
    ASSERT_TRUE(run("profile", "", {{"name", "p"}, {"property", "password"}, {"value", "hunter2"}}).result);
    ASSERT_TRUE(run("network", "",
                    {{"name", "default"}, {"property", "encryption_key"}, {"value", "0123456789abcdef"}})
                    .result);

    // An unset password would show as an empty string, so the placeholder also tells that one is
    // set.
    const auto redacted_profile = tcp_profile("p", "<redacted>") + "\n";
    EXPECT_EQ(run("show", "profile", {{"name", "p"}}).out, redacted_profile);
    EXPECT_EQ(run("profile", "", {{"name", "p"}}).out, redacted_profile);
    EXPECT_EQ(run("network", "", {{"name", "default"}}).out.find("0123456789abcdef"), std::string::npos);
    EXPECT_NE(run("show", "network", {{"name", "default"}}).out.find(R"("encryption_key":"<redacted>")"),
              std::string::npos);

    // Naming the property without a value prints the secret itself; hiding is done on output, as
    // the stored records below show.
    EXPECT_EQ(run("profile", "", {{"name", "p"}, {"property", "password"}}).out,
              "{\"password\":\"hunter2\"}\n");
    EXPECT_EQ(run("network", "", {{"name", "default"}, {"property", "encryption_key"}}).out,
              "{\"encryption_key\":\"0123456789abcdef\"}\n");
    EXPECT_EQ(stored_profile("p"), tcp_profile("p", "hunter2"));
    EXPECT_NE(stored_network("default").find("0123456789abcdef"), std::string::npos);
}

// ---- import ----

const std::string OLD_PROFILES =
    "[bench]\n"
    "kind = serial\n"
    "address = 0a0b0c\n"
    "network = lab\n"
    "device = \"/dev/ttyUSB0\"\n"
    "speed = +38400\n"
    "[proxy]\n"
    "kind = tcp\n"
    "address =\n"
    "network = default\n"
    "host = gw.example\n"
    "port = 8472\n"
    "ssl = True\n"
    "username = admin\n"
    "password = 'p;w'\n";

// Both net_id spellings are hexadecimal: 0x0x1c2c loses its repeated prefix and 1C2C needs none,
// and both give 7212. second_crc turns into rpc_crc. AES-128 turns encryption on; aes-128 with an
// empty key comes out as off. The doubled backslash in the key is read as one, so \x41 stays text
// instead of becoming a letter.
const std::string OLD_NETWORKS =
    "[default]\n"
    "channel = 11\n"
    "net_id = 0x0x1c2c\n"
    "second_crc = FALSE\n"
    "packet_crc = true\n"
    "encryption_type = AES-128\n"
    "encryption_key = \\\\x41BCDEFGHIJKLMNOP\n"
    "default_group = 2\n"
    "default_ttl = 7\n"
    "default_delay = 0\n"
    "default_cb_timeout = 3\n"
    "default_cb_retries = 4\n"
    "[plain]\n"
    "channel = 4\n"
    "net_id = 1C2C\n"
    "second_crc = false\n"
    "packet_crc = false\n"
    "encryption_type = aes-128\n"
    "encryption_key =\n"
    "default_group = 1\n"
    "default_ttl = 5\n"
    "default_delay = 50\n"
    "default_cb_timeout = 2\n"
    "default_cb_retries = 2\n";

TEST_F(Config, ImportsProfilesThenNetworks) {
    write_home_file("profiles.cfg", OLD_PROFILES);
    write_home_file("networks.cfg", OLD_NETWORKS);

    const auto outcome = run("import", "");
    ASSERT_TRUE(outcome.result) << outcome.error_report();

    // The network lab is not among the imported networks, and the profile is still accepted.
    const std::string bench =
        R"({"name":"bench","address":"0a0b0c","network":"lab","link":{"Serial":{"device":"/dev/ttyUSB0","speed":38400}}})";
    // Used twice, with the placeholder for the printed line and with the real password for the
    // stored one.
    const auto proxy = [](const std::string& password) {
        return R"({"name":"proxy","address":"","network":"default","link":{"Tcp":{"host":"gw.example","port":8472,"ssl":true,"username":"admin","password":")" +
               password + R"("}}})";
    };
    const auto network_default = [](const std::string& key) {
        return R"({"name":"default","channel":11,"net_id":7212,"rpc_crc":false,"packet_crc":true,"encryption":true,"encryption_key":")" +
               key +
               R"(","default_group":2,"default_ttl":7,"default_cb_timeout":3,"default_cb_retries":4,"default_delay":0})";
    };
    const std::string plain =
        R"({"name":"plain","channel":4,"net_id":7212,"rpc_crc":false,"packet_crc":false,"encryption":false,"encryption_key":"","default_group":1,"default_ttl":5,"default_cb_timeout":2,"default_cb_retries":2,"default_delay":50})";
    // Profiles are printed before networks, in file order, one record per line.
    EXPECT_EQ(outcome.out, bench + "\n" + proxy("<redacted>") + "\n" + network_default("<redacted>") + "\n" +
                               plain + "\n");

    EXPECT_EQ(stored_profile("bench"), bench);
    // The quotes are removed, and the semicolon inside them does not start a comment.
    EXPECT_EQ(stored_profile("proxy"), proxy("p;w"));
    EXPECT_EQ(stored_network("default"), network_default("\\\\x41BCDEFGHIJKLMNOP"));
    EXPECT_EQ(stored_network("plain"), plain);
}

struct ImportFailure {
    const char* label;
    std::string profiles;                 // profiles.cfg; none written when empty
    std::optional<std::string> networks;  // networks.cfg; none: no file
    std::string report;
    // Names not listed here must be absent from both the database and the output.
    std::vector<std::string> profiles_written;
};

class ImportFails : public Config, public ::testing::WithParamInterface<ImportFailure> {};

TEST_P(ImportFails, ReportsTheStepAndKeepsWhatWasWritten) {
    const auto& c = GetParam();
    if (!c.profiles.empty()) write_home_file("profiles.cfg", c.profiles);
    if (c.networks) write_home_file("networks.cfg", *c.networks);
    const auto outcome = run("import", "");
    EXPECT_EQ(outcome.error_report(), c.report);
    // These are the section names of OLD_PROFILES, so a partly written file would be noticed.
    for (const auto& name : {"bench", "proxy"}) {
        const bool expected =
            std::find(c.profiles_written.begin(), c.profiles_written.end(), name) != c.profiles_written.end();
        EXPECT_EQ(stored_profile(name) != "missing", expected) << name;
        EXPECT_EQ(outcome.out.find(name) != std::string::npos, expected) << name;
    }
}

std::string replace(std::string text, const std::string& from, const std::string& to) {
    // Changes the first match. If from is absent, find gives npos and string::replace throws, so a
    // case cannot silently run on unmodified text.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Two or more causes are numbered from 0, as in the rows below; a single cause is printed without
// a number.
const std::string IMPORT_ERROR = "unable to import config\n\nCaused by:\n";

INSTANTIATE_TEST_SUITE_P(
    Import, ImportFails,
    ::testing::Values(
        ImportFailure{"entry_above_first_header",
                      "stray = 1\n" + OLD_PROFILES,
                      OLD_NETWORKS,
                      IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: field name not found",
                      {}},
        ImportFailure{
            "missing_key",
            replace(OLD_PROFILES, "username = admin\n", ""),
            OLD_NETWORKS,
            IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: field username not found",
            {}},
        ImportFailure{"ssl_yes",
                      replace(OLD_PROFILES, "ssl = True", "ssl = yes"),
                      OLD_NETWORKS,
                      IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: parse bool error\n"
                                     "    2: provided string was not `true` or `false`",
                      {}},
        ImportFailure{"speed_with_fraction",
                      replace(OLD_PROFILES, "+38400", "38400.0"),
                      OLD_NETWORKS,
                      IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: parse int error\n"
                                     "    2: invalid digit found in string",
                      {}},
        ImportFailure{
            "unknown_kind",
            replace(OLD_PROFILES, "kind = tcp", "kind = TCP"),
            OLD_NETWORKS,
            IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: unknown profile kind \"TCP\"",
            {}},
        ImportFailure{"bad_x_escape",
                      replace(OLD_PROFILES, "admin", "ad\\x4min"),
                      OLD_NETWORKS,
                      IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: ini config error\n"
                                     "    2: line 14: invalid \\x escape (four hexadecimal digits expected)",
                      {}},
        ImportFailure{"net_id_upper_x",
                      OLD_PROFILES,
                      replace(OLD_NETWORKS, "0x0x1c2c", "0X1C2C"),
                      IMPORT_ERROR + "    0: unable to read old ostrel networks\n    1: parse int error\n"
                                     "    2: invalid digit found in string",
                      {"bench", "proxy"}},
        ImportFailure{"net_id_bare_prefix",
                      OLD_PROFILES,
                      replace(OLD_NETWORKS, "0x0x1c2c", "0x"),
                      IMPORT_ERROR + "    0: unable to read old ostrel networks\n    1: parse int error\n"
                                     "    2: cannot parse integer from empty string",
                      {"bench", "proxy"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Config, ImportWithoutFilesNamesTheMissingFile) {
    // Both files are absent, and the profiles are reported because they are read first.
    auto outcome = run("import", "");
    EXPECT_EQ(outcome.error_report(),
              IMPORT_ERROR + "    0: unable to read old ostrel profiles\n    1: ini config error\n    2: " +
                  (dir_ / ".vorn/profiles.cfg").string() + ": No such file or directory");

    // With the first file present the import gets as far as the networks; the two profiles are
    // already printed and stored, and stay so.
    write_home_file("profiles.cfg", OLD_PROFILES);
    outcome = run("import", "");
    EXPECT_EQ(outcome.error_report(),
              IMPORT_ERROR + "    0: unable to read old ostrel networks\n    1: ini config error\n    2: " +
                  (dir_ / ".vorn/networks.cfg").string() + ": No such file or directory");
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 2);
    EXPECT_NE(stored_profile("bench"), "missing");
}

}  // namespace
}  // namespace ostrel::config
