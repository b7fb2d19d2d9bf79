// A real XMODEM-CRC receiver as the far end of an MG upload: a relay plays
// the bootloader's request, entry and text commands on one pseudo-terminal
// and hands the XMODEM part to `rx -c` (lrzsz) on another; the file that rx
// writes must hold the image.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>
#include <thread>

#include "vorn2proto/arm_bootloader.h"
#include "vorn2proto/bootloader_fixture.h"

namespace vorn2proto::arm_bootloader {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

struct Pty {
    int master = -1;
    std::string path;
    Pty() {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        path = name;
    }
    ~Pty() { ::close(master); }
    void write(const Bytes& b) const {
        for (size_t done = 0; done < b.size();) {
            const ssize_t n = ::write(master, b.data() + done, b.size() - done);
            if (n > 0)
                done += size_t(n);
            else
                std::this_thread::sleep_for(1ms);
        }
    }
};

// Plays the MG bootloader's request, entry and text commands and answers
// every XMODEM block and the EOT at once, as the bootloader does, while it
// hands the blocks on to rx, started beforehand, one at a time as rx asks
// for them (rx drops what arrives before it asks). rx checks each block (its
// number, complement and CRC) and cancels on a bad one, so its exit status
// and the file it writes judge the upload; its answers do not reach the tool,
// since a loaded machine can make them later than the tool waits.
class Relay {
  public:
    explicit Relay(std::string file) : file_(std::move(file)) {
        start_rx();
        thread_ = std::thread([this] { run(); });
    }
    ~Relay() {
        stop_ = true;
        thread_.join();
        if (rx_ > 0) {
            ::kill(rx_, SIGKILL);
            ::waitpid(rx_, nullptr, 0);
        }
    }
    const std::string& path() const { return tool_.path; }
    // Waits for rx to finish; its exit status.
    int wait_rx() {
        for (int i = 0; i < 1000 && rx_ <= 0; ++i) std::this_thread::sleep_for(10ms);
        int status = -1;
        if (rx_ > 0 && ::waitpid(rx_, &status, 0) == rx_) rx_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::atomic<bool> booted{false};

  private:
    void start_rx() {
        rx_pty_ = std::make_unique<Pty>();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            const int fd = ::open(rx_pty_->path.c_str(), O_RDWR);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // rx writes only below its working directory.
            const auto file = std::filesystem::path(file_);
            if (::chdir(file.parent_path().c_str()) != 0) ::_exit(126);
            ::execlp("rx", "rx", "-X", "-c", "-b", "-q", "-y", file.filename().c_str(), nullptr);
            ::_exit(127);
        }
        rx_ = pid;
    }

    void run() {
        const auto entry = entry_access_string();
        enum { Asking, Commands, Upload } phase = Asking;
        Bytes pending;
        size_t block_left = 0;  // bytes of the XMODEM block under way
        Bytes block;
        std::deque<Bytes> to_rx;  // blocks (and the EOT) that rx has not asked for yet
        Bytes last_to_rx;
        bool rx_ready = false;
        auto next_request = std::chrono::steady_clock::now();
        while (!stop_) {
            pollfd fds[2] = {{tool_.master, POLLIN, 0}, {rx_pty_ ? rx_pty_->master : -1, POLLIN, 0}};
            ::poll(fds, 2, 5);
            uint8_t buf[512];
            if (rx_pty_) {
                // rx asks for the first block with 'C', for each next with
                // ACK and for the same again with NAK.
                const ssize_t n = ::read(rx_pty_->master, buf, sizeof buf);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == 'C' || buf[i] == ACK) rx_ready = true;
                    if (buf[i] == 0x15) rx_pty_->write(last_to_rx);
                }
            }
            if (rx_ready && !to_rx.empty()) {
                last_to_rx = std::move(to_rx.front());
                to_rx.pop_front();
                rx_pty_->write(last_to_rx);
                rx_ready = false;
            }
            const ssize_t n = ::read(tool_.master, buf, sizeof buf);
            if (phase == Asking && n <= 0 && pending.empty() &&
                std::chrono::steady_clock::now() >= next_request) {
                tool_.write({0xF9});
                next_request = std::chrono::steady_clock::now() + 30ms;
            }
            for (ssize_t i = 0; i < n; ++i) {
                const uint8_t b = buf[i];
                if (phase == Upload) {
                    block.push_back(b);
                    if (block_left > 0) {
                        if (--block_left == 0) {
                            tool_.write({ACK});
                            to_rx.push_back(std::move(block));
                            block.clear();
                        }
                    } else if (b == SOH) {
                        block_left = BLOCK_SIZE - 1;
                    } else if (b == EOT) {
                        phase = Commands;
                        tool_.write({ACK});
                        to_rx.push_back(std::move(block));
                        block.clear();
                    }
                    continue;
                }
                pending.push_back(b);
                const std::string text(pending.begin(), pending.end());
                if (phase == Asking) {
                    if (text.size() == entry.size()) {
                        phase = Commands;
                        pending.clear();
                    }
                } else if (text.starts_with(CMD_SET_XFER_SIZE) ? text.size() == CMD_SET_XFER_SIZE.size() + 4
                                                               : b == '\n') {
                    pending.clear();
                    if (text == CMD_UPLOAD_GBL) {
                        phase = Upload;
                        tool_.write({'C'});
                    } else {
                        if (text == CMD_BOOT) booted = true;
                        tool_.write({'O', 'K'});
                    }
                }
            }
        }
    }

    std::string file_;
    Pty tool_;
    std::unique_ptr<Pty> rx_pty_;
    std::atomic<pid_t> rx_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ArmBootloaderRx, ARealXmodemReceiverGetsTheImage) {
    if (::system("command -v rx >/dev/null 2>&1") != 0) GTEST_SKIP() << "rx (lrzsz) is not installed";
    testing::TempDir dir;
    const std::string received = (dir.path() / "received.gbl").string();
    Bytes image(1000);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + 7);

    Relay relay(received);
    testing::TestPlatform t;
    t.platform.open_port = reset::open_serial_port;
    const auto r = firmware(relay.path(), image, 10, t.platform);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_TRUE(relay.booted);
    EXPECT_EQ(relay.wait_rx(), 0) << "rx accepted the transfer";

    std::ifstream in(received, std::ios::binary);
    const Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(got.size(), image.size());
    EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<ptrdiff_t>(image.size())), image);
    EXPECT_TRUE(std::all_of(got.begin() + static_cast<ptrdiff_t>(image.size()), got.end(),
                            [](uint8_t b) { return b == PAD; }));
}

}  // namespace
}  // namespace vorn2proto::arm_bootloader
