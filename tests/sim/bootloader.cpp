/*
 * Plays a module's bootloader on the master side of a pseudo-terminal, so that an uploader can
 * open the slave side like a serial port. start() sets up the pty and a thread in run(), which
 * notices opening and closing, sends timed requests and passes incoming bytes through receive() to
 * handle(), where the current state picks the MG or Atmel protocol. Replies go through answer(),
 * which applies the configured faults, and then send(), which applies the line delay. The test's
 * thread reads the recorded events, errors, bytes, image and flash under mu_. The protocol state
 * and the queues belong to the simulator's thread once it runs, so reset() only leaves a flag for
 * it.
 */
#include "sim/bootloader.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sched.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "vorn2proto/arm_bootloader.h"
#include "vorn2proto/atmel_bootloader.h"

namespace vornsim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t REQUEST = 0xF9;
constexpr std::uint8_t ATMEL_ENTRY = 0xF6;
constexpr std::uint8_t SOH = 0x01;
constexpr std::uint8_t EOT = 0x04;
constexpr std::uint8_t ACK = 0x06;
constexpr std::uint8_t NAK = 0x15;
constexpr std::uint8_t CR = 0x0D;
// One start byte, the block number, its complement, 128 data bytes and two CRC bytes: 1 + 1 + 1 +
// 128 + 2 = 133.
constexpr std::size_t XMODEM_BLOCK = 133;
constexpr std::size_t MAX_LINE = 64;
constexpr auto SETTLE = 5ms;  // after the port opens, before the first request

// The newline belongs to the constant, so its length is also the offset of the binary bytes that
// follow the command.
const std::string XFER = "CMD_SET_XFER_SIZE\n";
const std::string UNIQUE_ID = "CMD_GET_UNIQUE_ID\n";

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Without a newline find() gives npos and the whole line is the name.
std::string command_name(const std::string& line) { return line.substr(0, line.find('\n')); }

}  // namespace

// On an early error return the unique_ptr runs the destructor, which closes the master if it was
// opened. The thread is started last, so everything before it can set the fields without a lock.
std::expected<std::unique_ptr<Bootloader>, std::string> Bootloader::start(BootloaderConfig config) {
    std::unique_ptr<Bootloader> b(new Bootloader(std::move(config)));
    int slave = -1;
    char name[256] = {};
    if (::openpty(&b->master_fd_, &slave, name, nullptr, nullptr) != 0)
        return std::unexpected(std::string("openpty: ") + std::strerror(errno));
    // Raw mode is set before anything is written: otherwise the terminal layer could echo bytes,
    // turn CR into a newline or treat 0x04 as end of input, and the binary protocol would be
    // damaged.
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    // The slave stays closed until the tool opens it, as a port would; what
    // the master writes meanwhile waits in it.
    ::close(slave);
    const std::vector<std::uint8_t> stale(b->config_.faults.stale_requests, REQUEST);
    if (!stale.empty() && ::write(b->master_fd_, stale.data(), stale.size()) != ssize_t(stale.size()))
        return std::unexpected(std::string("write: ") + std::strerror(errno));
    ::fcntl(b->master_fd_, F_SETFL, ::fcntl(b->master_fd_, F_GETFL) | O_NONBLOCK);
    ::fcntl(b->master_fd_, F_SETFD, FD_CLOEXEC);
    b->pty_path_ = name;
    if (b->config_.asks_before_open) {
        // It has been asking for a while: the line already carries its requests.
        b->state_ = State::Asking;
        const auto now = Clock::now();
        // Fills the line with the requests still under way. With a latency of 100 ms and an
        // interval of 30 ms they fall due at 0, 30, 60 and 90 ms from now. Without latency nothing
        // is queued.
        for (auto at = 0ms; at < b->config_.faults.latency; at += b->config_.request_interval)
            b->to_tool_.push_back({now + at, {REQUEST}});
    }
    // The thread keeps a plain pointer. Returning b moves only the unique_ptr and not the object,
    // and the destructor joins the thread before the object goes.
    b->thread_ = std::thread([raw = b.get()] { raw->run(); });
    return b;
}

