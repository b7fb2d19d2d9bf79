// The simulated TCP proxy over a real socket on 127.0.0.1: the digest login
// with each algorithm, refusals, and the proxy faults.
#include <gtest/gtest.h>

#include "sim/peer.h"
#include "sim/simulator.h"

namespace vornsim {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 2000ms;
constexpr std::string_view kEstablished = "HTTP/1.0 200 Connection established\r\n\r\n";

// A failed start is recorded as a non-fatal test failure and gives null, so a test that wants to
// stop there asserts on the pointer.
std::unique_ptr<Simulator> start_proxy(ProxyAuth auth, Faults faults = {}) {
    SimConfig config;
    config.transport = Transport::Tcp;
    config.auth = std::move(auth);
    config.faults = faults;
    auto sim = Simulator::start(std::move(config));
    EXPECT_TRUE(sim.has_value()) << (sim ? "" : sim.error());
    return sim ? std::move(*sim) : nullptr;
}

// Each case gets its own simulator, logs in and then sends one RPC, which shows that the
// connection carries frames once the 200 reply is out. The acknowledgement is read first because
// the simulator queues it while handling the frame, ahead of what the mesh answers.
TEST(SimProxy, LoginWithEachAlgorithmThenFrames) {
    struct Case {
        std::string algorithm;
        bool qop;
    };
    // MD5 and SHA-256 run with qop on and off, the other two algorithms with it on.
    const Case cases[] = {
        {"MD5", true},      {"MD5", false},         {"SHA-256", true},
        {"MD5-sess", true}, {"SHA-512-256", true}, {"SHA-256", false},
    };
    for (const auto& c : cases) {
        ProxyAuth auth;
        auth.algorithm = c.algorithm;
        auth.qop = c.qop;
        auto sim = start_proxy(auth);
        ASSERT_TRUE(sim);
        auto peer = Peer::connect_tcp(sim->port());
        ASSERT_TRUE(peer.has_value()) << peer.error();
        EXPECT_EQ(peer->login(auth.username, auth.password, kWait), kEstablished) << c.algorithm;
        peer->send_frame(9, *encode_packet(bridge_call(1, {Value::cfunc(42), Value::integer(10)})));
        auto ack = peer->next_frame(kWait);
        ASSERT_TRUE(ack.has_value()) << c.algorithm;
        EXPECT_TRUE(ack->is_ack());
        auto answer = peer->next_frame(kWait);
        ASSERT_TRUE(answer.has_value()) << c.algorithm;
        EXPECT_EQ(decode_packet(answer->data)->args[0], Value::str("tellVmStat"));
    }
}

TEST(SimProxy, ChallengeIsOnTheThirdLine) {
    auto sim = start_proxy({});
    auto peer = Peer::connect_tcp(sim->port());
    ASSERT_TRUE(peer.has_value());
    std::string reply = peer->read_reply(kWait);
    auto first = reply.find("\r\n");
    auto second = reply.find("\r\n", first + 2);
    // The status line ends at the first "\r\n" and Proxy-Agent at the second, so second + 2 is
    // where the third line starts.
    EXPECT_TRUE(reply.substr(second + 2).starts_with("WWW-Authenticate: Digest realm=\"vornsim\", nonce=\"")) << reply;
}

TEST(SimProxy, WrongPasswordIsRefusedAndClosed) {
    auto sim = start_proxy({});
    auto peer = Peer::connect_tcp(sim->port());
    ASSERT_TRUE(peer.has_value());
    EXPECT_EQ(peer->login("vorn", "not-the-password", kWait), "HTTP/1.0 403 Forbidden\r\n\r\n");
    EXPECT_TRUE(peer->closed(kWait));
    // The log records only the verdict and its reason, so a "response=" in an entry would mean
    // that the Authorization line had been copied there.
    for (const auto& e : sim->log_entries()) {
        EXPECT_EQ(e.dump().find("response="), std::string::npos) << "the answer never reaches the log";
    }
}

TEST(SimProxy, FaultsCloseOrStall) {
    struct Case {
        Faults::Proxy fault;
        std::string reply;  // what the login gives
        bool closed;
    };
    // CloseAtConnect ends the link before a challenge is sent, CloseAfterChallenge when the answer
    // to it arrives; both leave the login with an empty reply. SlowChallenge only delays the
    // challenge, well within kWait, and the link stays open.
    const Case cases[] = {
        {Faults::Proxy::CloseAtConnect, "", true},
        {Faults::Proxy::CloseAfterChallenge, "", true},
        {Faults::Proxy::RefuseLogin, "HTTP/1.0 403 Forbidden\r\n\r\n", true},
        {Faults::Proxy::SlowChallenge, std::string(kEstablished), false},
    };
    for (const auto& c : cases) {
        Faults f;
        f.proxy = c.fault;
        auto sim = start_proxy({}, f);
        auto peer = Peer::connect_tcp(sim->port());
        ASSERT_TRUE(peer.has_value());
        EXPECT_EQ(peer->login("vorn", "simulated", kWait), c.reply) << static_cast<int>(c.fault);
        EXPECT_EQ(peer->closed(200ms), c.closed) << static_cast<int>(c.fault);
    }
}

// With a limit of 2 the first frame is answered and the link stays up; the second reaches the
// limit and the proxy closes.
TEST(SimProxy, ClosesAfterSoManyFrames) {
    Faults f;
    f.close_after_frames = 2;
    auto sim = start_proxy({}, f);
    auto peer = Peer::connect_tcp(sim->port());
    ASSERT_TRUE(peer.has_value());
    ASSERT_EQ(peer->login("vorn", "simulated", kWait), kEstablished);
    auto call = *encode_packet(bridge_call(1, {Value::cfunc(42), Value::integer(10)}));
    peer->send_frame(1, call);
    EXPECT_TRUE(peer->next_frame(kWait).has_value());
    EXPECT_FALSE(peer->closed(100ms));
    // The new sequence number matters: the same number with the same data would be taken for a
    // repeat, which is acknowledged but not counted towards the limit.
    peer->send_frame(2, call);
    EXPECT_TRUE(peer->closed(kWait));
}

}  // namespace
}  // namespace vornsim
