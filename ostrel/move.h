// Moving a node into a stored network, for `node move` and `find --move`: the
// destination's channel, network id, key, encryption type and CRC flags are
// written into the node's NV parameters one at a time, each read back, and
// the node is rebooted so that it comes up there.
//
// A node that holds only some of those settings comes up at its next reboot
// where nothing can reach it, so a move is never left half-done without a
// word. Ctrl-C before a move's first write stops the command with nothing
// written. Once the move has written, the first Ctrl-C is held until the move
// ends, and the user is told so at once; a second one abandons the move,
// which then says what it had written. SIGTERM and SIGHUP count as Ctrl-C.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ostrel/error.h"
#include "ostrel/interrupt.h"
#include "ostrel/progress.h"
#include "ostrel/vorn.h"
#include "ostrel/vorn_profile.h"

namespace ostrel::move {

// Ctrl-C for a command that moves nodes. SIGTERM and SIGHUP (a terminal
// closed, a session dropped) count as Ctrl-C too: neither may end a move
// half-way, and a SIGHUP after another signal is no second press, while
// Ctrl-\ (SIGQUIT) still ends the process at once. The
// presses are taken off the interrupt channel whenever the command asks, and
// as the stop of its connection this is what every wait and retry asks.
class Interrupts final : public vorn2proto::Stop {
  public:
    // A first press outside a move cuts the command's waits short at once,
    // unless the command winds itself up in order after one (as `find`
    // reboots its bridge): then the user is told `winding_up`, and only a
    // second press cuts them short.
    explicit Interrupts(std::string_view log_target, std::optional<std::string> winding_up = std::nullopt);
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Catches Ctrl-C, SIGTERM and SIGHUP from now on, for the rest of the
    // process; SIGTERM and SIGHUP only when they were not ignored (nohup).
    Result<> install();
    // Takes the presses from this channel instead (tests).
    void watch(interrupt::Receiver receiver);
    // What the user is told goes on a line of its own below this bar.
    void tell_below(progress::ProgressBar& bar) { bar_ = &bar; }

    // Whether Ctrl-C was pressed.
    bool interrupted();
    // Whether the command is to stop waiting and end now.
    bool abandoned();
    // The connection's stop: the command is abandoned.
    bool requested() override { return abandoned(); }

    // The result unchanged, or "Interrupted" once Ctrl-C was pressed: the
    // command stops before it changes anything.
    template <class T>
    Result<T> unless_interrupted(Result<T> result) {
        if (interrupted()) return std::unexpected(Error("Interrupted"));
        return result;
    }

    // A move of `target` has begun writing: a first press from now on is
    // held until end_move, and the user is told so.
    void begin_move(std::string target);
    void end_move() { moving_.reset(); }

  private:
    void poll();
    void press();
    void tell(std::string_view text);

    std::string log_target_;
    std::optional<std::string> winding_up_;
    std::optional<interrupt::Receiver> receiver_;
    progress::ProgressBar* bar_ = nullptr;
    uint64_t presses_ = 0;
    bool first_held_ = false;
    std::optional<std::string> moving_;
};

// A destination with encryption on must hold a key of exactly 16 bytes once
// unescaped: a node moved there with any other key could not be reached.
// Any key must fit the one packet that writes it, or the move would stop
// half-way with the channel and network id already written.
Result<> check_destination(const vorn_profile::Network& destination);

// Moves the target ("bridge" or 6 hex digits) into the destination network
// and gives what the node read back (the key never shows). A step that fails
// leaves the earlier steps written and the node not rebooted; once anything
// was written, the error says "Partial move of" the target and which
// settings went out. The caller looks for Ctrl-C before it calls; from the
// first write on, the move handles it as this module's introduction says.
Result<nlohmann::json> move_helper(vorn::Vorn& vorn, std::string_view target,
                                   const vorn_profile::Network& destination, Interrupts* interrupts = nullptr);

// Reboots the target ("bridge" or 6 hex digits) after the reboot built-in's
// delay, onto what its NV parameters hold. Only a failed send is an error:
// whether the target answers is not looked at.
vorn::VornResult<> reboot(vorn::Vorn& vorn, std::string_view target);

// `T to network "name" (channel C, network ID 0xNNNN)`: a move done, as the
// record of what a command changed names it.
std::string moved_text(std::string_view target, const vorn_profile::Network& destination);

// The error with what the command changed on the devices after its causes,
// so that a failure, even one to print the result, leaves them on record.
Error with_record(const Error& error, std::span<const std::string> record);

}  // namespace ostrel::move
