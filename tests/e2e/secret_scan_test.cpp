// Every command that handles a secret (the proxy password, a network key),
// run through the built binary with every log record on (OSTREL_LOG=trace):
// the secret (also the script-image key, the MG bootloader's entry string
// and the Atmel modules' command marker, set at configure time) must not
// appear on standard error in any
// form a record could give it: as text, as hex of either case with or without separators or
// escapes, as a decimal byte list, or one byte per record.
//
// A new command joins with one line in CASES.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/vrx.h"
#include "module_values.h"
#include "sim/bootloader.h"
#include "sim/simulator.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view KEY = "Qz7vK2pX9wLm4Rt8";   // a network key, or NV parameter 51's value
constexpr std::string_view PASSWORD = "pW3nJ8xVq5Zc";  // the proxy's password
// How many secret bytes in a row count as a leak.
constexpr std::size_t WINDOW = 6;

std::string escaped(std::string_view text) {
    std::string out;
    for (unsigned char c : text) out += fmt::format("\\x{:02x}", c);
    return out;
}

// What the scan looks for: the two above and the values set at configure time.
constexpr std::string_view BUILD_SECRETS[] = {KEY, PASSWORD, OSTREL_SCRIPT_IMAGE_KEY, OSTREL_MG_ENTRY_STRING,
                                              OSTREL_ATMEL_COMMAND_MARKER};

// ---- the scan ----

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string erase_all(std::string text, std::string_view what) {
    for (std::size_t at; (at = text.find(what)) != std::string::npos;) text.erase(at, what.size());
    return text;
}

std::string without_chars(const std::string& text, std::string_view chars) {
    std::string out;
    for (char c : text)
        if (chars.find(c) == std::string_view::npos) out += c;
    return out;
}

std::string hex_of(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += fmt::format("{:02x}", c);
    return out;
}

std::string decimals_of(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) out += fmt::format("{},", c);
    out.pop_back();
    return out;
}

// The last word of every line read as one byte (hex and decimal), for
// records that show one byte each; lines that end otherwise break the run.
std::vector<std::vector<int>> bytes_per_line(const std::string& err) {
    std::vector<std::vector<int>> runs(2);  // hex, decimal
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        if (end == std::string::npos) end = err.size();
        std::string line = err.substr(start, end - start);
        while (!line.empty() && (line.back() == ',' || line.back() == ' ')) line.pop_back();
        const std::size_t cut = line.find_last_of(" [(");
        const std::string word = line.substr(cut == std::string::npos ? 0 : cut + 1);
        auto all = [&](int (*is)(int)) {
            return std::all_of(word.begin(), word.end(),
                               [is](char ch) { return is(static_cast<unsigned char>(ch)); });
        };
        const bool hex = !word.empty() && word.size() <= 2 && all(::isxdigit);
        const bool dec = !word.empty() && word.size() <= 3 && all(::isdigit);
        runs[0].push_back(hex ? std::stoi(word, nullptr, 16) : -1);
        runs[1].push_back(dec && std::stoi(word) < 256 ? std::stoi(word) : -1);
        start = end + 1;
    }
    return runs;
}

// The form in which `err` shows WINDOW bytes in a row of the secret, if any.
std::optional<std::string> leak_in(const std::string& err, std::string_view secret) {
    const std::string hex_view =
        without_chars(erase_all(erase_all(lower(err), "\\x"), "0x"), " \t\r\n:-,_[]{}\"");
    const std::string decimal_view = without_chars(err, " \t\r\n[]");
    const auto per_line = bytes_per_line(err);
    for (std::size_t at = 0; at + WINDOW <= secret.size(); ++at) {
        const std::string_view window = secret.substr(at, WINDOW);
        if (err.find(window) != std::string::npos) return "text " + std::string(window);
        if (hex_view.find(hex_of(window)) != std::string::npos) return "hex " + hex_of(window);
        const std::string decimals = decimals_of(window);
        for (std::size_t pos = decimal_view.find(decimals); pos != std::string::npos;
             pos = decimal_view.find(decimals, pos + 1))
            if (pos == 0 || !std::isdigit(static_cast<unsigned char>(decimal_view[pos - 1])))
                return "decimal list " + decimals;
        std::vector<int> wanted(window.begin(), window.end());
        for (auto& b : wanted) b = static_cast<unsigned char>(b);
        for (const auto& run : per_line)
            if (std::search(run.begin(), run.end(), wanted.begin(), wanted.end()) != run.end())
                return "one byte per record " + hex_of(window);
    }
    return std::nullopt;
}

