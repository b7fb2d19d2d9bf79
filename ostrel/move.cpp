#include "ostrel/move.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::move {

// ---- Ctrl-C ----

Interrupts::Interrupts(std::string_view log_target, std::optional<std::string> winding_up)
    : log_target_(log_target), winding_up_(std::move(winding_up)) {}

Result<> Interrupts::install() {
    watch(TRY(interrupt::install_interrupt_handler(interrupt::Signals::CtrlCTermAndHangUp)));
    return {};
}

void Interrupts::watch(interrupt::Receiver receiver) { receiver_.emplace(std::move(receiver)); }

void Interrupts::poll() {
    if (!receiver_) return;
    switch (interrupt::poll_interrupt(*receiver_, log_target_)) {
        case interrupt::Poll::Nothing:
            return;
        case interrupt::Poll::Disconnected:
            // No press can come any more: this ends the command as one would.
            receiver_.reset();
            break;
        case interrupt::Poll::Interrupted:
            break;
    }
    press();
}

void Interrupts::press() {
    if (++presses_ != 1) return;
    first_held_ = winding_up_.has_value() || moving_.has_value();
    if (moving_)
        tell(fmt::format(
            "Ctrl-C: finishing the move of {} so that it is not left half-done; press Ctrl-C again to "
            "abandon it\n",
            *moving_));
    else if (winding_up_)
        tell(*winding_up_);
}

// A terminal that is gone fails the write; the command goes on all the same.
void Interrupts::tell(std::string_view text) {
    if (bar_)
        bar_->print_below(text);
    else
        progress::print_note(text);
}

bool Interrupts::interrupted() {
    poll();
    return presses_ > 0;
}

bool Interrupts::abandoned() {
    poll();
    return presses_ >= 2 || (presses_ == 1 && !first_held_);
}

void Interrupts::begin_move(std::string target) { moving_ = std::move(target); }

Error with_record(const Error& error, std::span<const std::string> record) {
    std::vector<std::string> causes = error.causes();
    causes.insert(causes.end(), record.begin(), record.end());
    return Error(error.message(), std::move(causes));
}

std::string moved_text(std::string_view target, const vorn_profile::Network& destination) {
    return fmt::format("{} to network {} (channel {}, network ID 0x{:04x})", target,
                       vorn2proto::log::debug_quoted(destination.name), destination.channel, destination.net_id);
}

// ---- the move ----

namespace {

namespace v2 = vorn2proto::vorn2;
using vorn::DataType;

constexpr uint16_t CFUNC_REBOOT = 25;
// The reboot built-in's delay before it restarts, in milliseconds.
constexpr uint16_t REBOOT_DELAY_MS = 3000;

constexpr uint8_t NV_FEATURE_BITS = 11;
constexpr uint8_t NV_ENABLE_ENCRYPTION = 50;

constexpr uint16_t RPC_CRC_BIT = 0x100;
constexpr uint16_t PACKET_CRC_BIT = 0x400;
constexpr uint16_t CRC_MASK = RPC_CRC_BIT | PACKET_CRC_BIT;

DataType cfunc(uint16_t id) { return DataType::CFunc{id}; }
DataType integer(uint16_t value) { return DataType::Int{value}; }

vorn::VornResult<DataType> read_nvparam(vorn::Vorn& vorn, std::string_view target, uint8_t id) {
    const std::array<uint8_t, 1> extra = {id};
    return TRY(vorn.call_vmstat(target, vorn::VMSTAT_NVPARAM, extra)).data;
}

Error partial_move(std::string_view target, std::string_view what) {
    return Error(fmt::format("Partial move of {}!  Failed to set {}", target, what));
}

// A read-back as a failure message shows it. Once the key has been written,
// a late answer to its read-back can be taken for a later step's (the answers
// name only the request code), so text values no longer show.
std::string shown_read_back(const DataType& read) {
    if (vorn2proto::log::sensitive() && read.is<DataType::Str>())
        return fmt::format("Str({})", vorn2proto::log::redacted);
    return read.debug();
}

// The calls of one move. It keeps what it has written, so that a call that
// fails part-way, or a Ctrl-C that abandons the move, says which settings the
// node may now hold.
class Move {
  public:
    Move(vorn::Vorn& vorn, std::string_view target, Interrupts* interrupts)
        : vorn_(vorn), target_(target), interrupts_(interrupts) {
        if (interrupts_) interrupts_->begin_move(std::string(target));
    }
    ~Move() {
        if (interrupts_) interrupts_->end_move();
    }
    Move(const Move&) = delete;
    Move& operator=(const Move&) = delete;

