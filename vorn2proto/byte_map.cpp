/*
 * Keeps bytes as runs that point into one pool. Writes check their limits, then only append,
 * raising a flag when the new run may overlap or precede an earlier one. Members that look up or
 * walk bytes call settle() first, which rebuilds runs and pool sorted and disjoint. Iterators hold
 * a run number and an index within it, so they have meaning only against settled runs.
 */
#include "vorn2proto/byte_map.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <queue>

namespace vorn2proto::byte_map {
namespace {

constexpr uint64_t MAX_ADDRESS = std::numeric_limits<uint64_t>::max();
constexpr std::size_t MAX_RUN = std::numeric_limits<uint32_t>::max();

}  // namespace

ByteMap::ByteMap(std::initializer_list<value_type> bytes) {
    for (const auto& [address, byte] : bytes) insert_or_assign(address, byte);
}

void ByteMap::reserve(std::size_t bytes, std::size_t writes) {
    pool_.reserve(std::min(bytes, MAX_RUN));
    runs_.reserve(writes);
}

bool ByteMap::write(uint64_t address, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return true;
    // Both tests subtract so that nothing wraps: pool_ never grows beyond MAX_RUN, and the early
    // return keeps size() - 1 from underflowing. At MAX_ADDRESS - 1 two bytes pass (1 > 1 is
    // false) and three are refused.
    if (bytes.size() - 1 > MAX_ADDRESS - address || bytes.size() > MAX_RUN - pool_.size()) return false;
    append(address, bytes);
    return true;
}

void ByteMap::append(uint64_t address, std::span<const uint8_t> bytes) const {
    const auto length = static_cast<uint32_t>(bytes.size());
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // Checking the newest run is enough: while the flag is down the runs ascend, so the newest
        // also ends highest.
        if (address <= last.last()) unsorted_ = true;
        // A write that continues the newest one, in the pool as well, extends it.
        const bool follows = last.last() != MAX_ADDRESS && address == last.last() + 1 &&
                             last.offset + std::size_t{last.length} == pool_.size() &&
                             std::size_t{last.length} + length <= MAX_RUN;
        // The MAX_ADDRESS test in follows stops last() + 1 from wrapping to 0. The pool test
        // matters after erase(), which can leave the last run ending short of the pool's end.
        if (follows) {
            last.length += length;
            pool_.insert(pool_.end(), bytes.begin(), bytes.end());
            return;
        }
    }
    runs_.push_back(Run{.start = address, .offset = static_cast<uint32_t>(pool_.size()), .length = length});
    pool_.insert(pool_.end(), bytes.begin(), bytes.end());
}

// The runs are in the order they were written, so a run's index is its age.
// A sweep through the runs by start address emits, piece by piece, the bytes
// of the youngest run that covers each address, into a fresh pool.
void ByteMap::settle() const {
    if (!unsorted_) return;
    std::vector<uint32_t> order(runs_.size());
    std::iota(order.begin(), order.end(), uint32_t{0});
    std::ranges::stable_sort(order, {}, [&](uint32_t i) { return runs_[i].start; });

    ByteMap settled;
    settled.pool_.reserve(pool_.size());
    std::priority_queue<uint32_t> covering;  // the youngest on top
    std::size_t next = 0;
    uint64_t at = 0;
    while (next < order.size() || !covering.empty()) {
        if (covering.empty()) at = runs_[order[next]].start;
        for (; next < order.size() && runs_[order[next]].start <= at; ++next) covering.push(order[next]);
        while (!covering.empty() && runs_[covering.top()].last() < at) covering.pop();
        if (covering.empty()) continue;
        const Run& winner = runs_[covering.top()];
        uint64_t stop = winner.last();
        // Every run starting at or below `at` is already in covering, so the next start is above
        // it and start - 1 cannot wrap. With 0x10..0x1F written first and 0x14..0x17 second, the
        // pieces are 0x10..0x13 (old), 0x14..0x17 (young) and 0x18..0x1F (old); append() joins
        // them into one run of 16.
        if (next < order.size()) stop = std::min(stop, runs_[order[next]].start - 1);
        const auto from = pool_.begin() + winner.offset + static_cast<std::ptrdiff_t>(at - winner.start);
        settled.append(at, std::span<const uint8_t>(&*from, stop - at + 1));
        // stop + 1 would wrap to 0 and restart the sweep.
        if (stop == MAX_ADDRESS) break;
        at = stop + 1;
    }
    pool_ = std::move(settled.pool_);
    runs_ = std::move(settled.runs_);
    runs_.shrink_to_fit();
    unsorted_ = false;
}

