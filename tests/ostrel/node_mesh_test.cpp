// The arithmetic of the energy scan and of the topology: tables of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "ostrel/node.h"
#include "vorn2proto/log_capture.h"
#include "vorn_fixture.h"

namespace {

using ostrel::node::EnergySample;
using ostrel::node::EnergyWeights;
using vorn2proto::log::Level;

EnergySample all(uint8_t reading) {
    EnergySample s;
    s.fill(reading);
    return s;
}

// Makes one channel stand out: with(50, 3, 90) reads 50 at index 3 and 90 at the rest.
EnergySample with(uint8_t reading, size_t channel, uint8_t other) {
    EnergySample s = all(other);
    s[channel] = reading;
    return s;
}

TEST(EnergyScan, WeightsSumHowFarEachReadingLiesBelowTheFloor) {
    // This is 2^32, the floor that belongs to the largest cutoff. The cast comes before the
    // addition because the same sum in 32 bits would be 0.
    constexpr uint64_t big = uint64_t(std::numeric_limits<uint32_t>::max()) + 1;
    struct Case {
        const char* name;
        std::vector<EnergySample> samples;
        uint32_t cutoff;
        size_t channel;
        uint64_t weight;  // of that channel
        uint64_t other;   // of channel 0 (or 1 when the channel is 0)
    };
    // The floor is cutoff + 1, and a sample adds floor minus reading when that is positive. With
    // cutoff 90 the floor is 91: a reading of 50 adds 41, 80 adds 11 and 90 adds 1, so the two
    // summed samples give 41 + 11 = 52 on channel 3 and 1 + 1 = 2 elsewhere. In the last case the
    // floor is 2^32, so reading 0 adds all of it and reading 255 adds 255 less.
    const std::vector<Case> cases = {
        {"no samples", {}, 90, 3, 0, 0},
        {"all at the cutoff", {all(90)}, 90, 3, 1, 1},
        {"one strong channel", {with(50, 3, 90)}, 90, 3, 41, 1},
        {"summed over samples", {with(50, 3, 90), with(80, 3, 90)}, 90, 3, 52, 2},
        {"reading at the floor adds nothing", {with(91, 3, 90)}, 90, 3, 0, 1},
        // 32-bit arithmetic would add 4294967292 here and call the clearest channel the busiest.
        {"reading above the floor adds nothing", {with(95, 13, 90)}, 90, 13, 0, 1},
        {"largest cutoff does not wrap to a floor of 0",
         {with(0, 2, 255)},
         std::numeric_limits<uint32_t>::max(),
         2,
         big,
         big - 255},
    };
    for (const auto& c : cases) {
        const EnergyWeights w = ostrel::node::energy_weights(c.samples, c.cutoff);
        EXPECT_EQ(w[c.channel], c.weight) << c.name;
        EXPECT_EQ(w[c.channel == 0 ? 1 : 0], c.other) << c.name;
    }
}

TEST(EnergyScan, ClearPercentagesAreRelativeToTheHeaviestChannel) {
    struct Case {
        const char* name;
        EnergyWeights weights;
        double divisor;
        std::map<std::string, double> some;
    };
    EnergyWeights one_heavy{};
    one_heavy.fill(1);
    one_heavy[3] = 41;
    EnergyWeights ones{};
    ones.fill(1);
    // A percentage is (1 - weight / divisor) * 100, where the divisor is the largest weight. It is
    // 1.0 when all weights are zero, which avoids 0 / 0 and makes each channel 100% clear. Equal
    // nonzero weights give 0% throughout, since every channel is then as heavy as the heaviest.
    const std::vector<Case> cases = {
        {"all zero",
         EnergyWeights{},
         1.0,
         {{"channel_00_clear_pct", 100.0}, {"channel_15_clear_pct", 100.0}}},
        {"all one", ones, 1.0, {{"channel_07_clear_pct", 0.0}}},
        {"one heavy",
         one_heavy,
         41.0,
         {{"channel_03_clear_pct", 0.0}, {"channel_10_clear_pct", (1.0 - 1.0 / 41.0) * 100.0}}},
    };
    for (const auto& c : cases) {
        // Doubles are compared exactly here and below; the expected value for channel 10 is
        // written as a formula so that it rounds as the computed one does.
        EXPECT_EQ(ostrel::node::energy_divisor(c.weights), c.divisor) << c.name;
        const auto pct = ostrel::node::clear_percentages(c.weights);
        EXPECT_EQ(pct.size(), 16u) << c.name;
        for (const auto& [key, value] : c.some)
            EXPECT_EQ(pct.at(key).get<double>(), value) << c.name << " " << key;
    }
    // Integral percentages print with a fractional zero.
    EXPECT_EQ(ostrel::node::clear_percentages(EnergyWeights{})["channel_04_clear_pct"].dump(), "100.0");
}

TEST(Topology, NeighbourValuesAverageByAddressTruncated) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::map<std::string, uint32_t> means;
    };
    // A record takes five bytes: three of address, then two values that count equally. The
    // repeated address averages (80 + 64 + 48 + 56) / 4 = 62, and 1 and 2 give 3 / 2 = 1. The pair
    // of 255s needs a sum wider than a byte to come out as 255.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"two records of one address",
         {0x0A, 0x1B, 0x2C, 80, 64, 0x0A, 0x1B, 0x2C, 48, 56},
         {{"0a1b2c", 62}}},
        {"truncated toward zero", {0x00, 0x00, 0x01, 1, 2}, {{"000001", 1}}},
        {"several addresses",
         {0x5D, 0xE2, 0xC8, 255, 255, 0x0A, 0x1B, 0x2D, 120, 180},
         {{"5de2c8", 255}, {"0a1b2d", 150}}},
    };
    for (const auto& c : cases) {
        const auto means = ostrel::node::neighbour_means(c.bytes);
        ASSERT_TRUE(means) << c.name;
        EXPECT_EQ(*means, c.means) << c.name;
    }
    // One full record and a stray byte: the leftover makes the whole call an error, and the good
    // record isn't returned on its own.
    const std::vector<uint8_t> cut_short = {0x0A, 0x1B, 0x2C, 80, 64, 0x0A};
    const auto bad = ostrel::node::neighbour_means(cut_short);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().message().find("6 bytes"), std::string::npos) << bad.error().message();
}