// The scan must find what it is there to find.
TEST(SecretScan, FindsTheSecretInEveryForm) {
    const std::string key(KEY);
    const std::vector<std::string> leaky = {
        "x " + key.substr(3, 7) + " y",
        "bytes " + hex_of(key),
        "BYTES " + upper(hex_of(key)).substr(0, 14) + "\n",
        fmt::format("{:02X}:{:02X}:{:02X}:{:02X}:{:02X}:{:02X}", 'K', '2', 'p', 'X', '9', 'w'),
        "quoted \"" + escaped(key) + "\"",
        "list [81, 122, 55, 118, 75, 50, 112, 88]",
        "list [\n    81,\n    122,\n    55,\n    118,\n    75,\n    50,\n]",
        "a 51\nb 7a\nc 37\nd 76\ne 4b\nf 32\n",
    };
    for (const auto& text : leaky) EXPECT_TRUE(leak_in(text, KEY)) << text;
    for (const std::string text : {"<redacted>", "list [181, 122, 55, 118, 75, 50]", "51 7a 37 76 4b"})
        EXPECT_FALSE(leak_in(text, KEY)) << text;
}

// The values set at configure time reach the code through a generated header
// in the build directory: no compile command carries one, so none stands in
// compile_commands.json, a failed compile's command line or `ps`.
TEST(SecretScan, NoCompileCommandCarriesABuildValue) {
    std::ifstream in(fs::path(OSTREL_BUILD_DIR) / "compile_commands.json");
    ASSERT_TRUE(in) << "the build exports its compile commands";
    const std::string commands((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(commands.find("secret_scan_test.cpp"), std::string::npos);
    for (std::string_view value :
         {OSTREL_SCRIPT_IMAGE_KEY, OSTREL_MG_ENTRY_STRING, OSTREL_ATMEL_COMMAND_MARKER})
        EXPECT_EQ(commands.find(value), std::string::npos) << value;
}

// ---- the commands ----

struct Setup {
    vornsim::Transport transport = vornsim::Transport::Pty;
    bool encrypted = false;    // the network's key is KEY
    bool key_on_node = false;  // node 0a1b2c holds KEY as NV parameter 51
    vornsim::Faults::Proxy proxy = vornsim::Faults::Proxy::None;
    std::function<void(e2e::SimHarness&)> prepare;  // after the default rows are planted
    // The profile's port is this simulated bootloader's.
    std::optional<vornsim::BootloaderConfig> bootloader;
};

struct Case {
    const char* name;
    Setup setup;
    std::vector<std::string> argv;
    int status;
    // A defect that leaks the secret and is being fixed elsewhere: the case is
    // skipped, naming it, until the fix lands.
    const char* known_defect = nullptr;
};

const Setup PTY{};
const Setup TCP{vornsim::Transport::Tcp};
const Setup PTY_AES{vornsim::Transport::Pty, true};
const Setup TCP_AES{vornsim::Transport::Tcp, true};
const Setup PTY_KEY_ON_NODE{vornsim::Transport::Pty, false, true};
const Setup TCP_AES_KEY_ON_NODE{vornsim::Transport::Tcp, true, true};

// Where the previous version kept its settings, with a password and a key.
void write_old_config(e2e::SimHarness& h) {
    fs::create_directories(h.home() / ".vorn");
    std::ofstream(h.home() / ".vorn/profiles.cfg")
        << "[old]\nkind = tcp\naddress = \nnetwork = oldnet\nhost = 127.0.0.1\nport = 1\nssl = false\n"
           "username = vorn\npassword = "
        << PASSWORD << "\n";
    std::ofstream(h.home() / ".vorn/networks.cfg")
        << "[oldnet]\nchannel = 4\nnet_id = 0x1c2c\nsecond_crc = false\npacket_crc = false\n"
           "encryption_type = AES-128\nencryption_key = "
        << KEY << "\ndefault_group = 1\ndefault_ttl = 5\ndefault_delay = 0\ndefault_cb_timeout = 1\n"
        << "default_cb_retries = 1\n";
}

// A profile that names a port that is not there, for the failed set-up's record.
void point_at_missing_port(e2e::SimHarness& h) {
    auto profile = h.profile_for_sim();
    std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = (h.home() / "no-such-port").string();
    h.plant(profile, h.network_for_sim());
}

// The network the moves go to, encrypted with KEY.
void plant_destination(e2e::SimHarness& h) {
    auto n = ostrel::vorn_profile::Network::new_named("dest");
    n.channel = 9;
    n.net_id = 0xBEEF;
    n.encryption = true;
    n.encryption_key = std::string(KEY);
    h.plant(h.profile_for_sim(), n);
}

std::vector<uint8_t> pattern(std::size_t n) {
    std::vector<uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files that the commands name as {dir}/…: written into the harness's home.
void write_upload_files(e2e::SimHarness& h) {
    write_file(h.home() / "fw.gbl", pattern(600));
    if (const auto vrx = e2e::vrx_file(pattern(300))) write_file(h.home() / "s.vrx", *vrx);
}

const std::string K(KEY);
const std::string P(PASSWORD);
const Setup PTY_AES_FILES{vornsim::Transport::Pty, true, false, vornsim::Faults::Proxy::None,
                          write_upload_files};
const Setup PTY_FILES{vornsim::Transport::Pty, false, false, vornsim::Faults::Proxy::None,
                      write_upload_files};
const Setup TCP_AES_DEST{vornsim::Transport::Tcp, true, false, vornsim::Faults::Proxy::None,
                         plant_destination};
const Setup MG_BOOTLOADER{.prepare = write_upload_files, .bootloader = vornsim::BootloaderConfig{}};
const Setup ATMEL_BOOTLOADER{.bootloader = vornsim::BootloaderConfig{.kind = vornsim::BootloaderKind::Atmel}};
const Setup MG_BOOTLOADER_ECHO{.bootloader = vornsim::BootloaderConfig{.faults = {.echo = true}}};

const std::vector<Case> CASES = {
    // The configuration commands.
    {"config_network_key", PTY, {"config", "network", "default", "encryption_key", K}, 0},
    {"config_network_key_escaped", PTY, {"config", "network", "default", "encryption_key", escaped(KEY)}, 0},
    {"config_network_key_shown", PTY_AES, {"config", "network", "default", "encryption_key"}, 0},
    {"config_profile_password", TCP, {"config", "profile", "default", "password", P}, 0},
    {"config_profile_password_shown", TCP, {"config", "profile", "default", "password"}, 0},
    {"config_show_network", PTY_AES, {"config", "show", "network", "default"}, 0},
    {"config_show_profile", TCP, {"config", "show", "profile", "default"}, 0},
    {"config_copy_network", PTY_AES, {"config", "copy", "network", "default", "other"}, 0},
    {"config_move_profile", TCP, {"config", "move", "profile", "default", "other"}, 0},
    {"config_import", {.prepare = write_old_config}, {"config", "import"}, 0},
    // The proxy login, accepted and refused.
    {"proxy_login", TCP, {"node", "0a1b2c", "ping"}, 0},
    {"proxy_login_refused",
     {vornsim::Transport::Tcp, false, false, vornsim::Faults::Proxy::RefuseLogin},
     {"node", "0a1b2c", "ping"},
     1},
    // Encrypted networks: the key is made, used, and named in failure records.
    {"aes_node_info", PTY_AES, {"node", "0a1b2c", "info", "all"}, 0},
    {"aes_tcp_call", TCP_AES, {"rpc", "call", "unicast", "0a1b2c", "vmStat", "10"}, 0},
    {"aes_network_ping", PTY_AES, {"network", "ping", "-c", "1", "-i", "1"}, 0},
    {"aes_port_missing",
     {.encrypted = true, .prepare = point_at_missing_port},
     {"node", "0a1b2c", "ping"},
     1},
    // NV parameter 51, written and read back, or read.
    {"nvparam_key_write", PTY, {"node", "0a1b2c", "nvparam", "51", K}, 0},
    {"nvparam_key_write_aes", TCP_AES, {"node", "0a1b2c", "nvparam", "security.encryption-key", K}, 0},
    {"nvparam_key_read",
     PTY_KEY_ON_NODE,
     {"node", "0a1b2c", "nvparam", "security.encryption-key"},
     0},
    {"nvparam_key_write_escaped_aes", TCP_AES, {"node", "0a1b2c", "nvparam", "51", escaped(KEY)}, 0},
    {"nvparam_key_read_aes", TCP_AES_KEY_ON_NODE, {"node", "0a1b2c", "nvparam", "51"}, 0},
    // saveNvParam of parameter 51, sent and called.
    {"rpc_send_unicast", PTY, {"rpc", "send", "unicast", "0a1b2c", "saveNvParam", "51", K}, 0},
    {"rpc_send_mcast", PTY, {"rpc", "send", "multicast", "-t", "1", "saveNvParam", "51", K}, 0},
    {"rpc_send_dmcast", PTY_AES, {"rpc", "send", "directed-multicast", "0a1b2c", "saveNvParam", "51", K}, 0},
    {"rpc_call_unicast", TCP, {"rpc", "call", "unicast", "0a1b2c", "saveNvParam", "51", K}, 0},
    {"rpc_call_dmcast", PTY, {"rpc", "call", "directed-multicast", "0a1b2c", "saveNvParam", "51", K}, 0},
    {"node_send_unicast", TCP_AES, {"node", "0a1b2c", "send", "unicast", "saveNvParam", "51", K}, 0},
    {"node_call_dmcast", PTY, {"node", "0a1b2c", "call", "directed-multicast", "saveNvParam", "51", K}, 0},
    {"rpc_send_odd_spelling",
     PTY,
     {"rpc", "send", "unicast", "0a1b2c", "save\\x4evParam", "0x+33", K},
     0},
    // A move into an encrypted network: its key is written to the node.
    {"node_move_into_aes",
     {.prepare = plant_destination},
     {"node", "0a1b2c", "move", "dest"},
     0},
    {"find_move_into_aes",
     {.prepare = plant_destination},
     {"find", "0a1b2c", "--move", "dest"},
     0},
    {"node_move_into_aes_tcp_aes", TCP_AES_DEST, {"node", "0a1b2c", "move", "dest"}, 0},
    {"find_move_into_aes_tcp_aes", TCP_AES_DEST, {"find", "0a1b2c", "--move", "dest"}, 0},
    // Uploads: over an encrypted network, and the script image's own key.
    {"firmware_upload_aes", PTY_AES_FILES, {"node", "0a1b2c", "firmware", "upload", "{dir}/fw.gbl"}, 0},
    {"script_upload_aes", PTY_AES_FILES, {"node", "0a1b2c", "script", "upload", "{dir}/s.vrx"}, 0},
    {"script_unicast_upload", PTY_FILES, {"node", "0a1b2c", "script", "unicast-upload", "{dir}/s.vrx"}, 0},
    // The MG bootloader's entry string.
    {"recover_firmware_mg", MG_BOOTLOADER, {"recover", "firmware", "mg", "{dir}/fw.gbl"}, 0},
    // A line that echoes gives the entry string back.
    {"recover_id_mg_echo", MG_BOOTLOADER_ECHO, {"recover", "id", "mg"}, 1},
    {"recover_default_nvparam_mg_echo", MG_BOOTLOADER_ECHO, {"recover", "default-nvparam", "mg"}, 1},
    // The Atmel modules' command marker, in the command block. (Erasing the
    // script says "Script", which the placeholder script-image key holds.)
    {"recover_default_nvparam_atmel", ATMEL_BOOTLOADER, {"recover", "default-nvparam", "atmel"}, 0},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SecretScanOf : public ::testing::TestWithParam<Case> {};

TEST_P(SecretScanOf, TraceShowsTheSecretInNoForm) {
    const Case& c = GetParam();
    if (c.known_defect) GTEST_SKIP() << c.known_defect;
    e2e::HarnessOptions options;
    options.sim.transport = c.setup.transport;
    options.sim.auth.password = P;
    options.sim.faults.proxy = c.setup.proxy;
    options.sim.nodes = vornsim::default_nodes();
    if (c.setup.encrypted) {
        vornsim::Key key{};
        std::copy(KEY.begin(), KEY.end(), key.begin());
        options.sim.key = key;
    }
    if (c.setup.key_on_node) options.sim.nodes.at(1).nv[51] = vornsim::Value::str(KEY);
    options.cb_retries = 1;
    e2e::SimHarness h(options);
    if (c.setup.prepare) c.setup.prepare(h);
    std::unique_ptr<vornsim::Bootloader> bootloader;
    if (c.setup.bootloader) {
        auto started = vornsim::Bootloader::start(*c.setup.bootloader);
        ASSERT_TRUE(started) << started.error();
        bootloader = std::move(*started);
        auto profile = h.profile_for_sim();
        std::get<ostrel::vorn_profile::SerialLink>(profile.link).device = bootloader->pty_path();
        h.plant(profile, h.network_for_sim());
    }
    std::vector<std::string> argv = c.argv;
    for (auto& arg : argv)
        if (arg.starts_with("{dir}")) arg = h.home().string() + arg.substr(5);

    const auto r = h.run(argv, {"OSTREL_LOG=trace"});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find("TRACE"), std::string::npos) << "the run logged nothing to scan";
    for (std::string_view secret : BUILD_SECRETS) {
        const auto leak = leak_in(r.err, secret);
        EXPECT_FALSE(leak) << "the secret shows as " << *leak << " in:\n" << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, SecretScanOf, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
