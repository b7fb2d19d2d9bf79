// Simulated serial bootloaders of an MG and an Atmel module on a
// pseudo-terminal: the tool opens the slave path as the module's port. The
// module asks for its bootloader with 0xF9 while nobody has answered, checks
// everything it receives byte for byte against its protocol (entry, commands,
// XMODEM-CRC blocks, block loads with their sums), answers as the real one
// would, and keeps what was loaded so that a test can compare it with the
// file. Fault switches make it stay silent, answer wrongly or cut a reply
// short, give a wrong sum, never ask, not take the entry, or run its firmware
// and keep sending (at once, or once it is answered), or send its replies
// byte by byte; or make the line echo (late), delay everything it carries,
// or leave old requests waiting in the port.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vornsim {

enum class BootloaderKind { MG, Atmel };

// The tool's first read for a request after it opens the port, and how often
// a module asks within it at the least.
inline constexpr std::chrono::milliseconds OPENING_WINDOW{100};
inline constexpr std::chrono::milliseconds OPENING_INTERVAL{40};

// HangUp: instead of answering, the module closes its side of the
// pseudo-terminal for good, as a cable pulled out would.
enum class Reply { Normal, Silent, Wrong, Short, HangUp };

struct BootloaderFaults {
    // By command: MG "CMD_SET_XFER_SIZE", "CMD_UPLOAD_GBL", "block", "EOT",
    // "CMD_BOOT", "CMD_ERASE_SCRIPT", "CMD_DEFAULT_NV_PARAMS",
    // "CMD_GET_UNIQUE_ID"; Atmel "s", "I", "b", "A", "B", "E".
    std::map<std::string, Reply> replies;
    // By command, as above: these bytes in place of the answer.
    std::map<std::string, std::vector<std::uint8_t>> answers;
    std::uint32_t bad_sums = 0;                 // Atmel: the next so many block loads get a wrong sum
    bool no_request = false;                    // never asks for its bootloader
    std::optional<std::uint8_t> wrong_request;  // asks with this byte instead of 0xF9
    // The line gives back every byte the tool writes, before the module's
    // answer, as a loop-back or half-duplex adapter does.
    bool echo = false;
    // Requests that wait in the port before the tool opens it, as an adapter
    // keeps what the module sent while nobody listened.
    std::size_t stale_requests = 0;
    // The module hears the entry but stays where it was and keeps asking,
    // whatever else it hears, as one whose bootloader wants another entry
    // string does.
    bool ignores_entry = false;
    // Every byte takes this long along the line, in each direction (a port
    // reached over a network); an echo comes back from the module's end.
    std::chrono::milliseconds latency{0};
    // The echo comes back this much later still (a slow loop-back), so that
    // what the module sends meanwhile gets ahead of it.
    std::chrono::milliseconds echo_delay{0};
    // While its firmware runs (the port open, the module not asking and not
    // in its bootloader) it sends this frame every `chatter_interval`, and
    // hears nothing; with `chatter_random` every byte but the first is drawn
    // anew for each frame.
    std::vector<std::uint8_t> chatter;
    std::chrono::milliseconds chatter_interval{30};
    bool chatter_random = false;
    // It asks until it hears anything, the entry included, and then, deaf,
    // runs its firmware, as one whose bootloader hands over at once does.
    // Unlike a count of requests, this does not hang on how soon the tool
    // begins to read.
    bool firmware_when_answered = false;
    // Its replies come one byte at a time, this far apart (a UART sends one
    // byte per byte time; an adapter may pass a reply on in more than one
    // transfer): every reply, or only those of the commands named in
    // `paced_replies` when it names any (by command, as `replies`).
    std::chrono::microseconds reply_byte_gap{0};
    std::vector<std::string> paced_replies;
};