// The order matters: the flag lets run() leave its loop, the join waits for that, and only then is
// the descriptor closed that the thread was using. After a simulated hang-up it is already -1 and
// is not closed twice.
Bootloader::~Bootloader() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_fd_ >= 0) ::close(master_fd_);
}

// The state change is left to the thread, which picks the flag up in its next round. Setting
// state_ here would race with handle().
void Bootloader::reset() { reset_pending_ = true; }

std::vector<std::uint8_t> Bootloader::received() const {
    std::lock_guard lock(mu_);
    return received_;
}

std::vector<std::string> Bootloader::events() const {
    std::lock_guard lock(mu_);
    return events_;
}

// Leaves out the events whose number depends on timing, so a test can compare the rest with an
// exact list.
std::vector<std::string> Bootloader::protocol() const {
    std::vector<std::string> out;
    for (auto& e : events())
        if (e != "request" && e != "port opened" && e != "port closed") out.push_back(e);
    return out;
}

std::vector<std::string> Bootloader::errors() const {
    std::lock_guard lock(mu_);
    return errors_;
}

std::vector<std::uint8_t> Bootloader::image() const {
    std::lock_guard lock(mu_);
    auto out = image_;
    // XMODEM sends whole blocks, so the last one may hold padding. An announced size of 200
    // arrives as two blocks, 256 bytes, and is cut back to 200 here.
    if (out.size() > xfer_size_) out.resize(xfer_size_);
    return out;
}

std::map<std::uint64_t, std::uint8_t> Bootloader::flash() const {
    std::lock_guard lock(mu_);
    return flash_;
}

bool Bootloader::wait_for(const std::string& wanted, std::chrono::milliseconds timeout) const {
    return wait_for_count(wanted, 1, timeout);
}

