/*
 * Checks the constant id tables for CPUs, platforms and parameters, both through get and by
 * walking their rows. One test pins chosen entries, gaps and ends. The other hands each table to a
 * shared helper that gathers its keys and values into sets and compares the counts.
 */
#include <gtest/gtest.h>

#include <set>

#include "vorn2proto/cpus.h"
#include "vorn2proto/nvparams.h"
#include "vorn2proto/platforms.h"

namespace vorn2proto {
namespace {

TEST(IdTables, LookUpByExactKey) {
    EXPECT_EQ(cpus::CPU_ID_TO_STRING.get(0), "MC9S08GT60A");
    EXPECT_EQ(cpus::CPU_ID_TO_STRING.get(15), "ARM Cortex M4");
    // Id 11 is a gap inside the table, so it gives nullopt just as 16 does.
    EXPECT_EQ(cpus::CPU_ID_TO_STRING.get(11), std::nullopt);
    EXPECT_EQ(cpus::CPU_ID_TO_STRING.get(16), std::nullopt);

    EXPECT_EQ(platforms::PLATFORM_ID_TO_STRING.get(0), "PX171/Tidalcore");
    EXPECT_EQ(platforms::PLATFORM_ID_TO_STRING.get(23), "Simulated");
    EXPECT_EQ(platforms::PLATFORM_ID_TO_STRING.get(39), "KT594Z");
    EXPECT_EQ(platforms::PLATFORM_ID_TO_STRING.get(40), std::nullopt);

    EXPECT_EQ(nvparams::NVPARAM_NAMES.get(2), "device.mac-address");
    EXPECT_EQ(nvparams::NVPARAM_NAMES.get(91), "mcast.csma-settings");
    EXPECT_EQ(nvparams::NVPARAM_NAMES.get(1), std::nullopt);
    EXPECT_EQ(nvparams::NVPARAM_IDS.get("security.encryption-key"), 51);
    // Names match byte for byte: a changed case or a leading blank finds nothing.
    EXPECT_EQ(nvparams::NVPARAM_IDS.get("Security.encryption-key"), std::nullopt);
    EXPECT_EQ(nvparams::NVPARAM_IDS.get("security.encryption-KEY"), std::nullopt);
    EXPECT_EQ(nvparams::NVPARAM_IDS.get(" net.channel"), std::nullopt);
}

// Every key and every name appears once, so each table and its inverse agree.
template <class Table>
void expect_one_to_one(const Table& table) {
    std::set<decltype(table.rows[0].first)> keys;
    std::set<decltype(table.rows[0].second)> values;
    for (const auto& [k, v] : table) {
        keys.insert(k);
        values.insert(v);
    }
    // A duplicate collapses in its set, which then holds fewer entries than the table.
    EXPECT_EQ(keys.size(), table.size());
    EXPECT_EQ(values.size(), table.size());
}

TEST(IdTables, AreOneToOne) {
    expect_one_to_one(cpus::CPU_ID_TO_STRING);
    expect_one_to_one(platforms::PLATFORM_ID_TO_STRING);
    expect_one_to_one(nvparams::NVPARAM_NAMES);
    // Ties the two separate parameter tables together: each name must lead back to its own id.
    for (const auto& [id, name] : nvparams::NVPARAM_NAMES) EXPECT_EQ(nvparams::NVPARAM_IDS.get(name), id);
}

}  // namespace
}  // namespace vorn2proto