struct BootloaderConfig {
    BootloaderKind kind = BootloaderKind::MG;
    // Asks whenever the port is opened (unless it is in its bootloader
    // already), else only after reset().
    bool asks_when_opened = true;
    // Asks from the start, whether the port is open or not: on a slow line
    // requests are on their way when the port opens.
    bool asks_before_open = false;
    // After booting its firmware or leaving its bootloader the module
    // restarts into its bootloader and asks again (a module whose firmware
    // does not start), so that a second operation needs no reset.
    bool returns_to_bootloader = false;
    // Often, as a module may ask: the tool's first read for a request lasts
    // 100 ms, and several requests fall in it even when a loaded machine
    // holds the simulator back for a while. Whatever its interval, a module
    // asks again within OPENING_WINDOW of the port's opening (the tool's first
    // read), so that the request which the open's discard may drop is never
    // its only one there.
    std::chrono::milliseconds request_interval{10};
    std::vector<std::uint8_t> unique_id = {0x00, 0x0b, 0x57, 0xff, 0xfe, 0x12, 0x34, 0x56};
    std::vector<std::uint8_t> signature = {0x04, 0x97, 0x1E};
    std::vector<std::uint8_t> version = {0x01, 0x00, 0x00};
    std::uint16_t block_size = 256;
    bool block_mode = true;
    BootloaderFaults faults;
};

class Bootloader {
  public:
    static std::expected<std::unique_ptr<Bootloader>, std::string> start(BootloaderConfig config);
    ~Bootloader();
    Bootloader(const Bootloader&) = delete;
    Bootloader& operator=(const Bootloader&) = delete;

    const std::string& pty_path() const { return pty_path_; }

    // A reset pulse: the module restarts and asks for its bootloader.
    void reset();

    // Every byte the tool wrote, in order.
    std::vector<std::uint8_t> received() const;
    // What the module understood, in order: "request", "entry", the MG
    // commands by name ("CMD_SET_XFER_SIZE 1000", "block 1", "EOT", …), the
    // Atmel ones ("s", "I", "b", "A 0x0780", "B 128", "E"), "reset".
    std::vector<std::string> events() const;
    // The events without the requests and the port's opening and closing.
    std::vector<std::string> protocol() const;
    // Protocol violations the module saw (bad entry, bad block, unknown
    // command, a block longer than the block size, …); empty when all was right.
    std::vector<std::string> errors() const;
    // MG: the data of the XMODEM blocks, cut to the announced transfer size.
    std::vector<std::uint8_t> image() const;
    // Atmel: every flash byte written, by byte address.
    std::map<std::uint64_t, std::uint8_t> flash() const;
    // Waits until the events hold `event` (or the time-out passes).
    bool wait_for(const std::string& event,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until the events hold `event` at least `count` times.
    bool wait_for_count(const std::string& event, std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  private:
    explicit Bootloader(BootloaderConfig config) : config_(std::move(config)) {}
    void run();
    void handle(std::uint8_t byte);
    void handle_mg(std::uint8_t byte);
    void handle_atmel(std::uint8_t byte);
    void mg_command(const std::string& line);
    void mg_block();
    void left_bootloader();
    // Whether it asks more often within the tool's first read than its
    // interval has it (OPENING_INTERVAL).
    bool asks_at_opening() const;
    // MG, asking: what it heard so far may be the start of its entry.
    bool may_begin_entry() const;
    void answer(const std::string& command, std::vector<std::uint8_t> reply);
    void send(const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds delay = {});
    void chatter();
    void write_now(const std::vector<std::uint8_t>& bytes);
    void deliver_due();
    void receive(const std::vector<std::uint8_t>& bytes);
    void event(std::string text);
    void error(std::string text);

    enum class State { Asking, Bootloader, Xmodem, Running };

    BootloaderConfig config_;
    std::string pty_path_;
    int master_fd_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> reset_pending_{false};
    std::thread thread_;

    // Thread state.
    State state_ = State::Running;
    std::chrono::steady_clock::time_point request_due_{};
    std::chrono::steady_clock::time_point opened_at_{};
    std::chrono::steady_clock::time_point opening_due_{};
    std::chrono::steady_clock::time_point chatter_due_{};
    std::uint32_t draws_ = 0x9E3779B9;   // state of the chatter's random bytes
    std::vector<std::uint8_t> pending_;  // bytes of the command being received
    std::uint32_t xfer_size_ = 0;
    std::uint8_t next_block_ = 1;
    std::uint64_t address_ = 0;  // Atmel byte address
    struct InFlight {
        std::chrono::steady_clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };
    std::deque<InFlight> to_module_;  // on the line, with latency
    std::deque<InFlight> to_tool_;    // by the time they are due

    mutable std::mutex mu_;
    std::vector<std::uint8_t> received_;
    std::vector<std::string> events_;
    std::vector<std::string> errors_;
    std::vector<std::uint8_t> image_;
    std::map<std::uint64_t, std::uint8_t> flash_;
};

}  // namespace vornsim
