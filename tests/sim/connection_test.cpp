// The tool's own connection object against the simulator, in-process: the
// bridge form, the directed multicast to a node, unicast with route
// discovery, and both answer wrappers, over the pseudo-terminal, the proxy
// and an encrypted network.
#include <gtest/gtest.h>

#include "e2e/harness.h"
#include "ostrel/args.h"
#include "ostrel/vorn.h"

namespace {

using ostrel::vorn::DataType;

// Each case builds its own harness and connection, so state changed by one case, such as the
// network id written at the end, does not reach the next.
TEST(SimWithConnection, AnswersEveryCallFormOverEachTransport) {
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
        ostrel::cli::ArgMatches args;
        // The connection is looked up as for a command-line run, through an rc file whose path the
        // harness supplies.
        args.set_values("rc", {h.rcfile()});
        args.set_values("profile", {"default"});
        args.set_values("network", {"*profile*"});
        auto v = ostrel::vorn::get_vorn(args);
        ASSERT_TRUE(v.has_value()) << c.name << ": " << v.error().message();

        auto bridge = v->call_vmstat("bridge", 10);
        ASSERT_TRUE(bridge.has_value()) << c.name << ": " << bridge.error().message();
        // The answer's word holds this byte above the code: 0xFF0A splits into 255 and the code 10
        // that was asked for.
        EXPECT_EQ(bridge->hibyte, 255) << c.name;
        EXPECT_EQ(bridge->origin, (ostrel::vorn::Address{0x5D, 0xE2, 0xC8})) << c.name;

        // The 4 in the call is the code, the one in channel_id goes along as its argument, and the
        // 4 expected below is the node's answer.
        const std::uint8_t channel_id[] = {4};
        auto nv = v->call_vmstat("0a1b2c", 4, channel_id);
        ASSERT_TRUE(nv.has_value()) << c.name << ": " << nv.error().message();
        EXPECT_EQ(nv->data, DataType(DataType::Int{4})) << c.name;

        auto unicast = v->call_vmstat_ucast({0x0A, 0x1B, 0x2D}, 7);
        ASSERT_TRUE(unicast.has_value()) << c.name << ": " << unicast.error().message();
        EXPECT_EQ(unicast->hibyte, 4) << c.name;

        auto callback = v->call_ucast_rpc({0x0A, 0x1B, 0x2C}, {DataType::CFunc{51}}, std::nullopt, false, 0);
        // The result is nested, so both the outer and the inner layer must hold a value before it
        // is read.
        ASSERT_TRUE(callback.has_value() && callback->has_value()) << c.name;
        // The simulator calls back with two values, the name and the result of the wrapped call,
        // so index 1 is the result.
        ASSERT_EQ((**callback).size(), 2u) << c.name;
        EXPECT_TRUE(std::holds_alternative<DataType::Str>((**callback)[1].value)) << c.name;

        auto dm = v->call_rpc_dwim("bridge", {DataType::CFunc{36}, DataType::Int{0xFFFF}}, std::nullopt, false, 0);
        ASSERT_TRUE(dm.has_value() && dm->has_value()) << c.name;
        // The answer alone would not show that the call took effect, so the simulator's own node
        // is read as well.
        EXPECT_EQ(h.sim().node({0x5D, 0xE2, 0xC8})->net_id, 0xFFFF) << c.name;
    }
}

}  // namespace
