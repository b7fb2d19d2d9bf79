// The connection set-up against the simulated bridge: a real pseudo-terminal
// and a real TCP proxy on 127.0.0.1, a real database file, in clear and on an
// encrypted network; then calls over the link it made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

#include "e2e/harness.h"
#include "ostrel/vorn.h"
#include "vorn2proto/log.h"

namespace {

using ostrel::vorn::Address;
using ostrel::vorn::DataType;
using testing::HasSubstr;
using testing::Not;

// Sets up links with get_vorn inside the test process, against a simulator that each SimHarness
// starts, and then makes calls over them. A test plants a profile and a network in the harness's
// database, builds the arguments with args_for, and checks either the resulting instance or the
// error. The fixture installs a CapturingSink for the length of each test, so that the log can be
// checked too: what is reported, how often, and that no password or key appears in it. Since the
// sink collects over a whole test, a check on one case has to start from the count before it.
constexpr Address BRIDGE{0x5D, 0xE2, 0xC8};
constexpr Address NODE{0x0A, 0x1B, 0x2C};
// Sixteen bytes, the length of an AES-128 key.
const vornsim::Key KEY{'s', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'b', 'y', 't', 'e', ' ', 'k', 'e', 'y'};

// Keeps log records in memory for the tests to inspect. One mutex guards the list, so writing and
// reading may happen on different threads.
class CapturingSink final : public vorn2proto::log::Sink {
public:
    // Accepting every level lets the search for leaked secrets cover debug output as well.
    bool enabled(vorn2proto::log::Level, std::string_view) const override { return true; }
    void write(vorn2proto::log::Level level, std::string_view target, std::string_view message) override {
        std::lock_guard lock(mu_);
        // The views are copied into strings, because the text they point to need not outlive the
        // call.
        records_.push_back({level, std::string(target), std::string(message)});
    }
    struct Record {
        vorn2proto::log::Level level;
        std::string target;
        std::string message;
    };
    // Returns a copy made under the lock, so a test can walk through it while further records
    // arrive.
    std::vector<Record> records() const {
        std::lock_guard lock(mu_);
        return records_;
    }

private:
    // Mutable because the const method records() has to lock it.
    mutable std::mutex mu_;
    std::vector<Record> records_;
};

class Connection : public testing::Test {
protected:
    void SetUp() override {
        auto sink = std::make_unique<CapturingSink>();
        // The plain pointer is taken before install receives the ownership. It is good only until
        // TearDown resets the log.
        sink_ = sink.get();
        vorn2proto::log::install(std::move(sink));
    }
    void TearDown() override { vorn2proto::log::reset(); }

    // The default network word "*profile*" stands for the network that the profile itself names.
    static ostrel::cli::ArgMatches args_for(const e2e::SimHarness& h, std::string network = "*profile*",
                                            std::string profile = "default") {
        ostrel::cli::ArgMatches m;
        m.set_values("rc", {h.rcfile()});
        m.set_values("profile", {std::move(profile)}, true);
        m.set_values("network", {std::move(network)}, true);
        return m;
    }

    // Filters everything captured since SetUp, not just what the latest call logged.
    std::vector<CapturingSink::Record> records(vorn2proto::log::Level level) const {
        std::vector<CapturingSink::Record> out;
        for (auto& r : sink_->records())
            if (r.level == level) out.push_back(r);
        return out;
    }

