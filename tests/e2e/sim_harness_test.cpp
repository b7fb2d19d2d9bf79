// The harness plants the simulator's profile and network the way the store
// keeps them, so the built binary reads them back unchanged.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/harness.h"

namespace {

TEST(SimHarness, PlantedRowsPointTheBinaryAtTheSimulator) {
    struct Case {
        vornsim::Transport transport;
        std::string link_kind;
    };
    for (const auto& c : {Case{vornsim::Transport::Pty, "Serial"}, Case{vornsim::Transport::Tcp, "Tcp"}}) {
        e2e::HarnessOptions options;
        options.sim.transport = c.transport;
        options.sim.key = vornsim::Key{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
        e2e::SimHarness h(options);

        auto profile = h.run({"config", "show", "profile", "default"});
        ASSERT_EQ(profile.status, 0) << profile.err;
        auto p = nlohmann::json::parse(profile.out);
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
