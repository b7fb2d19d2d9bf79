/*
 * Sends an image to a node in three steps that the caller runs in order: erase, write_chunks,
 * reboot, with check_offsets before them. The calls go through call, which hides whether the
 * destination is multicast or unicast and brings both kinds of answer into one type. No state is
 * kept between the steps, so the same settings and destination must be passed to each.
 */
#include "ostrel/upload.h"

#include <fmt/format.h>

#include <algorithm>

#include "vorn2proto/log.h"

namespace ostrel::upload {
namespace {

using vorn2proto::vorn2::DataType;

constexpr uint16_t CFUNC_REBOOT = 25;
constexpr uint16_t CFUNC_ERASE_IMAGE = 28;
constexpr uint16_t CFUNC_WRITE_CHUNK = 29;
// Counts the first try too, so a chunk is sent at most three times.
constexpr int CHUNK_ATTEMPTS = 3;
constexpr uint64_t LOW_WORD = 0xFFFF;

DataType tell_vmstat() { return DataType::str("tellVmStat"); }

// Offset 0x10020 with the high word on gives 0x0020, the chunk's bytes, then 1. At 0xFFFF or below
// the last value is left out even with the high word on.
vorn::Args chunk_args(std::span<const uint8_t> chunk, uint64_t offset, bool high_word) {
    vorn::Args args = {DataType::CFunc{CFUNC_WRITE_CHUNK},
                       DataType::Int{static_cast<uint16_t>(offset & LOW_WORD)},
                       DataType::Str{std::vector<uint8_t>(chunk.begin(), chunk.end())}};
    if (high_word && offset > LOW_WORD) args.push_back(DataType::Int{static_cast<uint16_t>(offset >> 16)});
    return args;
}

// The node answers with the 16 bits of the offset it wrote at; the upper
// bits are the current offset's own.
bool acknowledges(const std::optional<Answer>& answer, uint64_t offset) {
    // The offset is the answer's third value. For offset 0x10020, an answer of 0x0020 is completed
    // to 0x10020 and accepted, while one for a neighbouring chunk is not.
    if (!answer || answer->args.size() != 3) return false;
    const auto* value = answer->args[2].get_if<DataType::Int>();
    return value && ((offset & ~LOW_WORD) | value->value) == offset;
}

}  // namespace

std::string Answer::debug() const {
    if (!origin) return vorn2proto::vorn2::debug_text(args);
    return fmt::format("({}, {})", vorn2proto::vorn2::debug_text(*origin),
                       vorn2proto::vorn2::debug_text(args));
}

std::string debug_answer(const std::optional<Answer>& answer) {
    return answer ? fmt::format("Some({})", answer->debug()) : std::string("None");
}

// Has three outcomes: an error from the connection, an empty optional when there was no answer, or
// the answer. Callers treat the first two differently.
vorn::VornResult<std::optional<Answer>> call(vorn::Vorn& vorn, const Destination& destination,
                                             vorn::Args args, std::optional<DataType> expected,
                                             bool check_code, uint8_t code) {
    if (const auto* multicast = std::get_if<Multicast>(&destination)) {
        auto rpc = TRY(
            vorn.call_rpc_dwim(multicast->target, std::move(args), std::move(expected), check_code, code));
        if (!rpc) return std::nullopt;
        return Answer{.origin = rpc->origin, .args = std::move(rpc->args)};
    }
    const auto& unicast = std::get<Unicast>(destination);
    auto values =
        TRY(vorn.call_ucast_rpc(unicast.address, std::move(args), std::move(expected), check_code, code));
    if (!values) return std::nullopt;
    return Answer{.origin = std::nullopt, .args = std::move(*values)};
}

Result<> check_offsets(std::size_t image_size, const Settings& settings) {
    const unsigned bits = settings.high_word ? 32 : 16;
    const uint64_t limit = uint64_t{1} << bits;
    // An empty image has no chunk to address and would make image_size - 1 wrap around; a chunk
    // size of 0 would divide by zero.
    if (settings.chunk_size == 0 || image_size == 0) return {};
    // What counts is where the last chunk starts, not where the image ends. With 87-byte chunks
    // and 16 bits, an image of 65598 bytes passes, its last chunk starting at 65511; one more byte
    // adds a chunk at 65598 and is refused.
    const uint64_t last_start = (image_size - 1) / settings.chunk_size * settings.chunk_size;
    if (last_start < limit) return {};
    // The limit rounded up to a whole number of chunks, so the message names the first offset that
    // fails: 65598 in that example.
    const uint64_t first_beyond =
        (limit + settings.chunk_size - 1) / settings.chunk_size * settings.chunk_size;
    return std::unexpected(
        Error(fmt::format("image of {} bytes is too large: its chunk at offset {} cannot be "
                          "addressed in {} bits",
                          image_size, first_beyond, bits)));
}

Result<> erase(vorn::Vorn& vorn, const Destination& destination, const Settings& settings) {
    const auto answer =
        TRY(call(vorn, destination, {DataType::CFunc{CFUNC_ERASE_IMAGE}}, tell_vmstat(), false, 0));
    // Silence is an error here, because writing chunks to a node that may not have erased its
    // image area would be pointless.
    if (!answer) return std::unexpected(Error("No response after erase image"));
    LOG_DEBUG(settings.log_target, "EraseImage: {}", answer->debug());
    vorn.clock().sleep(settings.erase_pause);
    return {};
}

Result<> write_chunks(vorn::Vorn& vorn, const Destination& destination, std::span<const uint8_t> image,
                      const Settings& settings, progress::ProgressBar& bar) {
    // The chunk size must be above zero, or the offset would never advance. An image of 200 bytes
    // in chunks of 87 goes out as 87, 87 and 26 bytes.
    for (uint64_t offset = 0; offset < image.size(); offset += settings.chunk_size) {
        const auto chunk =
            image.subspan(offset, std::min<uint64_t>(settings.chunk_size, image.size() - offset));
        const auto args = chunk_args(chunk, offset, settings.high_word);
        for (int attempt = 1;; ++attempt) {
            // TRY isn't used, since an error is a reason to try again. The arguments are copied
            // for each attempt, so a repeat sends exactly the same chunk.
            auto answer = call(vorn, destination, args, tell_vmstat(), true, vorn::VMSTAT_CHUNK_WRITTEN);
            if (!answer) {
                LOG_TRACE(settings.log_target, "Error: {}", answer.error().debug());
                // Errors and wrong answers share the three attempts, and the last attempt alone
                // decides which message is returned.
                if (attempt == CHUNK_ATTEMPTS) return std::unexpected(Error("No response after write chunk"));
                continue;
            }
            if (acknowledges(*answer, offset)) {
                LOG_DEBUG(settings.log_target, "writeChunk took {} attempts: {}", attempt,
                          debug_answer(*answer));
                // This is the start of the chunk, so the bar stops short of the end until the
                // caller finishes it.
                bar.set_position(offset);
                break;
            }
            if (settings.offset_in_failure_record)
                LOG_DEBUG(settings.log_target, "writeChunk at offset {} failed, response was {}", offset,
                          debug_answer(*answer));
            else
                LOG_DEBUG(settings.log_target, "writeChunk failed, response was {}", debug_answer(*answer));
            if (attempt == CHUNK_ATTEMPTS) return std::unexpected(Error("Bad response after write chunk"));
        }
    }
    return {};
}

Result<> reboot(vorn::Vorn& vorn, const Destination& destination, const Settings& settings) {
    // The answer is dropped unread, as a node that restarts may not send one; only an error from
    // the call itself is passed on.
    TRY(call(vorn, destination, {DataType::CFunc{CFUNC_REBOOT}, DataType::Int{settings.reboot_delay}},
             std::nullopt, false, 0));
    return {};
}

}  // namespace ostrel::upload