bool Bootloader::wait_for_count(const std::string& wanted, std::size_t count,
                                std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        {
            std::lock_guard lock(mu_);
            // The whole history is counted, so an event from before the call counts as well; to
            // wait for a new one, ask for a higher count. The lock is released before the sleep so
            // that the thread can add events.
            if (static_cast<std::size_t>(std::ranges::count(events_, wanted)) >= count) return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

void Bootloader::event(std::string text) {
    std::lock_guard lock(mu_);
    events_.push_back(std::move(text));
}

void Bootloader::error(std::string text) {
    std::lock_guard lock(mu_);
    errors_.push_back(std::move(text));
}

void Bootloader::send(const std::vector<std::uint8_t>& out, std::chrono::milliseconds delay) {
    // The line's latency comes on top of the delay of this reply. Only when both are zero are the
    // bytes written at once, past the queue.
    delay += config_.faults.latency;
    if (delay.count() == 0) {
        write_now(out);
        return;
    }
    const InFlight bytes{Clock::now() + delay, out};
    // The queue stays sorted by due time. upper_bound places new bytes behind those due at the
    // same moment, which keeps the order of sending; bytes with a shorter delay may overtake
    // others already waiting.
    const auto later = std::ranges::upper_bound(to_tool_, bytes.due, {}, &InFlight::due);
    to_tool_.insert(later, bytes);
}

void Bootloader::chatter() {
    auto frame = config_.faults.chatter;
    if (config_.faults.chatter_random)
        for (std::size_t i = 1; i < frame.size(); ++i) {
            // The first byte of the frame stays as configured and the others are replaced. The top
            // eight bits are used because the low bits of this kind of generator repeat after
            // short periods. draws_ carries over, so successive frames differ.
            draws_ = draws_ * 1664525u + 1013904223u;
            frame[i] = static_cast<std::uint8_t>(draws_ >> 24);
        }
    send(frame);
}

void Bootloader::deliver_due() {
    // The time is read once, so bytes falling due during this round wait for the next one and the
    // loops come to an end.
    const auto now = Clock::now();
    while (!to_tool_.empty() && to_tool_.front().due <= now) {
        write_now(to_tool_.front().bytes);
        to_tool_.pop_front();
    }
    while (!to_module_.empty() && to_module_.front().due <= now) {
        const auto bytes = std::move(to_module_.front().bytes);
        to_module_.pop_front();
        receive(bytes);
    }
}

// Bytes that reached the module's end of the line.
void Bootloader::receive(const std::vector<std::uint8_t>& bytes) {
    // The echo is queued before any byte is handled, so with equal delays it reaches the tool
    // ahead of the reply, as on a line that returns what is sent.
    if (config_.faults.echo) send(bytes, config_.faults.echo_delay);
    for (const std::uint8_t b : bytes) {
        {
            // The lock covers only the push. handle() goes on to event() and error(), which take
            // mu_ themselves.
            std::lock_guard lock(mu_);
            received_.push_back(b);
        }
        handle(b);
    }
}

void Bootloader::write_now(const std::vector<std::uint8_t>& out) {
    if (master_fd_ < 0) return;
    std::size_t done = 0;
    // The master is non-blocking, so a full line gives EAGAIN or a short write. The loop then
    // waits a millisecond and sends the rest until all is out or the simulator is stopping. Any
    // other error drops the remainder.
    while (done < out.size() && !stopping_) {
        const ssize_t n = ::write(master_fd_, out.data() + done, out.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
}

void Bootloader::answer(const std::string& command, std::vector<std::uint8_t> reply) {
    // A configured answer replaces the normal one first, and the fault is applied afterwards, so
    // both can be set for the same command.
    if (const auto other = config_.faults.answers.find(command); other != config_.faults.answers.end())
        reply = other->second;
    const auto fault = config_.faults.replies.find(command);
    switch (fault == config_.faults.replies.end() ? Reply::Normal : fault->second) {
        case Reply::Normal:
            break;
        case Reply::Silent:
            return;
        case Reply::Wrong: {
            const auto right = reply;
            if (reply == bytes("OK"))
                reply = bytes("NO");
            else if (reply == std::vector<std::uint8_t>{ACK})
                reply = {NAK};
            else
                std::ranges::reverse(reply);
            // Reversing changes nothing in a reply of one byte or one that reads the same both
            // ways. Then each byte is altered instead: a lone CR, 0x0D, becomes 0x57.
            if (reply == right)
                for (auto& b : reply) b = static_cast<std::uint8_t>(b ^ 0x5A);
            break;
        }
        case Reply::Short:
            // A reply of one byte becomes empty, so for such commands this has the same effect as
            // Silent.
            if (!reply.empty()) reply.pop_back();
            break;
        case Reply::HangUp:
            event("hang up");
            ::close(master_fd_);
            // The -1 keeps later writes and the destructor away from the closed descriptor, and
            // stopping_ ends the loop in run(). To the tool it looks like a port that was
            // unplugged.
            master_fd_ = -1;
            stopping_ = true;
            return;
    }
    const auto& paced = config_.faults.paced_replies;
    // An empty list of paced commands means that all replies are paced. The gap comes before each
    // byte but the first, so three bytes at 20 ms take 40 ms, during which this thread handles
    // nothing else.
    if (config_.faults.reply_byte_gap.count() > 0 &&
        (paced.empty() || std::ranges::find(paced, command) != paced.end())) {
        for (std::size_t i = 0; i < reply.size(); ++i) {
            if (i > 0) std::this_thread::sleep_for(config_.faults.reply_byte_gap);
            send({reply[i]});
        }
        return;
    }
    send(reply);
}

void Bootloader::run() {
    // A module keeps its own time whatever the computer does: on a loaded
    // machine the simulated one must not fall behind the tool, whose first
    // read for a request lasts 100 ms and whose quiet checks take a pause of
    // the module for one that stopped asking. The thread sleeps in poll()
    // between its steps, so a real-time priority takes little from others.
    // Only a privileged process gets one (as an ordinary user SCHED_FIFO
    // gives EPERM); else the thread takes the lowest niceness that
    // RLIMIT_NICE allows it, which is its own unless the limit was raised.
    // The timing tests therefore count on running as root where the machine
    // is busy.
    const sched_param realtime{.sched_priority = 1};
    if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realtime) != 0) {
        const auto self = static_cast<id_t>(::gettid());
        rlimit limit{};
        // getpriority() may rightly return -1 as a niceness, so only errno, cleared beforehand,
        // tells an error apart.
        errno = 0;
        const int now = ::getpriority(PRIO_PROCESS, self);
        if (errno == 0 && ::getrlimit(RLIMIT_NICE, &limit) == 0) {
            // RLIMIT_NICE counts upwards from 0 to 40 while niceness runs down from 20 to -20: a
            // limit of 30 allows a niceness of -10. The cap at 40 also covers an unlimited value.
            const int best = 20 - static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 40));
            if (best < now) ::setpriority(PRIO_PROCESS, self, best);
        }
    }
    bool open = false;
    while (!stopping_) {
        pollfd p{master_fd_, POLLIN, 0};
        ::poll(&p, 1, 5);
        std::uint8_t buf[512];
        const ssize_t n = ::read(master_fd_, buf, sizeof buf);
        // On Linux a read from the master fails with EIO while nobody has the slave open. EAGAIN
        // therefore means that the port is open and merely has nothing to read.
        const bool now_open = n > 0 || (n < 0 && errno == EAGAIN);
        if (now_open && !open) {
            open = true;
            pending_.clear();
            // A module in its bootloader stays there; any other asks anew
            // when it is built to.
            if (state_ != State::Bootloader)
                state_ =
                    config_.asks_when_opened || config_.asks_before_open ? State::Asking : State::Running;
            opened_at_ = Clock::now();
            opening_due_ = opened_at_ + SETTLE;
            // Its own requests go on from the first of those, an interval
            // apart where they arrive.
            request_due_ = opened_at_ + SETTLE;
            // The quick requests of the opening window already cover the start, so the regular one
            // comes an interval later, less the latency that send() will add. With 1000 ms and 300
            // ms it leaves after 705 ms and arrives after 1005 ms. max() keeps it from falling
            // before the opening.
            if (asks_at_opening())
                request_due_ =
                    std::max(opened_at_, request_due_ + config_.request_interval - config_.faults.latency);
            chatter_due_ = opened_at_ + SETTLE;
            event("port opened");
        } else if (!now_open && open) {
            open = false;
            pending_.clear();
            // An upload cut off by closing the port leaves the module in its bootloader, ready for
            // a new command but not in the middle of a block.
            if (state_ == State::Xmodem) state_ = State::Bootloader;
            event("port closed");
        }
        // With the slave closed poll() returns at once with a hang-up, so without this sleep the
        // loop would spin.
        if (!open) std::this_thread::sleep_for(5ms);
        // A reset comes before the bytes read with it: the tool writes only
        // after its pulse.
        if (reset_pending_.exchange(false)) {
            event("reset");
            pending_.clear();
            state_ = State::Asking;
            request_due_ = Clock::now() + 5ms;
        }
        if (n > 0) {
            std::vector<std::uint8_t> bytes(buf, buf + n);
            if (config_.faults.latency.count() > 0)
                to_module_.push_back({Clock::now() + config_.faults.latency, std::move(bytes)});
            else
                receive(bytes);
        }
        deliver_due();
        // receive() may have hung up the line. Leaving here keeps requests from being recorded
        // that could no longer be sent.
        if (master_fd_ < 0) break;
        // A module that hears the start of what may be its entry waits for
        // the rest before it asks again; one that ignores the entry does not,
        // nor does one that heard bytes which cannot begin the entry.
        if ((open || config_.asks_before_open) && state_ == State::Asking &&
            (!may_begin_entry() || config_.faults.ignores_entry) && Clock::now() >= request_due_) {
            // Counted from now and not from the last due time, so a delayed round does not cause a
            // burst of requests to catch up. It moves on even when the request itself is
            // suppressed.
            request_due_ = Clock::now() + config_.request_interval;
            if (!config_.faults.no_request) {
                send({config_.faults.wrong_request.value_or(REQUEST)});
                event("request");
            }
        }
        // Within the tool's first read it asks at least every OPENING_INTERVAL.
        // Such a request arrives when it is due: it went out a line's delay
        // before, when the module was asking already.
        if (open && state_ == State::Asking && asks_at_opening() &&
            (!may_begin_entry() || config_.faults.ignores_entry) && Clock::now() >= opening_due_ &&
            Clock::now() - opened_at_ < OPENING_WINDOW) {
            opening_due_ = Clock::now() + OPENING_INTERVAL;
            write_now({config_.faults.wrong_request.value_or(REQUEST)});
            event("request");
        }
        if (open && state_ == State::Running && !config_.faults.chatter.empty() &&
            Clock::now() >= chatter_due_) {
            chatter_due_ = Clock::now() + config_.faults.chatter_interval;
            chatter();
        }
    }
}

