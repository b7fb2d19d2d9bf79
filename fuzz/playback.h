// A byte link for fuzz targets: gives the input back in reads of at most
// `chunk` bytes, then times out on every read; writes go nowhere.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vorn2proto/serial.h"

namespace fuzz {

class Playback final : public vorn2proto::serial::ReadWrite {
  public:
    using IoError = vorn2proto::serial::IoError;

    explicit Playback(std::span<const uint8_t> bytes, size_t chunk = 256)
        : all_(bytes), rest_(bytes), chunk_(std::max<size_t>(chunk, 1)) {}

    std::expected<size_t, IoError> read(std::span<uint8_t> buf) override {
        if (rest_.empty()) return std::unexpected(IoError::from_errno(ETIMEDOUT));
        const size_t n = std::min({buf.size(), rest_.size(), chunk_});
        std::copy_n(rest_.begin(), n, buf.begin());
        rest_ = rest_.subspan(n);
        return n;
    }
    std::expected<size_t, IoError> write(std::span<const uint8_t> data) override { return data.size(); }
    std::expected<void, IoError> flush() override { return {}; }
    std::expected<void, IoError> set_baud_rate(uint32_t) override { return {}; }
    bool done() const { return rest_.empty(); }
    // The bytes read so far.
    std::span<const uint8_t> consumed() const { return all_.first(all_.size() - rest_.size()); }

  private:
    std::span<const uint8_t> all_;
    std::span<const uint8_t> rest_;
    size_t chunk_;
};

}  // namespace fuzz