    // Writes one parameter; `shown` names it among the settings written.
    Result<> write(uint8_t id, vorn::Args values, std::string shown) {
        TRY(go_on());
        vorn::Args args{cfunc(vorn::CFUNC_SAVE_NV_PARAM), integer(id)};
        args.insert(args.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        auto sent = vorn_.call_rpc_dwim(target_, std::move(args), std::nullopt, false, 0);
        // Sent is written, answered or not: the answer is never looked at.
        if (sent) written_.push_back(std::move(shown));
        TRY(checked(std::move(sent)));
        return {};
    }

    Result<DataType> read(uint8_t id) {
        TRY(go_on());
        return checked(read_nvparam(vorn_, target_, id));
    }

    // One Int parameter written and read back whole.
    Result<DataType> write_int(uint8_t id, uint16_t value, std::string_view what, std::string shown) {
        TRY(write(id, {integer(value)}, std::move(shown)));
        DataType read_back = TRY(read(id));
        if (read_back != integer(value))
            return std::unexpected(partial_move(target_, fmt::format("{}, expected {}, read: {}.", what,
                                                                     integer(value).debug(),
                                                                     shown_read_back(read_back))));
        return read_back;
    }

    // Once the reboot is sent the move is done, as when the node never
    // answers it: a Ctrl-C that cuts its wait short abandons nothing.
    Result<> reboot() {
        TRY(go_on());
        auto sent = move::reboot(vorn_, target_);
        if (sent) return {};
        TRY(checked(std::move(sent)));
        return {};
    }

  private:
    Error partial(Error cause, std::string_view before) const {
        if (written_.empty()) return cause;
        return std::move(cause).context(fmt::format("Partial move of {}!  Written before the {}: {}.", target_,
                                                    before, fmt::join(written_, ", ")));
    }

    // A Ctrl-C that abandoned the move ends it before its next call, and
    // after a call whose wait it cut short.
    Result<> go_on() const {
        if (interrupts_ && interrupts_->abandoned())
            return std::unexpected(partial(Error("Interrupted"), "interruption"));
        return {};
    }

    // A call's failure once something is written: the node keeps what it
    // got and takes it up at its next reboot, so the error says so.
    template <class T>
    Result<T> checked(vorn::VornResult<T>&& result) const {
        TRY(go_on());
        if (result) {
            if constexpr (std::is_void_v<T>) return {};
            else return std::move(result).value();
        }
        return std::unexpected(partial(Error(std::move(result).error()), "failure"));
    }

    vorn::Vorn& vorn_;
    std::string_view target_;
    Interrupts* interrupts_;
    std::vector<std::string> written_;
};

// The key's write in its largest form: a directed multicast to the fixed
// first target and the node, wrapped in dmCallout with a generated name.
bool key_fits_one_packet(std::vector<uint8_t> key) {
    v2::RpcDirectedMulticastPacket call{};
    call.targets = {vorn::DM_FIRST_TARGET, vorn::DM_FIRST_TARGET};
    call.target_size = 6;
    call.args = {cfunc(vorn::CFUNC_DM_CALLOUT),
                 DataType::Str{{0, 0, 0}},
                 integer(0),
                 integer(0),
                 integer(0),
                 DataType::Str{{0xCB, 0}},
                 cfunc(vorn::CFUNC_SAVE_NV_PARAM),
                 integer(vorn::NVPARAM_ENCRYPTION_KEY),
                 DataType::Str{std::move(key)}};
    const vorn2proto::log::SensitiveScope secret;
    return v2::Packet(call).to_bytes().has_value();
}

}  // namespace

vorn::VornResult<> reboot(vorn::Vorn& vorn, std::string_view target) {
    TRY(vorn.call_rpc_dwim(target, {cfunc(CFUNC_REBOOT), integer(REBOOT_DELAY_MS)}, std::nullopt, false, 0));
    return {};
}

Result<> check_destination(const vorn_profile::Network& destination) {
    std::vector<uint8_t> key = util::unescape_bytes(destination.encryption_key);
    const size_t size = key.size();
    if (destination.encryption && size != vorn2proto::aes_crypto::KEY_SIZE)
        return std::unexpected(
            Error(fmt::format("Network {} has encryption on but its key is {} bytes long once unescaped, not 16; "
                              "no node is moved there",
                              destination.name, size)));
    if (!key_fits_one_packet(std::move(key)))
        return std::unexpected(
            Error(fmt::format("Network {} has a key of {} bytes once unescaped, too long to write to a node in "
                              "one packet; no node is moved there",
                              destination.name, size)));
    return {};
}

Result<nlohmann::json> move_helper(vorn::Vorn& vorn, std::string_view target,
                                   const vorn_profile::Network& destination, Interrupts* interrupts) {
    TRY(check_destination(destination));
    Move move(vorn, target, interrupts);
    const DataType channel = TRY(
        move.write_int(vorn::NVPARAM_CHANNEL, destination.channel, "channel",
                       fmt::format("channel {}", destination.channel)));
    const DataType net_id = TRY(move.write_int(vorn::NVPARAM_NETWORK_ID, destination.net_id, "network ID",
                                               fmt::format("network ID 0x{:04x}", destination.net_id)));

    // From the key on, every exchange of the move stays out of the dumps: an
    // answer to the key's read-back may still arrive during the later steps.
    const vorn2proto::log::SensitiveScope secret;
    const DataType key = DataType::Str{util::unescape_bytes(destination.encryption_key)};
    TRY(move.write(vorn::NVPARAM_ENCRYPTION_KEY, {key}, "crypto key"));
    if (TRY(move.read(vorn::NVPARAM_ENCRYPTION_KEY)) != key)
        return std::unexpected(partial_move(target, "crypto key."));

    const uint16_t encrypted = destination.encryption ? 1 : 0;
    const DataType encryption = TRY(move.write_int(NV_ENABLE_ENCRYPTION, encrypted, "encryption type",
                                                   fmt::format("encryption type {}", encrypted)));

    const uint16_t flags =
        (destination.rpc_crc ? RPC_CRC_BIT : 0) | (destination.packet_crc ? PACKET_CRC_BIT : 0);
    TRY(move.write(NV_FEATURE_BITS, {integer(flags), integer(CRC_MASK)}, fmt::format("CRC flags {}", flags)));
    const DataType features = TRY(move.read(NV_FEATURE_BITS));
    const auto* read_flags = features.get_if<DataType::Int>();
    const uint16_t masked = read_flags ? read_flags->value & CRC_MASK : 0xFFFF;
    if (masked != flags)
        return std::unexpected(
            partial_move(target, fmt::format("CRC flags, expected {}, read: {}.", flags, masked)));

    TRY(move.reboot());

    nlohmann::json report = nlohmann::json::object();
    const std::pair<uint8_t, const DataType*> shown[] = {{NV_FEATURE_BITS, &features},
                                                         {vorn::NVPARAM_CHANNEL, &channel},
                                                         {vorn::NVPARAM_NETWORK_ID, &net_id},
                                                         {NV_ENABLE_ENCRYPTION, &encryption}};
    for (const auto& [id, value] : shown)
        report[util::format_nvparam_name_dwim(id)] = util::format_nvparam_value_dwim(id, *value);
    return report;
}

}  // namespace ostrel::move
