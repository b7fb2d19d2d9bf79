#include "sim/pty_speed.h"

// termios2 reports any speed as a number; it cannot share a translation unit
// with <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace vornsim {

std::optional<std::uint32_t> pty_speed(int master_fd) {
    termios2 tio{};
    if (master_fd < 0 || ::ioctl(master_fd, TCGETS2, &tio) != 0) {
        return std::nullopt;
    }
    return tio.c_ospeed;
}

}  // namespace vornsim
