/*
 * Writes the same bytes to a ByteMap and to a plain std::map and asks that both read alike.
 * expect_same compares size, both directions of iteration, lower_bound and find; the table of
 * overlaps and the random rounds feed it. The remaining tests cover what the model does not: a
 * write running past the last address, and building, indexing, comparing and erasing.
 */
#include "vorn2proto/byte_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

using vorn2proto::byte_map::ByteMap;
using Model = std::map<uint64_t, uint8_t>;

struct Write {
    uint64_t address;
    std::vector<uint8_t> bytes;
};

// Everything a reader can see of the map, against a plain map of the same writes.
void expect_same(const ByteMap& map, const Model& model) {
    // The size is asserted first, so a mismatch returns before the longer comparisons print both
    // contents.
    ASSERT_EQ(map.size(), model.size());
    EXPECT_EQ(map.empty(), model.empty());
    using Pairs = std::vector<std::pair<uint64_t, uint8_t>>;
    EXPECT_EQ(Pairs(map.begin(), map.end()), Pairs(model.begin(), model.end()));
    EXPECT_EQ(Pairs(map.rbegin(), map.rend()), Pairs(model.rbegin(), model.rend()));
    // rbegin() of an empty map must not be dereferenced, and the "nothing" and "empty write" cases
    // arrive here empty.
    if (!model.empty()) {
        EXPECT_EQ(map.rbegin()->first, model.rbegin()->first);
    }
    for (const uint64_t probe : {uint64_t{0}, uint64_t{5}, uint64_t{0xFF}, uint64_t{0x100}, uint64_t{0x1000},
                                 uint64_t{0x10005}, std::numeric_limits<uint64_t>::max()}) {
        const auto want = model.lower_bound(probe);
        const auto got = map.lower_bound(probe);
        // This has to be an assertion: if only one side were at its end, the dereference of got
        // below would be undefined.
        ASSERT_EQ(got == map.end(), want == model.end()) << probe;
        if (want != model.end()) {
            EXPECT_EQ(*got, *want) << probe;
        }
        const auto found = map.find(probe);
        EXPECT_EQ(found != map.end(), model.contains(probe)) << probe;
    }
}

TEST(ByteMap, LaterWritesWinInEveryOrderAndOverlap) {
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    struct Case {
        const char* name;
        std::vector<Write> writes;
    };
    // In "three layers" the addresses 0 to 5 first hold 1, the second write turns 2 to 5 into 2,
    // then 3 becomes 3 and 1 becomes 4, which reads 1, 4, 2, 3, 2, 2.
    const std::vector<Case> cases = {
        {"nothing", {}},
        {"empty write", {{7, {}}}},
        {"ascending and touching", {{0, {1, 2}}, {2, {3}}, {0x100, {4, 5}}}},
        {"descending", {{0x10, {1, 2}}, {0x8, {3, 4}}, {0, {5}}}},
        {"later covers the middle", {{0, {1, 1, 1, 1, 1}}, {1, {2, 2}}}},
        {"later covers the whole", {{2, {1, 1}}, {0, {2, 2, 2, 2, 2}}}},
        {"earlier sticks out both ends", {{3, {1}}, {0, {2, 2, 2, 2, 2, 2, 2}}, {3, {9}}}},
        {"three layers", {{0, {1, 1, 1, 1, 1, 1}}, {2, {2, 2, 2, 2}}, {3, {3}}, {1, {4}}}},
        {"same address twice", {{5, {1}}, {5, {2}}}},
        {"up to the highest address", {{top - 1, {1, 2}}, {top, {3}}, {0, {4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteMap map;
        Model model;
        for (const auto& w : c.writes) {
            ASSERT_TRUE(map.write(w.address, w.bytes));
            for (std::size_t i = 0; i < w.bytes.size(); ++i) model[w.address + i] = w.bytes[i];
        }
        expect_same(map, model);
    }
}

TEST(ByteMap, RandomWritesReadAsAPlainMapOfThem) {
    std::mt19937 gen(7);
    for (int round = 0; round < 50; ++round) {
        ByteMap map;
        Model model;
        for (int n = 0; n < 40; ++n) {
            // Addresses fall into two clusters, 0 to 0x3FF and 0x10000 to 0x103FF. Forty writes of
            // up to 39 bytes each make overlaps frequent, while the gap between the clusters
            // stays. A length of 0 is drawn too and must change nothing.
            const uint64_t address = gen() % 0x400 + (gen() % 3 == 0 ? 0x10000 : 0);
            std::vector<uint8_t> bytes(gen() % 40);
            for (auto& b : bytes) b = static_cast<uint8_t>(gen());
            ASSERT_TRUE(map.write(address, bytes));
            for (std::size_t i = 0; i < bytes.size(); ++i) model[address + i] = bytes[i];
            // Reading between writes puts the map in order; later writes go on from there.
            if (gen() % 8 == 0) {
                ASSERT_EQ(map.size(), model.size());
            }
        }
        expect_same(map, model);
    }
}

TEST(ByteMap, WritesPastTheHighestAddressAreRefusedWhole) {
    const uint64_t top = std::numeric_limits<uint64_t>::max();
    ByteMap map;
    const std::vector<uint8_t> two = {1, 2};
    // The first byte would still fit at the highest address, but the second has none, so neither
    // is stored.
    EXPECT_FALSE(map.write(top, two));
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.write(top - 1, two));
    EXPECT_EQ(map.size(), 2u);
}

TEST(ByteMap, ReadsAsTheMapItWasBuiltFrom) {
    ByteMap map{{0x101, 2}, {0, 1}};
    // 0x102 is new and directly follows 0x101, while 0 already exists and is overwritten.
    map[0x102] = 3;
    map[0] = 4;
    EXPECT_EQ(map, (ByteMap{{0, 4}, {0x101, 2}, {0x102, 3}}));
    EXPECT_NE(map, (ByteMap{{0, 4}, {0x101, 2}}));
    EXPECT_EQ(map.find(0x100), map.end());
    EXPECT_EQ(map.find(0x101)->second, 2);

    ByteMap run{{0, 1}, {1, 2}, {2, 3}, {3, 4}};
    // Erasing from the middle, the front and the back of one contiguous run must leave the address
    // 2 alone.
    EXPECT_EQ(run.erase(1), 1u);
    EXPECT_EQ(run.erase(1), 0u);
    EXPECT_EQ(run.erase(0), 1u);
    EXPECT_EQ(run.erase(3), 1u);
    EXPECT_EQ(run, (ByteMap{{2, 3}}));
}

}  // namespace
