// The over-the-air image upload that the firmware and script commands share:
// erasing the node's image area, writing the image chunk by chunk with each
// chunk acknowledged at its offset, and rebooting the node. Every call goes
// either by multicast (the target text, as the connection's dwim call reads
// it) or by unicast to a resolved address; each command brings its own chunk
// size, pauses, reboot value and log target.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ostrel/error.h"
#include "ostrel/progress.h"
#include "ostrel/vorn.h"

namespace ostrel::upload {

// Calls go through call_rpc_dwim with this target text.
struct Multicast {
    std::string target;
};
// Calls go through call_ucast_rpc to this address, with the network's
// default attempts and time-out.
struct Unicast {
    vorn::Address address;
};
using Destination = std::variant<Multicast, Unicast>;

// A node's answer: its origin only when the call form reports one.
struct Answer {
    std::optional<vorn::Address> origin;
    vorn::Args args;

    // "(origin, [values])" for a multicast answer, "[values]" for a unicast one.
    std::string debug() const;
};

// "Some(…)" with the answer's debug form, or "None".
std::string debug_answer(const std::optional<Answer>& answer);

// One call of the destination's form.
vorn::VornResult<std::optional<Answer>> call(vorn::Vorn& vorn, const Destination& destination,
                                             vorn::Args args, std::optional<vorn::DataType> expected,
                                             bool check_code, uint8_t code);

struct Settings {
    std::string_view log_target;
    std::size_t chunk_size = 0;
    // Firmware sends an offset of 0x10000 or more with its bits 16 to 31 as
    // a fourth value; a script offset goes out as 16 bits only.
    bool high_word = false;
    // Firmware names the offset in the record of a failed attempt.
    bool offset_in_failure_record = false;
    std::chrono::milliseconds erase_pause{0};
    uint16_t reboot_delay = 0;
};

// Offsets go to the node in at most 32 bits (16 without the high word): an
// image with a chunk that would start beyond them is refused, before anything
// is sent, rather than written over its own start.
Result<> check_offsets(std::size_t image_size, const Settings& settings);

// eraseImage, answered by any tellVmStat; then the settings' pause.
Result<> erase(vorn::Vorn& vorn, const Destination& destination, const Settings& settings);

// writeChunk for every chunk, each with up to 3 attempts until the node
// acknowledges the chunk's own offset. The bar's position follows the start
// of the last acknowledged chunk.
Result<> write_chunks(vorn::Vorn& vorn, const Destination& destination, std::span<const uint8_t> image,
                      const Settings& settings, progress::ProgressBar& bar);

// reboot with the settings' delay value, answered or not.
Result<> reboot(vorn::Vorn& vorn, const Destination& destination, const Settings& settings);

}  // namespace ostrel::upload
