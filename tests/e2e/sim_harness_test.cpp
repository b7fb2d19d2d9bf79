// The harness plants the simulator's profile and network the way the store
// keeps them, so the built binary reads them back unchanged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/harness.h"

namespace {

// Builds a fresh SimHarness for each table row, runs the binary through it, and compares what the
// binary prints with what the harness's simulator reports. The first test reads the stored profile
// and network back as JSON; the second sends a ping and then looks at the packets the simulator
// received. With a harness per row, packets and settings of one case can't reach the next.
TEST(SimHarness, PlantedRowsPointTheBinaryAtTheSimulator) {
    struct Case {
        vornsim::Transport transport;
        std::string link_kind;
    };
    for (const auto& c : {Case{vornsim::Transport::Pty, "Serial"}, Case{vornsim::Transport::Tcp, "Tcp"}}) {
        e2e::HarnessOptions options;
        options.sim.transport = c.transport;
        // Set for both transports, since the network check at the end of the loop expects
        // encryption to be true.
        options.sim.key = vornsim::Key{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
        e2e::SimHarness h(options);

        auto profile = h.run({"config", "show", "profile", "default"});
        ASSERT_EQ(profile.status, 0) << profile.err;
        auto p = nlohmann::json::parse(profile.out);
        // Fatal, because operator[] on a non-const json inserts a missing key as null, and the
        // comparison below would then fail without showing the output.
        ASSERT_TRUE(p["link"].contains(c.link_kind)) << profile.out;
        if (c.transport == vornsim::Transport::Pty) {
            EXPECT_EQ(p["link"]["Serial"]["device"], h.sim().pty_path());
        } else {
            EXPECT_EQ(p["link"]["Tcp"]["port"], h.sim().port());
        }

        auto network = h.run({"config", "show", "network", "default"});
        ASSERT_EQ(network.status, 0) << network.err;
        auto n = nlohmann::json::parse(network.out);
        EXPECT_EQ(n["default_cb_timeout"], 1);
        EXPECT_EQ(n["encryption"], true);
    }
}

}  // namespace

namespace {

// The demo's command, over each transport and on an encrypted network: the
// bridge's own answer, and the call it got as the bridge form (group 1,
// time-to-live 1).
TEST(SimHarness, BridgePingAnswersWithTheBridgesLinkQuality) {
    struct Case {
        const char* name;
        vornsim::Transport transport;
        bool encrypted;
    };
    const Case cases[] = {
        {"serial", vornsim::Transport::Pty, false},
        {"proxy", vornsim::Transport::Tcp, false},
        {"serial, encrypted", vornsim::Transport::Pty, true},
    };
    for (const auto& c : cases) {
        e2e::HarnessOptions options;
        options.sim.transport = c.transport;
        if (c.encrypted) {
            options.sim.key = vornsim::Key{'s', 'i', 'x', 't', 'e', 'e', 'n', ' ', 'b', 'y', 't', 'e', ' ', 'k', 'e', 'y'};
        }
        e2e::SimHarness h(options);
        auto r = h.run({"node", "bridge", "ping"});
        // The skip returns from the whole test, so the remaining rows don't run either.
        if (r.err.find("not available yet") != std::string::npos) {
            GTEST_SKIP() << "node ping is not built yet";
        }
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "{\"lq\":255}\n") << c.name;
        auto got = h.sim().received_packets();
        // Must stop the test here: got[0] on an empty vector is undefined behaviour.
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got[0].kind, vornsim::Kind::RpcMulticast) << c.name;
        EXPECT_EQ(got[0].group, 1) << c.name;
        EXPECT_EQ(got[0].ttl, 1) << c.name;
        EXPECT_EQ(got[0].args, (std::vector<vornsim::Value>{vornsim::Value::cfunc(42), vornsim::Value::integer(10)}))
            << c.name;
    }
}

}  // namespace
