/*
 * Runs the script subcommands against a node: printing its script CRC and name as JSON, erasing
 * the script, and uploading an image either at normal speed or through a bridge whose UART is
 * first sped up. script_commands picks the command; each one logs its start, opens its own
 * connection and passes the first error up through TRY. A normal upload unpacks the image and
 * checks its size before it erases anything, then writes, reboots, waits, and compares the CRC
 * read back with the one stored at the image's end. The erasing and chunk writing of uploads are
 * done by the functions of ostrel::upload, steered by a Settings value and a Destination.
 */
#include "ostrel/script.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ostrel/output.h"
#include "ostrel/progress.h"
#include "ostrel/redact.h"
#include "ostrel/script_image.h"
#include "ostrel/upload.h"
#include "ostrel/util.h"
#include "vorn2proto/log.h"

namespace ostrel::script {
namespace {

constexpr std::string_view TARGET = "ostrel::script";

// The NV parameter that holds the CRC of the node's script.
constexpr uint8_t NVPARAM_SCRIPT_CRC = 40;
constexpr uint16_t CFUNC_ERASE_IMAGE = 28;
constexpr uint16_t CFUNC_POKE = 1;
constexpr uint16_t CFUNC_REBOOT = 25;
constexpr uint16_t CFUNC_RX = 34;

using namespace std::chrono_literals;

using vorn2proto::vorn2::DataType;

// The target is appended straight after the text, so the text must bring its own ending, such as
// ": ". The name has to be the subcommand that args belongs to, since it ends the path given to
// the redaction.
void write_start_record(std::string_view text, std::string_view target, std::string_view name,
                        const cli::ArgMatches& args) {
    const std::array<std::string_view, 3> path = {"node", "script", name};
    LOG_DEBUG(TARGET, "{}{}, {}", text, vorn2proto::log::debug_quoted(target),
              cli::redacted_debug_form(args, path));
}

// Converts the connection's answer type to upload::Answer, so that erase_command logs an answer in
// the same form as the uploads do, origin included.
std::string debug_answer(const std::optional<vorn::Rpc>& answer) {
    if (!answer) return upload::debug_answer(std::nullopt);
    return upload::debug_answer(upload::Answer{.origin = answer->origin, .args = answer->args});
}

Result<> info_command(std::string_view target, const cli::ArgMatches& args) {
    write_start_record("Getting script info about target: ", target, "info", args);
    auto vorn = TRY(vorn::get_vorn(args));
    auto info = TRY(get_script_info(vorn, target));
    return output::print_json(info);
}

// Erasing waits for the node's answer as any call does, but a node that
// stays silent is no failure: only a send that fails is.
Result<> erase_command(std::string_view target, const cli::ArgMatches& args) {
    write_start_record("Erasing script on target: ", target, "erase", args);
    auto vorn = TRY(vorn::get_vorn(args));
    // No particular reply is asked for here, and a missing one merely shows as None in the log.
    // upload::erase is stricter: it wants a tellVmStat, because chunks are written after it.
    const auto answer =
        TRY(vorn.call_rpc_dwim(target, {DataType::CFunc{CFUNC_ERASE_IMAGE}}, std::nullopt, false, 0));
    LOG_DEBUG(TARGET, "eraseImage response: {}", debug_answer(answer));
    return {};
}

// ---- uploads ----

// What the three ways of uploading use, chosen by the call form and the target.
struct UploadPlan {
    upload::Settings settings;
    // Slept between the reboot call and the question for the CRC; not used with skip-crc.
    std::chrono::milliseconds read_back_wait;
};

// The two flags overlap. Unicast takes precedence for the chunk size and the read-back wait, while
// the bridge flag alone sets the erase pause and reboot delay. A unicast upload to a bridge
// therefore gets 93-byte chunks, a 500 ms pause, delay 1000 and a 5000 ms wait; a multicast one to
// an ordinary node gets 87, 2000 ms, 3000 and 3000 ms.
UploadPlan plan_for(bool unicast, bool bridge) {
    const upload::Settings base{
        .log_target = TARGET,
        .chunk_size = unicast  ? 93u
                      : bridge ? 96u
                               : 87u,
        .high_word = false,
        .offset_in_failure_record = false,
        .erase_pause = bridge ? 500ms : 2000ms,
        .reboot_delay = static_cast<uint16_t>(bridge ? 1000 : 3000),
    };
    return UploadPlan{.settings = base, .read_back_wait = unicast ? 5000ms : bridge ? 1000ms : 3000ms};
}

constexpr std::size_t TURBO_CHUNK = 96;
constexpr uint16_t TURBO_REBOOT_DELAY = 1000;
constexpr std::size_t CRC_BYTES = 2;

// Returns the unpacked image, so the progress bar, the chunk offsets and the CRC all work on
// decompressed bytes, not on the size of the VRX file.
Result<std::vector<uint8_t>> read_image(const cli::ArgMatches& args) {
    const std::string path = TRY(util::arg_value(args, "vrx"));
    auto image = TRY(util::read_script(path));
    LOG_TRACE(TARGET, "SCRIPT: {}", vorn2proto::log::hex(image));
    return image;
}

// The CRC that a node reports for the image: its last two bytes, low first.
Result<std::string> expected_crc(std::span<const uint8_t> image) {
    // Without this check, size() - 2 would wrap around for an image of 0 or 1 bytes and index far
    // outside it.
    if (image.size() < CRC_BYTES)
        return std::unexpected(Error(fmt::format(
            "script image of {} bytes is too short: it must end in its 2-byte CRC", image.size())));
    // An image ending in the bytes 0x34 0x12 gives "0x1234". The format must stay the same as in
    // script_info_from, because the two CRCs are compared as text.
    return fmt::format("0x{:04x}", image[image.size() - 2] | image[image.size() - 1] << 8);
}

// Asks by the same route as the upload: a unicast destination is queried at its resolved address,
// any other through get_script_info. Both give an object with the same keys.
Result<nlohmann::json> read_back(vorn::Vorn& vorn, std::string_view target,
                                 const upload::Destination& destination) {
    const auto* unicast = std::get_if<upload::Unicast>(&destination);
    if (!unicast) return get_script_info(vorn, target);
    const std::array<uint8_t, 1> crc_param = {NVPARAM_SCRIPT_CRC};
    const auto crc = TRY(vorn.call_vmstat_ucast(unicast->address, vorn::VMSTAT_NVPARAM, crc_param));
    LOG_DEBUG(TARGET, "{}", crc.debug());
    const auto name = TRY(vorn.call_vmstat_ucast(unicast->address, vorn::VMSTAT_SCRIPT_NAME));
    LOG_DEBUG(TARGET, "{}", name.debug());
    return script_info_from(crc.data, name.data);
}

Result<> upload_command(std::string_view name, std::string_view target, const cli::ArgMatches& args) {
    const bool unicast = name == "unicast-upload";
    write_start_record(unicast ? "Uploading script on target via unicast: " : "Uploading script on target: ",
                       target, name, args);
    const auto image = TRY(read_image(args));
    const bool skip_erase = args.get_flag("skip-erase");
    const bool skip_crc = args.get_flag("skip-crc");
    progress::ProgressBar bar(image.size(), progress::BYTE_BAR);
    bar.set_message("Erasing image...");
    auto vorn = TRY(vorn::get_vorn(args));
    // Worked out even with skip-crc, so an image too short to hold a CRC is refused before the
    // node's script is erased.
    const std::string expected = TRY(expected_crc(image));
    const auto plan = plan_for(unicast, vorn::is_bridge(target));
    // Must come before the erase: a refusal here leaves the old script in place.
    TRY(upload::check_offsets(image.size(), plan.settings));
    upload::Destination destination = upload::Multicast{std::string(target)};
    if (unicast) destination = upload::Unicast{TRY(util::resolve_target_addr(vorn, target))};
    if (!skip_erase) TRY(upload::erase(vorn, destination, plan.settings));
    bar.set_message("Writing image...");
    TRY(upload::write_chunks(vorn, destination, image, plan.settings, bar));
    bar.set_message("Rebooting...");
    TRY(upload::reboot(vorn, destination, plan.settings));
    bar.finish();
    if (skip_crc) return {};

    progress::Spinner spinner("Waiting for node to finish rebooting...");
    // The node has just been told to reboot, so asking for its CRC at once could meet silence or
    // the old state.
    vorn.clock().sleep(plan.read_back_wait);
    auto info = TRY(read_back(vorn, target, destination));
    // Added before printing, so the JSON shows both CRCs even when the command then fails on a
    // mismatch.
    info["expected-crc"] = expected;
    spinner.finish_and_clear();
    TRY(output::print_json(info));
    // Empty if the node answered with something other than an integer. That never equals an
    // expected "0x…" text, so such an answer counts as a mismatch.
    const auto reported = info["device.script-crc"].get<std::string>();
    if (reported == expected) return {};
    return std::unexpected(
        Error(fmt::format("CRC mismatch, expected {}, got {}", nlohmann::json(expected).dump(),
                          nlohmann::json(reported).dump())));
}

// UART divisors of the bridge by line rate.
constexpr std::array<std::pair<uint32_t, uint16_t>, 5> UART_DIVISORS = {{
    {115200, 5161},
    {230400, 2452},
    {500000, 992},
    {1000000, 368},
    {2000000, 56},
}};
// The bridge's UART divisor register, and the values the poke carries before the divisor.
constexpr std::array<uint16_t, 4> UART_POKE_HEAD = {0x500A, 0x0030, 2, 0};

// Only the exact rates of the table are accepted, with no rounding to a neighbour: 1000000 gives
// 368, while 57600 is an error.
Result<uint16_t> divisor_for(uint32_t rate) {
    const auto it = std::ranges::find(UART_DIVISORS, rate, &std::pair<uint32_t, uint16_t>::first);
    if (it == UART_DIVISORS.end())
        return std::unexpected(Error(fmt::format("unsupported baud rate {}", rate)));
    return it->second;
}

// The bridge switches its UART on this poke and may never acknowledge the
// frame at the old speed, so a failed send is only noted.
void poke_uart(vorn::Vorn& vorn, uint16_t divisor) {
    // Built by hand and passed to tx, so that a send error can be logged here instead of ending
    // the command. Its values are CFunc 1, the four of UART_POKE_HEAD, then the divisor, 2452 for
    // a rate of 230400.
    vorn2proto::vorn2::RpcMulticastPacket poke{};
    poke.group = 1;
    poke.ttl = 1;
    poke.prev = vorn.address;
    poke.origin = vorn.address;
    poke.seq = vorn.seq.next();
    poke.args = {DataType::CFunc{CFUNC_POKE}};
    for (const uint16_t v : UART_POKE_HEAD) poke.args.push_back(DataType::Int{v});
    poke.args.push_back(DataType::Int{divisor});
    if (auto sent = vorn.tx(std::move(poke)); !sent)
        LOG_DEBUG(TARGET, "No ack expected when poking the UART: {}", sent.error().debug());
}

// The image and the rate are checked before the connection is opened, so a bad file or an
// unsupported rate never touches the bridge.
Result<> turboload_command(std::string_view target, const cli::ArgMatches& args) {
    write_start_record("Turboloading script to target: ", target, "turboload", args);
    const auto image = TRY(read_image(args));
    const auto rate = TRY(util::parse_unsigned<uint32_t>(TRY(util::arg_value(args, "baud-rate"))));
    const uint16_t divisor = TRY(divisor_for(rate));
    progress::ProgressBar bar(image.size(), progress::BYTE_BAR);
    auto vorn = TRY(vorn::get_vorn(args));
    // The pause and reboot delay keep their defaults, as neither upload::erase nor upload::reboot
    // is called with these settings.
    const upload::Settings settings{.log_target = TARGET, .chunk_size = TURBO_CHUNK};
    TRY(upload::check_offsets(image.size(), settings));
    // Resolved while both ends still run at the old speed, so a target that can't be resolved
    // fails before the UART is changed. The address is needed for the reboot at the end.
    const auto address = TRY(util::resolve_target_addr(vorn, target));
    bar.set_message("Going faster...");
    TRY(vorn.call_rpc_dwim(target, {DataType::CFunc{CFUNC_RX}, DataType::Bool{false}}, std::nullopt, false,
                           0));
    // The order matters: the poke has to leave at the old rate, and the 500 ms let it go out and
    // take effect before this side changes its own rate. Switching first would make the poke
    // unreadable to the bridge.
    poke_uart(vorn, divisor);
    vorn.clock().sleep(500ms);
    if (auto switched = vorn.conn.ser().set_baud_rate(rate); !switched)
        return std::unexpected(Error(vorn::Error::io(std::move(switched).error())));
    bar.set_message("Turboloading image...");
    TRY(upload::write_chunks(vorn, upload::Multicast{std::string(target)}, image, settings, bar));
    bar.set_message("Rebooting...");
    TRY(vorn.ucast_rpc(address, {DataType::CFunc{CFUNC_REBOOT}, DataType::Int{TURBO_REBOOT_DELAY}}));
    bar.finish();
    return {};
}

}  // namespace

// A CRC of 0x2a becomes "0x002a". The name's bytes need not be valid UTF-8, which the JSON library
// refuses to print, so they are converted before they go into the object.
nlohmann::json script_info_from(const DataType& crc, const DataType& name) {
    const auto* crc_value = crc.get_if<DataType::Int>();
    const auto* name_value = name.get_if<DataType::Str>();
    return nlohmann::json{
        {"device.script-crc", crc_value ? fmt::format("0x{:04x}", crc_value->value) : std::string()},
        {"device.script-name",
         name_value ? util::escape_unshowable(util::lossy_utf8(name_value->bytes)) : std::string()},
    };
}

// The two questions are separate calls, and an error in either fails the whole: no object with
// just one of the answers is returned.
Result<nlohmann::json> get_script_info(vorn::Vorn& vorn, std::string_view target) {
    const std::array<uint8_t, 1> crc_param = {NVPARAM_SCRIPT_CRC};
    const auto crc = TRY(vorn.call_vmstat(target, vorn::VMSTAT_NVPARAM, crc_param));
    LOG_DEBUG(TARGET, "{}", crc.debug());
    const auto name = TRY(vorn.call_vmstat(target, vorn::VMSTAT_SCRIPT_NAME));
    LOG_DEBUG(TARGET, "{}", name.debug());
    return script_info_from(crc.data, name.data);
}

// Any name not matched above the last line is treated as an upload, by multicast unless it is
// "unicast-upload". A new subcommand needs its own line before that one.
Result<> script_commands(std::string_view target, std::string_view name, const cli::ArgMatches& args) {
    if (name == "info") return info_command(target, args);
    if (name == "erase") return erase_command(target, args);
    if (name == "turboload") return turboload_command(target, args);
    return upload_command(name, target, args);
}

}  // namespace ostrel::script