bool Bootloader::asks_at_opening() const {
    // Extra requests are needed only when the regular ones are further apart than
    // OPENING_INTERVAL. On a line with latency they can arrive right after opening only if the
    // module was asking before.
    return config_.request_interval > OPENING_INTERVAL && !config_.faults.no_request &&
           (config_.faults.latency.count() == 0 || config_.asks_before_open);
}

bool Bootloader::may_begin_entry() const {
    // Nothing received must count as no entry: an empty string is a prefix of any other, and the
    // module would wait without asking. The Atmel entry is a single byte, so there is no partial
    // one to wait for.
    if (pending_.empty() || config_.kind != BootloaderKind::MG) return false;
    return vorn2proto::arm_bootloader::entry_access_string().starts_with(
        std::string_view(reinterpret_cast<const char*>(pending_.data()), pending_.size()));
}

void Bootloader::left_bootloader() {
    state_ = config_.returns_to_bootloader ? State::Asking : State::Running;
    request_due_ = Clock::now() + config_.request_interval;
}

void Bootloader::handle(std::uint8_t byte) {
    switch (state_) {
        case State::Running:
            return;
        case State::Asking:
            if (config_.faults.firmware_when_answered) {
                // The first byte, whatever it is, turns the module into one running its firmware:
                // requests end and any configured chatter begins after one interval.
                state_ = State::Running;
                chatter_due_ = Clock::now() + config_.faults.chatter_interval;
                return;
            }
            if (config_.kind == BootloaderKind::Atmel) {
                if (config_.faults.ignores_entry) {
                    if (byte == ATMEL_ENTRY) event("entry ignored");
                } else if (byte == ATMEL_ENTRY) {
                    event("entry");
                    state_ = State::Bootloader;
                } else {
                    error(fmt::format("expected the entry byte, got {}", byte));
                    // After a wrong entry the module stops asking. A reset brings it back, as does
                    // reopening the port if it is configured to ask then.
                    state_ = State::Running;
                }
                return;
            }
            pending_.push_back(byte);
            // When the entry is ignored, collected bytes are dropped as soon as they no longer
            // match its beginning, so stray bytes cannot shift the comparison and a later full
            // entry is still recognised.
            if (config_.faults.ignores_entry &&
                !vorn2proto::arm_bootloader::entry_access_string().starts_with(
                    std::string_view(reinterpret_cast<const char*>(pending_.data()), pending_.size()))) {
                pending_.clear();
                return;
            }
            if (pending_.size() < vorn2proto::arm_bootloader::entry_access_string().size()) return;
            if (std::string(pending_.begin(), pending_.end()) ==
                vorn2proto::arm_bootloader::entry_access_string()) {
                if (config_.faults.ignores_entry) {
                    event("entry ignored");
                } else {
                    event("entry");
                    state_ = State::Bootloader;
                }
            } else {
                error("wrong entry access string");
                state_ = State::Running;
            }
            pending_.clear();
            return;
        case State::Bootloader:
        case State::Xmodem:
            if (config_.kind == BootloaderKind::MG)
                handle_mg(byte);
            else
                handle_atmel(byte);
    }
}