    CapturingSink* sink_ = nullptr;
};

e2e::HarnessOptions options_for(vornsim::Transport transport, bool encrypted) {
    e2e::HarnessOptions options;
    options.sim.transport = transport;
    if (encrypted) options.sim.key = KEY;
    return options;
}

TEST_F(Connection, CallsReachTheMeshOverSerialAndProxyInClearAndEncrypted) {
    struct Case {
        const char* name;
        vornsim::Transport transport;
        bool encrypted;
    };
    // Covers both transports, each in clear and encrypted; every case gets a harness, and so a
    // simulator, of its own.
    for (auto c : {Case{"serial", vornsim::Transport::Pty, false}, Case{"serial encrypted", vornsim::Transport::Pty, true},
                   Case{"proxy", vornsim::Transport::Tcp, false}, Case{"proxy encrypted", vornsim::Transport::Tcp, true}}) {
        e2e::SimHarness h(options_for(c.transport, c.encrypted));
        auto vorn = ostrel::vorn::get_vorn(args_for(h));
        ASSERT_TRUE(vorn) << c.name << ": " << vorn.error().report();
        EXPECT_EQ(vorn->address, (Address{0x00, 0x00, 0x10}));
        // The crypto part exists exactly when the simulator was given a key.
        EXPECT_EQ(vorn->crypto.has_value(), c.encrypted);
        // Acknowledgements are expected on the serial link but not through the TCP proxy.
        EXPECT_EQ(vorn->conn.expect_ack(), c.transport == vornsim::Transport::Pty);

        auto bridge = vorn->call_vmstat("bridge", ostrel::vorn::VMSTAT_SCRIPT_NAME);
        ASSERT_TRUE(bridge) << c.name << ": " << ostrel::Error(bridge.error()).report();
        EXPECT_EQ(bridge->origin, BRIDGE) << c.name;

        // A unicast call: route discovery through the bridge, then the answer.
        auto network = vorn->call_vmstat_ucast(NODE, ostrel::vorn::VMSTAT_NETWORK);
        ASSERT_TRUE(network) << c.name << ": " << ostrel::Error(network.error()).report();
        EXPECT_EQ(network->hibyte, 4) << c.name;
        EXPECT_EQ(network->data, DataType(DataType::Int{0x1C2C})) << c.name;
        // The route found for the first unicast call must be kept in the instance.
        EXPECT_TRUE(vorn->routes.contains(NODE)) << c.name;
        EXPECT_TRUE(records(vorn2proto::log::Level::Error).empty()) << c.name;
    }
}

TEST_F(Connection, NetworkOptionAndOwnAddress) {
    e2e::SimHarness h(options_for(vornsim::Transport::Pty, false));
    // A second network that differs from the simulator's in name and TTL, so that the tests can
    // tell which of the two was chosen.
    auto other = h.network_for_sim();
    other.name = "other";
    other.default_ttl = 9;
    struct Case {
        std::string address;
        Address expected;
    };
    // Six hexadecimal digits of either case are accepted. Empty text, five digits or a letter
    // outside a to f leave the instance with the default address 00.00.10.
    for (auto c : {Case{"0A0b0C", {0x0A, 0x0B, 0x0C}}, Case{"", {0, 0, 0x10}}, Case{"12345", {0, 0, 0x10}},
                   Case{"12345g", {0, 0, 0x10}}}) {
        auto profile = h.profile_for_sim();
        profile.address = c.address;
        profile.network = "other";
        // Planted again on every turn, because get_vorn reads the profile from the database.
        h.plant(profile, other);
        auto vorn = ostrel::vorn::get_vorn(args_for(h));
        ASSERT_TRUE(vorn) << vorn.error().report();
        EXPECT_EQ(vorn->address, c.expected) << c.address;
        EXPECT_EQ(vorn->network.name, "other");  // the profile's network
    }
    {
        // The stored profile still names "other" here, so getting "default" shows that the option
        // overrides it.
        auto named = ostrel::vorn::get_vorn(args_for(h, "default"));
        ASSERT_TRUE(named) << named.error().report();
        EXPECT_EQ(named->network.name, "default");
    }

    // The special word has to match exactly. With other letter case or a trailing space it is
    // looked up as an ordinary network name, and no such row exists.
    for (std::string word : {"*Profile*", "*profile* "}) {
        auto failed = ostrel::vorn::get_vorn(args_for(h, word));
        ASSERT_FALSE(failed) << word;
        EXPECT_EQ(failed.error().message(), "database error");
        EXPECT_EQ(failed.error().causes(), std::vector<std::string>{"Query returned no rows"});
    }
    // Only the address reader speaks up, about the malformed addresses.
    for (const auto& r : records(vorn2proto::log::Level::Error)) EXPECT_EQ(r.target, "vorn2proto::vorn2") << r.message;
}

TEST_F(Connection, FailuresBeforeTheLinkAreNotLogged) {
    e2e::SimHarness h(options_for(vornsim::Transport::Pty, false));
    auto failed = ostrel::vorn::get_vorn(args_for(h, "*profile*", "nosuch"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "database error");
    // The profile argument is not set at all, which fails before any lookup by name.
    ostrel::cli::ArgMatches no_profile;
    no_profile.set_values("rc", {h.rcfile()});
    auto missing = ostrel::vorn::get_vorn(no_profile);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "arg profile not found");
    EXPECT_TRUE(records(vorn2proto::log::Level::Error).empty());
}

// A port on 127.0.0.1 that nothing listens on.
uint16_t closed_port() {
    // Binding with port 0, left by the zeroed address, makes the kernel pick a free port, and
    // getsockname tells which. The socket never listens, so a connection to that port is refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port is stored in network byte order and has to be converted for use as a number.
    return ntohs(addr.sin_port);
}

TEST_F(Connection, LinkAndKeyFailuresAreLoggedWithoutPasswordOrKey) {
    struct Case {
        const char* name;
        vornsim::Transport transport;
        // Alters the working profile and network in the one respect that makes the case fail.
        std::function<void(ostrel::vorn_profile::Profile&, ostrel::vorn_profile::Network&)> change;
        std::string message;
        std::string cause;  // a part of the first cause, or empty for none
        bool address_read;  // the proxy login needed the own address
    };
    // The doubled backslash keeps \x00 as four characters of text in the record; it becomes a
    // single zero byte only when the key is unescaped.
    const std::string secret_key = "\\x00secret-key-15";  // 15 bytes once unescaped
    const std::vector<Case> cases{
        {"missing device", vornsim::Transport::Pty,
         [](auto& p, auto&) {
             std::get<ostrel::vorn_profile::SerialLink>(p.link).device = "/nonexistent/tty";
         },
         "serialport error", "No such file or directory", false},
        {"proxy not listening", vornsim::Transport::Tcp,
         [](auto& p, auto&) { std::get<ostrel::vorn_profile::TcpLink>(p.link).port = closed_port(); },
         "io error", "Connection refused", false},
        {"wrong password", vornsim::Transport::Tcp,
         [](auto& p, auto&) { std::get<ostrel::vorn_profile::TcpLink>(p.link).password = "wrong-password"; },
         "", "", true},
        {"short key", vornsim::Transport::Pty,
         [&](auto&, auto& n) {
             n.encryption = true;
             n.encryption_key = secret_key;
         },
         "Invalid Key", "", false},
    };
    for (const auto& c : cases) {
        e2e::SimHarness h(options_for(c.transport, false));
        auto profile = h.profile_for_sim();
        auto network = h.network_for_sim();
        c.change(profile, network);
        // The malformed address serves as a probe: each time it is read a log record appears,
        // which shows how far the set-up got.
        profile.address = "12345g";  // read only once the link and the key are there
        h.plant(profile, network);
        // The sink is shared by all cases, so the checks below start from this index.
        auto before = sink_->records().size();

        auto failed = ostrel::vorn::get_vorn(args_for(h));
        ASSERT_FALSE(failed) << c.name;
        // An empty expected message skips the comparison; for the wrong password only the failure
        // and its log record are checked.
        if (!c.message.empty()) {
            EXPECT_EQ(failed.error().message(), c.message) << c.name;
        }
        if (!c.cause.empty()) {
            ASSERT_FALSE(failed.error().causes().empty()) << c.name;
            EXPECT_THAT(failed.error().causes()[0], HasSubstr(c.cause)) << c.name;
        }
        auto all = sink_->records();
        std::vector<std::string> errors;
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].level == vorn2proto::log::Level::Error && all[i].target == "ostrel::vorn")
                errors.push_back(all[i].message);
        // Exactly one error record per failure. The assertion also protects the access to
        // errors[0] further down.
        ASSERT_EQ(errors.size(), 1u) << c.name;
        const auto address_records = std::ranges::count_if(
            all.begin() + ptrdiff_t(before), all.end(),
            [](const auto& r) { return r.message.starts_with("Could not decode address from string"); });
        // Only the proxy login gets as far as the address; the other three cases fail before it is
        // read.
        EXPECT_EQ(address_records, c.address_read ? 1 : 0) << c.name;
        EXPECT_THAT(errors[0], HasSubstr("Couldn't get Vorn instance with profile: Profile {\n")) << c.name;
        EXPECT_THAT(errors[0], HasSubstr(", network: Network {\n")) << c.name;
        // Goes through the records of every level and target, since a secret could slip out in a
        // debug line as easily as in the error.
        for (size_t i = before; i < all.size(); ++i) {
            EXPECT_THAT(all[i].message, Not(HasSubstr("simulated"))) << c.name;  // the proxy password
            EXPECT_THAT(all[i].message, Not(HasSubstr("wrong-password"))) << c.name;
            EXPECT_THAT(all[i].message, Not(HasSubstr("secret-key"))) << c.name;
        }

