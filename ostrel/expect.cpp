/*
 * Waits on the link for an RPC whose first value names a wanted function, and turns heard RPCs
 * into log text and JSON. The wait loop receives, logs what it hears, and then filters by sender
 * address and by a regex search on the function name. A name sent as a string is raw bytes, so it
 * passes through a lossy UTF-8 decoder before the regex sees it. No state outlives a call: the
 * interrupt handler, spinner and timer belong to one wait.
 */
#include "ostrel/expect.h"

#include <fmt/format.h>

#include "ostrel/progress.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::expect {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

struct ByteRange {
    uint8_t lo;
    uint8_t hi;
    bool holds(uint8_t b) const { return b >= lo && b <= hi; }
};

constexpr ByteRange CONTINUATION{0x80, 0xBF};

// The range of the second byte allowed after a lead byte, and how many
// continuation bytes the lead byte needs (0 for a byte that cannot lead).
struct Lead {
    ByteRange second;
    size_t continuations;
};

// The test for 0xED has to come before the 0xE1-0xEF range, which contains it and would let
// surrogates through. 0xC0, 0xC1 and everything from 0xF5 up fall to the last line, as do bare
// continuation bytes.
Lead lead_of(uint8_t b) {
    if (b >= 0xC2 && b <= 0xDF) return {CONTINUATION, 1};
    if (b == 0xE0) return {{0xA0, 0xBF}, 2};
    if (b == 0xED) return {{0x80, 0x9F}, 2};  // no UTF-16 surrogates
    if (b >= 0xE1 && b <= 0xEF) return {CONTINUATION, 2};
    if (b == 0xF0) return {{0x90, 0xBF}, 3};
    if (b == 0xF4) return {{0x80, 0x8F}, 3};  // nothing above U+10FFFF
    if (b >= 0xF1 && b <= 0xF3) return {CONTINUATION, 3};
    return {CONTINUATION, 0};
}

// How many bytes at the start of `rest` form one character (positive) or the
// longest start of one that breaks off (negative, at least one byte).
std::ptrdiff_t next_sequence(std::span<const uint8_t> rest) {
    // Reads the first byte unchecked, so `rest` must not be empty; the decoding loop guarantees
    // that.
    if (rest[0] < 0x80) return 1;
    const Lead lead = lead_of(rest[0]);
    if (lead.continuations == 0) return -1;
    size_t taken = 1;
    for (size_t i = 0; i < lead.continuations; ++i) {
        const ByteRange allowed = i == 0 ? lead.second : CONTINUATION;
        // Stops before the byte that does not fit, so that byte is read again as a possible lead.
        // For E2 82 41 the result is -2: two bytes become one U+FFFD and 0x41 still decodes as
        // "A".
        if (taken >= rest.size() || !allowed.holds(rest[taken])) return -std::ptrdiff_t(taken);
        ++taken;
    }
    return std::ptrdiff_t(taken);
}

}  // namespace

std::string decode_utf8_lossy(std::span<const uint8_t> bytes) {
    std::string out;
    // Only a first guess: a replacement takes three bytes, so one bad byte can make the output
    // longer than the input.
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::ptrdiff_t n = next_sequence(bytes);
        const size_t length = size_t(n < 0 ? -n : n);
        if (n > 0)
            out.append(reinterpret_cast<const char*>(bytes.data()), length);
        else
            out += REPLACEMENT;
        // The length is at least 1 for good and bad sequences alike, which is what ends the loop.
        bytes = bytes.subspan(length);
    }
    return out;
}

std::optional<std::string> function_name(std::span<const vorn::DataType> args) {
    if (args.empty()) return std::nullopt;
    const vorn::DataType& first = args.front();
    if (const auto* s = first.get_if<vorn::DataType::Str>()) return decode_utf8_lossy(s->bytes);
    if (const auto* f = first.get_if<vorn::DataType::CFunc>()) {
        if (const auto name = util::CFUNC_NAMES.get(f->id)) return std::string(*name);
        return fmt::format("CFunc({})", f->id);
    }
    return std::nullopt;
}

Result<std::unique_ptr<re2::RE2>> compile_pattern(std::string_view pattern) {
    re2::RE2::Options options;
    // The error goes back to the caller as a value, so the engine must not also write it to its
    // own log.
    options.set_log_errors(false);
    auto re = std::make_unique<re2::RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
    if (!re->ok()) return std::unexpected(Error(re->error()));
    return re;
}

std::string address_text(const vorn::Address& address) { return vorn2proto::log::hex(address); }

void log_heard_rpc(std::string_view log_target, const vorn::Rpc& rpc) {
    LOG_TRACE(log_target, "Heard RPC: {} {}", vorn2proto::log::debug_quoted(address_text(rpc.origin)),
              vorn2proto::vorn2::debug_text(rpc.args));
}

nlohmann::json rpc_line(const vorn::Rpc& rpc) {
    nlohmann::json line = nlohmann::json::object();
    line[address_text(rpc.origin)] = util::datatype_to_json(rpc.args);
    return line;
}

namespace {

bool matches(const re2::RE2& pattern, const std::optional<std::string>& sender, const vorn::Rpc& rpc) {
    // An exact text comparison, so the sender has to be in the form that address_text produces.
    if (sender && *sender != address_text(rpc.origin)) return false;
    const auto name = function_name(rpc.args);
    // An RPC without a function name fails here even for a pattern that matches the empty string.
    return name && re2::RE2::PartialMatch(*name, pattern);
}

}  // namespace

Result<std::optional<vorn::Rpc>> wait_for_rpc(vorn::Vorn& vorn, const re2::RE2& pattern,
                                              const std::optional<std::string>& sender, uint64_t timeout_secs,
                                              std::string_view log_target) {
    auto interrupts = TRY(interrupt::install_interrupt_handler());
    progress::Spinner spinner;
    const interrupt::WaitTimer timer(vorn.clock(), timeout_secs);
    for (;;) {
        auto heard = vorn.rx_rpc();
        if (!heard) {
            // A dropped error counts as having heard nothing: control falls through to the
            // interrupt and time checks below, so repeated receive errors cannot keep the wait
            // going past its limit.
            if (auto gone = drop_unless_hangup(std::move(heard).error()); !gone) {
                spinner.finish();
                return std::unexpected(std::move(gone).error());
            }
        } else if (*heard) {
            log_heard_rpc(log_target, **heard);
            if (matches(pattern, sender, **heard)) {
                spinner.finish();
                return std::move(**heard);
            }
        }
        // Checked after each receive that brought no match, so unrelated traffic does not extend
        // the wait, and even a timeout of 0 allows one receive. A match in the same turn wins over
        // both Ctrl-C and the timeout.
        if (interrupt::ends_wait(interrupt::poll_interrupt(interrupts, log_target)) || timer.timed_out())
            break;
    }
    spinner.finish();
    return std::nullopt;
}

}  // namespace ostrel::expect