// A node that keeps sending its neighbour list holds the gathering only up
// to its bounds: then it stops with a warning and keeps what it collected.
TEST(Topology, GatheringStopsAtItsBoundsWhileANodeKeepsAnswering) {
    using namespace vorn_fixture;
    struct Case {
        const char* name;
        std::chrono::milliseconds every;  // between answers
        ostrel::node::TopologyBounds bounds;
        size_t fewest, most;  // answers gathered
        std::string warning;
    };
    // With 0 ms between answers the count of 10 is reached long before the time bound. With one
    // answer a second the default bounds apply and time runs out first; 59 to 61 leaves room for
    // an answer on either edge of the 60 s.
    const std::vector<Case> cases = {
        {"answer count", 0ms, {.answers = 10}, 10, 10,
         "Stopped gathering topology after 10 answers; the averages are of those alone"},
        {"gathering time", 1000ms, {}, 59, 61,
         "Stopped gathering topology after 60 s of answers; the averages are of those alone"},
    };
    for (const auto& c : cases) {
        // Created anew for each case, so a warning from the previous case can't satisfy the search
        // below.
        vorn2proto::testing::LogCapture log;
        Fixture f;
        f.vorn->routes[NODE] = NODE;
        auto last = f.clock.now();
        // Spacing is measured on the fixture's clock, the one held by f, and an idle call that
        // comes too early sends nothing. With a spacing of 0 each idle call delivers an answer.
        f.link->on_idle = [&](ScriptedLink& link) {
            if (f.clock.now() - last < c.every) return;
            last = f.clock.now();
            link.deliver(rpc_unicast(NODE, OWN, tell_vmstat(12, bytes({0x0A, 0x1B, 0x2C, 80, 64}))));
        };
        const auto collected = ostrel::node::gather_neighbours(*f.vorn, NODE, c.bounds);
        ASSERT_TRUE(collected) << c.name;
        // The result is raw bytes, five per answer, so ten answers make exactly 50.
        EXPECT_GE(collected->size(), 5 * c.fewest) << c.name;
        EXPECT_LE(collected->size(), 5 * c.most) << c.name;
        // Identical answers keep the mean at (80 + 64) / 2 = 72 however many were gathered, so the
        // check holds for both cases.
        EXPECT_EQ(ostrel::node::neighbour_means(*collected)->at("0a1b2c"), 72u) << c.name;
        const auto& records = log.records();
        const auto warned = std::ranges::find_if(records, [](const auto& r) { return r.level == Level::Warn; });
        ASSERT_NE(warned, records.end()) << c.name;
        EXPECT_EQ(warned->target, "ostrel::node");
        EXPECT_EQ(warned->message, c.warning);
    }
}

}  // namespace
