// A constant lookup table of a few dozen rows, built into the program: the
// id → name tables of nodes and their inverses. A lookup finds its key
// exactly or finds nothing; the caller decides what nothing means.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace vorn2proto {

template <class K, class V, std::size_t N>
struct IdTable {
    std::array<std::pair<K, V>, N> rows;

    constexpr std::optional<V> get(const K& key) const {
        for (const auto& [k, v] : rows)
            if (k == key) return v;
        return std::nullopt;
    }
    constexpr bool contains(const K& key) const { return get(key).has_value(); }
    constexpr std::size_t size() const { return N; }
    constexpr auto begin() const { return rows.begin(); }
    constexpr auto end() const { return rows.end(); }

    // The same pairs the other way round.
    constexpr IdTable<V, K, N> inverse() const {
        IdTable<V, K, N> out{};
        for (std::size_t i = 0; i < N; ++i) out.rows[i] = {rows[i].second, rows[i].first};
        return out;
    }
};

}  // namespace vorn2proto