uint8_t& ByteMap::operator[](uint64_t address) {
    if (const auto at = find(address); at != end()) return pool_[runs_[at.run_].offset + at.index_];
    const uint8_t zero = 0;
    (void)write(address, std::span(&zero, 1));
    // Looked up afresh, because the write may have left the runs unsorted, and find() then
    // rebuilds both runs_ and pool_.
    const auto at = find(address);
    return pool_[runs_[at.run_].offset + at.index_];
}

std::size_t ByteMap::erase(uint64_t address) {
    const auto at = find(address);
    if (at == end()) return 0;
    // The run becomes the bytes before the address and those after it.
    const Run old = runs_[at.run_];
    // Erasing 0x103 from a run at 0x100 with offset 0 and length 8 leaves 0x100 with length 3, and
    // 0x104 with offset 4 and length 4. The byte itself stays in pool_, so other runs' offsets
    // still hold.
    const Run pieces[] = {
        {.start = old.start, .offset = old.offset, .length = at.index_},
        {.start = address + 1, .offset = old.offset + at.index_ + 1, .length = old.length - at.index_ - 1},
    };
    auto place = runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(at.run_));
    for (const Run& piece : pieces)
        if (piece.length > 0) place = runs_.insert(place, piece) + 1;
    return 1;
}

std::size_t ByteMap::size() const {
    settle();
    std::size_t n = 0;
    for (const Run& run : runs_) n += run.length;
    return n;
}

ByteMap::const_iterator ByteMap::begin() const {
    settle();
    return const_iterator(this, 0, 0);
}

ByteMap::const_iterator ByteMap::end() const {
    settle();
    return const_iterator(this, runs_.size(), 0);
}

ByteMap::const_iterator ByteMap::lower_bound(uint64_t address) const {
    settle();
    // Needs sorted, disjoint runs. With 0x10..0x13 and 0x20..0x2F, address 0x12 gives index 2 of
    // the first run and 0x15, in the gap, index 0 of the second.
    const auto run = std::ranges::partition_point(runs_, [&](const Run& r) { return r.last() < address; });
    if (run == runs_.end()) return end();
    const auto index = address <= run->start ? 0 : static_cast<uint32_t>(address - run->start);
    return const_iterator(this, static_cast<std::size_t>(run - runs_.begin()), index);
}

ByteMap::const_iterator ByteMap::find(uint64_t address) const {
    const auto at = lower_bound(address);
    return at != end() && (*at).first == address ? at : end();
}

// Compares address and byte pairs, so maps with the same content are equal however their runs are
// split.
bool ByteMap::operator==(const ByteMap& other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
}

ByteMap::const_iterator::reference ByteMap::const_iterator::operator*() const {
    const Run& run = map_->runs_[run_];
    return {run.start + index_, map_->pool_[run.offset + index_]};
}

ByteMap::const_iterator& ByteMap::const_iterator::operator++() {
    if (++index_ == map_->runs_[run_].length) ++run_, index_ = 0;
    return *this;
}

ByteMap::const_iterator& ByteMap::const_iterator::operator--() {
    // end() has index 0 too, so stepping back from it lands on the last run's final byte; begin()
    // must not be decremented.
    if (index_ == 0)
        index_ = map_->runs_[--run_].length - 1;
    else
        --index_;
    return *this;
}

}  // namespace vorn2proto::byte_map