void Bootloader::handle_mg(std::uint8_t byte) {
    if (state_ == State::Xmodem) {
        // EOT counts only between blocks. Within a block the same value 0x04 may be a data byte or
        // the number of block 4.
        if (pending_.empty() && byte == EOT) {
            event("EOT");
            state_ = State::Bootloader;
            answer("EOT", {ACK});
            return;
        }
        pending_.push_back(byte);
        if (pending_[0] != SOH) {
            error(fmt::format("expected SOH or EOT, got {}", pending_[0]));
            pending_.clear();
            return;
        }
        if (pending_.size() == XMODEM_BLOCK) mg_block();
        return;
    }
    pending_.push_back(byte);
    const std::string text(pending_.begin(), pending_.end());
    const bool xfer = text.starts_with(XFER), id = text.starts_with(UNIQUE_ID);
    // Two commands carry bytes after their newline and are ended by length: 18 + 4 = 22 for the
    // size and 18 + 1 = 19 for the unique id. Waiting for a newline would not do, since a size of
    // 10 has the byte 0x0A in it. All others end at the newline.
    if ((xfer && text.size() == XFER.size() + 4) || (id && text.size() == UNIQUE_ID.size() + 1) ||
        (!xfer && !id && byte == '\n')) {
        pending_.clear();
        mg_command(text);
    } else if (pending_.size() > MAX_LINE) {
        error("command too long");
        pending_.clear();
    }
}

