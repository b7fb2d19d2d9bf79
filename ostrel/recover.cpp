/*
 * Runs the recovery subcommands, which reset a module over its serial line or work through its
 * bootloader to load firmware or a script, erase, restore defaults or read an ID. recover_commands
 * finds the handler by name in SUBCOMMANDS and puts the entry's context around a failure. Each
 * handler except reset gets device, module kind and wait from common_steps, then picks the arm or
 * the atmel routines by kind. The Platform handed down supplies ports, clock and progress bars,
 * and a failure at one step ends the command before the next.
 */
#include "ostrel/recover.h"

#include <re2/re2.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

#include "ostrel/firmware.h"
#include "ostrel/interrupt.h"
#include "ostrel/output.h"
#include "ostrel/progress.h"
#include "ostrel/script_image.h"
#include "ostrel/util.h"
#include "ostrel/vorn_profile.h"
#include "vorn2proto/arm_bootloader.h"
#include "vorn2proto/atmel_bootloader.h"
#include "vorn2proto/log.h"

namespace ostrel::recover {
namespace {

namespace arm = vorn2proto::arm_bootloader;
namespace atmel = vorn2proto::atmel_bootloader;
namespace reset = vorn2proto::reset;
using vorn2proto::log::debug_quoted;
using Platform = vorn2proto::reset::Platform;
using namespace std::chrono_literals;

constexpr std::string_view TARGET = "ostrel::recover";

// These sentences become the outermost context of a failure. The erase and default ones serve both
// the single commands and the two halves of unbrick, so a user reads the same words either way.
constexpr std::string_view CONTEXT_FIRMWARE = "Unable to load firmware via bootloader";
constexpr std::string_view CONTEXT_SCRIPT = "Unable to load script via bootloader";
constexpr std::string_view CONTEXT_ERASE = "Unable to erase script via bootloader";
constexpr std::string_view CONTEXT_DEFAULT = "Unable to default nvparams via bootloader";
constexpr std::string_view CONTEXT_RESET = "Unable to reset node";
constexpr std::string_view CONTEXT_ENTER = "Unable to enter bootloader";
constexpr std::string_view CONTEXT_WAIT = "Unable to wait in bootloader";
constexpr std::string_view CONTEXT_ID = "Unable to read device ID via bootloader";

// Used by reset_command alone; the bootloader paths open their ports through open_serial of arm or
// atmel.
constexpr reset::PortSettings RESET_PORT{.baud = 38400, .timeout = 0ms};
// The pause between two looks at Ctrl-C and the clock while `wait` waits:
// short enough that Ctrl-C ends it at once, long enough not to spin a core.
constexpr auto WAIT_TURN = 20ms;

// ---- what the maintenance commands differ in ----

struct Maintenance {
    std::string_view info;  // with the module kind in place of {}
    std::string_view mg_command;
    uint8_t atmel_letter;
};

// One entry covers both module kinds: mg_maintenance sends the command text, while
// atmel_maintenance writes the single letter into the command block. A new maintenance action
// needs both.
constexpr Maintenance ERASE_SCRIPT{"Erasing Vornscript script via {} bootloader", arm::CMD_ERASE_SCRIPT, 'S'};
constexpr Maintenance DEFAULT_NVPARAM{"Defaulting NVParams via {} bootloader", arm::CMD_DEFAULT_NV_PARAMS,
                                      'N'};

// Where an Atmel module looks for its command block.
constexpr uint64_t COMMAND_BLOCK_ADDRESS = 0x02F0;
// LEAVE is sent as the last step of atmel_maintenance, and CR is the answer awaited for it.
constexpr uint8_t LEAVE[] = {'E'};
constexpr uint8_t CR[] = {atmel::CR};

// ---- the program's byte bar ----

class TerminalBar final : public reset::ByteBar {
  public:
    explicit TerminalBar(uint64_t length) : bar_(length, progress::BYTE_BAR) {}
    void set_message(std::string message) override { bar_.set_message(std::move(message)); }
    void set_position(uint64_t pos) override { bar_.set_position(pos); }
    void inc(uint64_t delta) override { bar_.inc(delta); }
    void finish() override { bar_.finish(); }