        if (std::string(c.name) == "short key") {
            // The port was closed again: with a good key the same device opens.
            h.plant(profile, h.network_for_sim());
            // The failed attempt had already opened the device, so a second success shows that it
            // was let go. The address is still malformed and falls back to the default.
            auto again = ostrel::vorn::get_vorn(args_for(h));
            EXPECT_TRUE(again) << again.error().report();
        }
    }
}

TEST_F(Connection, SslProfileWarnsOnceAndConnectsAsWithout) {
    e2e::SimHarness h(options_for(vornsim::Transport::Tcp, true));
    auto profile = h.profile_for_sim();
    // The simulator itself is left as it was; only the stored profile asks for ssl.
    std::get<ostrel::vorn_profile::TcpLink>(profile.link).ssl = true;
    h.plant(profile, h.network_for_sim());
    auto vorn = ostrel::vorn::get_vorn(args_for(h));
    ASSERT_TRUE(vorn) << vorn.error().report();
    size_t ssl_warnings = 0;
    for (const auto& r : records(vorn2proto::log::Level::Warn))
        if (r.message.find("ssl") != std::string::npos) ++ssl_warnings;
    // Not zero, so the user learns that the setting has no effect, and not more than one for a
    // single set-up.
    EXPECT_EQ(ssl_warnings, 1u);
    // The upper-case name must reach the same bridge as the lower-case one used above.
    auto bridge = vorn->call_vmstat("BRIDGE", ostrel::vorn::VMSTAT_SCRIPT_NAME);
    ASSERT_TRUE(bridge) << ostrel::Error(bridge.error()).report();
    EXPECT_EQ(bridge->origin, BRIDGE);
}

}  // namespace
