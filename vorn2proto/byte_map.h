// A map from byte address to byte, kept as sorted runs of bytes in one pool,
// so that its memory follows the number of bytes placed rather than the
// number of writes. Firmware in Intel HEX form becomes one of these before it
// is packed into an image or loaded through a bootloader.
//
// Writes in increasing address order (the usual layout of a HEX file) only
// append. A write below the end of what is already there is kept as it
// comes and put in order, later writes winning, the next time the map is
// read; readers are therefore not safe to call from two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace vorn2proto::byte_map {

class ByteMap {
  public:
    using key_type = uint64_t;
    using mapped_type = uint8_t;
    using value_type = std::pair<const uint64_t, uint8_t>;
    using size_type = std::size_t;

    class const_iterator {
      public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = ByteMap::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type value;
            const value_type* operator->() const { return &value; }
        };

        const_iterator() = default;
        reference operator*() const;
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++();
        const_iterator& operator--();
        const_iterator operator++(int) {
            auto before = *this;
            ++*this;
            return before;
        }
        const_iterator operator--(int) {
            auto before = *this;
            --*this;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

      private:
        friend class ByteMap;
        const_iterator(const ByteMap* map, std::size_t run, uint32_t index) : map_(map), run_(run), index_(index) {}
        const ByteMap* map_ = nullptr;
        std::size_t run_ = 0;
        uint32_t index_ = 0;
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    ByteMap() = default;
    ByteMap(std::initializer_list<value_type> bytes);

    // Room for this many bytes and separate writes, so that a reader that
    // knows its input's bound never grows the map by copying it.
    void reserve(std::size_t bytes, std::size_t writes);

    // Places the bytes at `address` onwards; each replaces any byte already
    // at its address. False, with nothing placed, for bytes that would run
    // past the highest address (addresses never wrap) or past 4 GiB written
    // in all.
    [[nodiscard]] bool write(uint64_t address, std::span<const uint8_t> bytes);
    void insert_or_assign(uint64_t address, uint8_t byte) { (void)write(address, std::span(&byte, 1)); }
    // The byte at the address, placed as 0 first when there is none yet. The
    // reference holds until the next write.
    uint8_t& operator[](uint64_t address);
    // Takes the byte at the address out; how many there were (0 or 1).
    std::size_t erase(uint64_t address);

    bool empty() const { return runs_.empty(); }
    std::size_t size() const;  // bytes placed

    const_iterator begin() const;
    const_iterator end() const;
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_iterator find(uint64_t address) const;
    const_iterator lower_bound(uint64_t address) const;  // the first byte at or above the address

    bool operator==(const ByteMap& other) const;

  private:
    struct Run {
        uint64_t start;
        uint32_t offset;  // of its first byte in the pool
        uint32_t length;
        uint64_t last() const { return start + length - 1; }  // never empty
    };

    // Sorts the runs and drops the bytes that later writes replaced.
    void settle() const;
    void append(uint64_t address, std::span<const uint8_t> bytes) const;

    mutable std::vector<uint8_t> pool_;
    mutable std::vector<Run> runs_;
    mutable bool unsorted_ = false;
};

}  // namespace vorn2proto::byte_map