  private:
    progress::ProgressBar bar_;
};

// Starts from the system platform and replaces only how bars are made, so that the bootloader code
// can report progress without knowing the terminal bar. The message is set before the bar is
// handed over, and this maker never returns its error string.
Platform program_platform() {
    auto platform = Platform::system();
    platform.make_bar =
        [](uint64_t length,
           std::string message) -> std::expected<std::unique_ptr<reset::ByteBar>, std::string> {
        auto bar = std::make_unique<TerminalBar>(length);
        bar->set_message(std::move(message));
        return bar;
    };
    return platform;
}

// ---- the common steps ----

Result<std::string> device_of(const cli::ArgMatches& args) {
    // The rc argument may be absent; device_from_profile then gets an empty optional and passes it
    // on to open_db.
    const auto profile = TRY(util::arg_value(args, "profile"));
    return device_from_profile(profile, args.get_one("rc"));
}

Result<ModuleKind> module_of(const cli::ArgMatches& args) {
    return module_kind_from_str(TRY(util::arg_value(args, "module")));
}

Result<uint16_t> wait_of(const cli::ArgMatches& args) {
    // The uint16_t bounds the wait to 0..65535, the same type that Module carries to the
    // bootloader routines.
    return TRY(util::parse_unsigned<uint16_t>(TRY(util::arg_value(args, "wait_for_reset"))));
}

struct Module {
    std::string device;
    ModuleKind kind;
    uint16_t wait;
};

// Device, kind and wait; `between` reads what a subcommand needs after the
// kind and before the wait.
template <class F = decltype([] { return Result<>{}; })>
Result<Module> common_steps(const cli::ArgMatches& args, F between = {}) {
    // The order decides which of several bad arguments is reported: profile first, then module,
    // then whatever `between` reads, then the wait. With a bad module and a bad wait, the user
    // hears only about the module.
    Module m;
    m.device = TRY(device_of(args));
    m.kind = TRY(module_of(args));
    TRY(between());
    m.wait = TRY(wait_of(args));
    return m;
}

// A bootloader's failure under the sentence that names it.
template <class T, class E>
Result<T> inner(std::expected<T, E>&& r, std::string_view sentence) {
    // Turns the bootloader's own error type into the program's and adds the module-specific
    // sentence. recover_commands later puts its broader context around that, so a failed load
    // carries both.
    return with_context(std::move(r), std::string(sentence));
}

// A bootloader's failure as it is.
template <class E>
Result<> lift(std::expected<void, E>&& r) {
    // Used where the caller's context already says enough; only the error type changes.
    if (r) return {};
    return std::unexpected(Error(std::move(r).error()));
}

Result<> enter(const Module& m, const Platform& platform) {
    LOG_INFO(TARGET, "Entering bootloader for {}...", debug(m.kind));
    if (m.kind == ModuleKind::MG) return lift(arm::enter_bootloader(m.device, m.wait, platform));
    return lift(atmel::enter_bootloader(m.device, m.wait, platform));
}

// ---- maintenance through the bootloader ----

std::expected<void, arm::Error> mg_maintenance(const Module& m, const Maintenance& what,
                                               const Platform& platform) {
    // The port stays open over the whole exchange, because the reset, the command and the boot
    // request belong to one session. It closes when this function returns, on failure too.
    auto port = TRY(arm::open_serial(m.device, platform));
    TRY(arm::reset_into_bootloader(*port, m.wait, platform));
    // The maintenance command must be answered with OK before the boot request goes out. If it is
    // not, TRY returns here and the module is not told to boot.
    TRY(arm::expect(*port, arm::bytes_of(what.mg_command), arm::bytes_of(arm::OK), arm::COMMAND_TIMEOUT,
                    arm::After::Quiet, arm::Answered::NotYet));
    // By now the module has answered once, hence Before instead of NotYet. What follows its OK is
    // accepted as Anything, whereas the maintenance command asks for Quiet.
    TRY(arm::expect(*port, arm::bytes_of(arm::CMD_BOOT), arm::bytes_of(arm::OK), arm::COMMAND_TIMEOUT,
                    arm::After::Anything, arm::Answered::Before));
    return {};
}

std::expected<void, atmel::Error> atmel_maintenance(const Module& m, const Maintenance& what,
                                                    const Platform& platform) {
    auto port = TRY(atmel::open_serial(m.device, platform));
    TRY(atmel::reset_into_bootloader(*port, m.wait, platform));
    // The bootloader is validated before anything is written to flash, so a failed check leaves
    // the command block untouched.
    TRY(atmel::validate_bootloader(*port));
    const auto marker = atmel::command_marker();
    // The block is the marker followed by one letter: for erasing a script, the marker bytes and
    // then 'S'. It is written at 0x02F0 (752), and only after that write succeeds is 'E' sent.
    std::vector<uint8_t> block(marker.begin(), marker.end());
    block.push_back(what.atmel_letter);
    TRY(atmel::block_load_flash(*port, COMMAND_BLOCK_ADDRESS, block));
    return atmel::expect(*port, LEAVE, CR, atmel::QUERY_TIMEOUT);
}

Result<> maintain(const cli::ArgMatches& args, const Maintenance& what, const Platform& platform) {
    const auto m = TRY(common_steps(args));
    // The format text comes from the Maintenance entry at run time, so fmt cannot check it while
    // compiling. It must stay a valid format with at most one {}, or fmt throws here; for
    // ERASE_SCRIPT and an MG module it gives "Erasing Vornscript script via MG bootloader".
    LOG_INFO(TARGET, "{}", fmt::format(fmt::runtime(what.info), debug(m.kind)));
    if (m.kind == ModuleKind::MG) return lift(mg_maintenance(m, what, platform));
    return lift(atmel_maintenance(m, what, platform));
}

// ---- the subcommands ----

Result<atmel::ByteMap> atmel_firmware_map(const std::string& fw) {
    // The two accepted kinds differ only in how their text is read; both end as Intel HEX turned
    // into a byte map. Any other kind is refused before the port is opened.
    const auto kind = firmware::firmware_file_kind(fw);
    if (kind == firmware::FileKind::Tgx) return firmware::ihex_to_bytemap(TRY(firmware::read_tgx_text(fw)));
    if (kind == firmware::FileKind::Hex) return firmware::ihex_to_bytemap(TRY(firmware::read_hex_text(fw)));
    return std::unexpected(Error(fmt::format("{} is not a valid Atmel firmware file", fw)));
}

Result<> firmware_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Recovering firmware via bootloader...");
    std::string fw;
    // The path is read between kind and wait to keep the order of error reports, but the file
    // itself is opened only after all arguments have parsed.
    const auto m = TRY(common_steps(args, [&]() -> Result<> {
        fw = TRY(util::arg_value(args, "fw"));
        return {};
    }));
    LOG_INFO(TARGET, "Recovering firmware {} via {} bootloader", debug_quoted(fw), debug(m.kind));
    if (m.kind == ModuleKind::MG) {
        // An MG image is passed on as raw bytes, with no look at the file kind here, unlike the
        // Atmel branch.
        const auto image = TRY(firmware::read_file_bytes(fw));
        return inner(arm::firmware(m.device, image, m.wait, platform),
                     "Unable to load firmware via MG bootloader");
    }
    const auto map = TRY(atmel_firmware_map(fw));
    return inner(atmel::firmware(m.device, map, m.wait, platform),
                 "Unable to load firmware via Atmel bootloader");
}

Result<> script_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Loading script via bootloader...");
    std::string vrx;
    std::vector<uint8_t> image;
    // Unlike firmware_command, this loads the file inside the argument steps. An unreadable script
    // is therefore reported before a bad wait, and also before the refusal of MG modules below.
    const auto m = TRY(common_steps(args, [&]() -> Result<> {
        vrx = TRY(util::arg_value(args, "vrx"));
        image = TRY(util::read_script(vrx));
        return {};
    }));
    LOG_INFO(TARGET, "Loading script {} via {} bootloader", debug_quoted(vrx), debug(m.kind));
    if (m.kind == ModuleKind::MG)
        return std::unexpected(Error("The MG bootloader cannot load a script; only Atmel modules take one"));
    return inner(atmel::load_script(m.device, image, m.wait, platform),
                 "Unable to load script via Atmel bootloader");
}