void Bootloader::mg_command(const std::string& line) {
    const std::string name = command_name(line);
    if (name == "CMD_SET_XFER_SIZE") {
        const auto* p = reinterpret_cast<const std::uint8_t*>(line.data()) + XFER.size();
        {
            std::lock_guard lock(mu_);
            // The size comes with its lowest byte first: 00 02 00 00 is 512. The cast on the top
            // byte keeps the shift by 24 out of the sign bit. The old image is dropped under the
            // same lock, so a reader does not see it with the new size.
            xfer_size_ = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
            image_.clear();
        }
        event(fmt::format("CMD_SET_XFER_SIZE {}", xfer_size_));
        answer(name, bytes("OK"));
    } else if (name == "CMD_UPLOAD_GBL") {
        event(name);
        // XMODEM numbers its blocks from 1, and the C in the answer asks the sender for CRC
        // blocks. From here on bytes are taken as blocks until EOT.
        next_block_ = 1;
        state_ = State::Xmodem;
        answer(name, bytes("C"));
    } else if (name == "CMD_GET_UNIQUE_ID") {
        if (line.back() != '\0') error("unique-id command without its NUL byte");
        event(name);
        std::vector<std::uint8_t> reply{0x55, 0xAA};
        reply.insert(reply.end(), config_.unique_id.begin(), config_.unique_id.end());
        answer(name, reply);
    } else if (name == "CMD_BOOT" || name == "CMD_ERASE_SCRIPT" || name == "CMD_DEFAULT_NV_PARAMS") {
        event(name);
        // Only the boot command leaves the bootloader; after the other two it goes on taking
        // commands.
        if (name == "CMD_BOOT") left_bootloader();
        answer(name, bytes("OK"));
    } else {
        error(fmt::format("unknown command {:?}", line));
    }
}