Result<> unbrick_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Erasing script and defaulting NV params");
    // Each half runs a full maintenance session of its own: it reads the arguments again, opens
    // the port again and enters the bootloader again. If erasing fails, the NV params are left
    // alone.
    TRY(with_context(erase_script(args, platform), std::string(CONTEXT_ERASE)));
    return with_context(default_nvparam(args, platform), std::string(CONTEXT_DEFAULT));
}

Result<> reset_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Resetting node...");
    // Does not use common_steps, since a plain reset needs neither the module kind nor a wait.
    const auto device = TRY(device_of(args));
    auto port = TRY(platform.open_port(device, RESET_PORT));
    TRY(reset::reset(*port, platform));
    return {};
}

Result<> enter_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Entering bootloader...");
    return enter(TRY(common_steps(args)), platform);
}

Result<> wait_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Entering bootloader and waiting...");
    TRY(enter(TRY(common_steps(args)), platform));
    std::optional<uint64_t> timeout;
    if (const auto text = args.get_one("timeout")) timeout = TRY(util::parse_unsigned<uint64_t>(*text));
    // The handler and timer are set up only once the module has entered its bootloader, so the
    // time spent entering comes before the timer exists.
    auto interrupts = TRY(interrupt::install_interrupt_handler());
    const interrupt::WaitTimer timer(*platform.clock, timeout);
    progress::Spinner spinner;
    // Ctrl-C and the clock are looked at before each sleep, so a wait that is already over does
    // not sleep at all. Both ways out count as success.
    while (!interrupt::ends_wait(interrupt::poll_interrupt(interrupts, TARGET)) && !timer.timed_out())
        platform.clock->sleep(WAIT_TURN);
    spinner.finish();
    return {};
}

// Without the entry, a module that asks for its bootloader, or whose line
// sends anything else before the command or runs on past its reply, is not
// in it.
Result<> not_skipped_in_vain(std::expected<void, arm::Error>&& r) {
    // `!r` has to come first, as error() may be called only on a failure. Success and the
    // remaining errors go through lift unchanged.
    if (!r && std::holds_alternative<arm::Error::StillAsking>(r.error().value()))
        return std::unexpected(
            Error("The module is not in its bootloader (it still asks for it): run without --skip-enter"));
    if (!r && (std::holds_alternative<arm::Error::KeepsSending>(r.error().value()) ||
               std::holds_alternative<arm::Error::RunsOn>(r.error().value())))
        return std::unexpected(
            Error("The module is not in its bootloader (it keeps sending): run without --skip-enter"));
    return lift(std::move(r));
}

Result<std::array<uint8_t, 8>> read_unique_id(const Module& m, bool skip_enter, const Platform& platform) {
    auto port = TRY(arm::open_serial(m.device, platform));
    // Skipping the entry means no reset, so the line is settled first to find out whether the
    // module is really in its bootloader. The wait goes unused then, though common_steps has still
    // parsed it.
    if (skip_enter)
        TRY(not_skipped_in_vain(arm::settle(*port, platform)));
    else
        TRY(arm::reset_into_bootloader(*port, m.wait, platform));
    auto command = std::vector<uint8_t>(arm::CMD_GET_UNIQUE_ID.begin(), arm::CMD_GET_UNIQUE_ID.end());
    // The request is the command text plus one zero byte, which is why it is built as a vector.
    command.push_back(0);
    // A reply that does not come whole is an error, not an id of zeros. Any
    // other bytes pass as an id, but for the line's echo and request bytes.
    auto read = arm::comm_whole(*port, command, arm::UNIQUE_ID_REPLY, arm::COMMAND_TIMEOUT);
    // With the entry skipped, a failed read may also mean the module is not in its bootloader.
    // This passes in a failure, so TRY always returns here and `read` is not touched after its
    // error has been moved out.
    if (skip_enter && !read) TRY(not_skipped_in_vain(std::unexpected(std::move(read).error())));
    const auto reply = TRY(std::move(read));
    std::array<uint8_t, 8> id{};
    // The first 2 bytes of the reply are dropped and the rest is the id. The copy fits exactly for
    // a 10-byte reply, 2 + 8; a longer one would run past the array, so UNIQUE_ID_REPLY and the
    // size of `id` must agree.
    std::copy(reply.begin() + 2, reply.end(), id.begin());
    return id;
}

Result<> id_command(const cli::ArgMatches& args, const Platform& platform) {
    LOG_DEBUG(TARGET, "Reading device ID...");
    const auto m = TRY(common_steps(args));
    const bool skip_enter = args.get_flag("skip-enter");
    LOG_INFO(TARGET, "Reading unique ID via {} bootloader", debug(m.kind));
    // Refused before any port is opened, so asking an Atmel module for its ID does not reset it.
    if (m.kind == ModuleKind::Atmel)
        return std::unexpected(Error("The Atmel bootloader has no unique ID; only MG modules report one"));
    const auto id =
        TRY(inner(read_unique_id(m, skip_enter, platform), "Unable to read unique ID via MG bootloader"));
    return output::print_json(nlohmann::json{{"deviceId", vorn2proto::log::hex(id)}});
}