void Bootloader::mg_block() {
    const auto block = pending_;
    pending_.clear();
    const std::span<const std::uint8_t> data(block.data() + 3, 128);
    const std::uint16_t crc = vorn2proto::arm_bootloader::crc16_xmodem(data);
    // A block must carry the expected number, its complement and the CRC of the data, high byte
    // first. Block 1 starts with 1 and 254. A repeat of a block already accepted has the old
    // number and is refused as well.
    if (block[1] != next_block_ || block[2] != 255 - block[1] || block[131] != (crc >> 8) ||
        block[132] != (crc & 0xFF)) {
        error(fmt::format("bad block {} (expected number {})", block[1], next_block_));
        // Sent directly and not through answer(), so faults set for \"block\" leave this NAK
        // alone. next_block_ stays as it is, so the tool can send the same block again.
        send({NAK});
        return;
    }
    {
        std::lock_guard lock(mu_);
        image_.insert(image_.end(), data.begin(), data.end());
    }
    event(fmt::format("block {}", block[1]));
    ++next_block_;
    answer("block", {ACK});
}

void Bootloader::handle_atmel(std::uint8_t byte) {
    pending_.push_back(byte);
    const auto& p = pending_;
    // The first byte selects the command. A case that needs more bytes returns and keeps pending_,
    // so the same case runs again with each further byte; a break leads to the clear at the end.
    switch (p[0]) {
        case 's':
            event("s");
            answer("s", config_.signature);
            break;
        case 'I':
            event("I");
            answer("I", config_.version);
            break;
        case 'b':
            event("b");
            // The block size follows with its high byte first: 256 is answered as Y, 1, 0.
            answer("b",
                   config_.block_mode
                       ? std::vector<std::uint8_t>{'Y', static_cast<std::uint8_t>(config_.block_size >> 8),
                                                   static_cast<std::uint8_t>(config_.block_size)}
                       : std::vector<std::uint8_t>{'N', 0, 0});
            break;
        case 'E':
            event("E");
            left_bootloader();
            answer("E", {CR});
            break;
        case 'A':
            if (p.size() < 3) return;
            // The command gives a word address, and flash_ is indexed by bytes: 0x0100 becomes
            // byte 512.
            address_ = static_cast<std::uint64_t>(p[1] << 8 | p[2]) * 2;
            event(fmt::format("A 0x{:04X}", p[1] << 8 | p[2]));
            answer("A", {CR});
            break;
        case 'B': {
            if (p.size() < 4) return;
            const std::size_t length = p[1] << 8 | p[2];
            // The header has four bytes: B, the length with its high byte first, and the memory
            // type. The checks below only record errors; the data is stored and answered all the
            // same, so the tool runs on and the test finds them in errors().
            if (p.size() < 4 + length) return;
            if (p[3] != 'F') error(fmt::format("block load of memory {}", p[3]));
            if (length % 2) error(fmt::format("block load of odd length {}", length));
            if (length > config_.block_size)
                error(fmt::format("block load of {} bytes, more than the block size", length));
            std::uint16_t sum = 0;
            {
                std::lock_guard lock(mu_);
                for (std::size_t i = 0; i < length; ++i) {
                    // address_ is not moved on by a load, so the tool has to set the address again
                    // before the next block or it overwrites this one.
                    flash_[address_ + i] = p[4 + i];
                    sum = static_cast<std::uint16_t>(sum + p[4 + i]);
                }
            }
            event(fmt::format("B {}", length));
            // The first bad_sums loads are answered with a sum one too high, although the data was
            // stored correctly. The count is used up in this object's configuration, so later
            // loads get the true sum of the data bytes, modulo 65536.
            if (config_.faults.bad_sums > 0) {
                --config_.faults.bad_sums;
                ++sum;
            }
            answer("B", {static_cast<std::uint8_t>(sum >> 8), static_cast<std::uint8_t>(sum)});
            break;
        }
        default:
            error(fmt::format("unknown command {}", p[0]));
    }
    pending_.clear();
}

}  // namespace vornsim