// A plain function pointer suffices because the lambdas in the table capture nothing. An empty
// context means the handler's result is returned as it is.
struct Subcommand {
    std::string_view name;
    Result<> (*run)(const cli::ArgMatches&, const Platform&);
    std::string_view context;
};

// `unbrick` puts its own contexts around each of its two steps.
constexpr Subcommand SUBCOMMANDS[] = {
    {"firmware", firmware_command, CONTEXT_FIRMWARE},
    {"script", script_command, CONTEXT_SCRIPT},
    {"erase-script",
     [](const cli::ArgMatches& a, const Platform& p) {
         LOG_DEBUG(TARGET, "Erasing Script...");
         return erase_script(a, p);
     },
     CONTEXT_ERASE},
    {"default-nvparam",
     [](const cli::ArgMatches& a, const Platform& p) {
         LOG_DEBUG(TARGET, "Defaulting NVParams...");
         return default_nvparam(a, p);
     },
     CONTEXT_DEFAULT},
    {"unbrick", unbrick_command, {}},
    {"reset", reset_command, CONTEXT_RESET},
    {"enter", enter_command, CONTEXT_ENTER},
    {"wait", wait_command, CONTEXT_WAIT},
    {"id", id_command, CONTEXT_ID},
};

}  // namespace

// Anything that is not MG prints as Atmel, and enter, maintain and the load commands branch the
// same way. A third ModuleKind would take the Atmel path there until each is changed.
std::string_view debug(ModuleKind kind) { return kind == ModuleKind::MG ? "MG" : "Atmel"; }

Result<ModuleKind> module_kind_from_str(std::string_view text) {
    // With ^ and $ the pattern must cover the whole text, in any letter case. Besides the names it
    // takes three characters starting with 2, such as "200", or five or more with 2 in third
    // place. "mg24" also has a 2 there but is only four long, so it stays MG.
    static const re2::RE2 ATMEL_RE("^(?i)(atmel|avr|..2...*|2..)$");
    // The same shapes with 5 in place of 2: "510" is MG, as is a longer text whose third character
    // is 5.
    static const re2::RE2 MG_RE("^(?i)(mg|mg12|mg24|mightygecko|arm|efr32mg12|efr32mg24|..5...*|5..)$");
    const re2::StringPiece piece(text.data(), text.size());
    const bool atmel = re2::RE2::PartialMatch(piece, ATMEL_RE);
    const bool mg = re2::RE2::PartialMatch(piece, MG_RE);
    // A kind is chosen only when exactly one pattern matches, so an alternative added to one that
    // overlaps the other turns that text into an error, not a silent guess.
    if (atmel && !mg) return ModuleKind::Atmel;
    if (mg && !atmel) return ModuleKind::MG;
    LOG_ERROR(TARGET, "String {} was neither Atmel nor MG?", text);
    return std::unexpected(Error(fmt::format("Couldn't understand module {}", text)));
}

Result<std::string> device_from_profile(std::string_view name, std::optional<std::string> rc) {
    auto db = TRY(vorn_profile::open_db(rc));
    const auto profile = TRY(vorn_profile::read_profile(db, name));
    // The link is a variant, and only its serial form names a device. A profile that exists but is
    // linked another way ends in the error below.
    if (const auto* serial = std::get_if<vorn_profile::SerialLink>(&profile.link)) return serial->device;
    return std::unexpected(Error(fmt::format("Profile {} has no serial device", name)));
}

Result<> erase_script(const cli::ArgMatches& args, const Platform& platform) {
    return maintain(args, ERASE_SCRIPT, platform);
}

Result<> default_nvparam(const cli::ArgMatches& args, const Platform& platform) {
    return maintain(args, DEFAULT_NVPARAM, platform);
}

Result<> recover_commands(std::string_view name, const cli::ArgMatches& args, const Platform& platform) {
    for (const auto& sub : SUBCOMMANDS) {
        // Names are compared exactly, and the first matching entry wins.
        if (sub.name != name) continue;
        auto r = sub.run(args, platform);
        if (sub.context.empty()) return r;
        return with_context(std::move(r), std::string(sub.context));
    }
    return std::unexpected(Error(fmt::format("unknown recover subcommand {}", name)));
}

Result<> recover_commands(std::string_view name, const cli::ArgMatches& args) {
    return recover_commands(name, args, program_platform());
}

}  // namespace ostrel::recover
