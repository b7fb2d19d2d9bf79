// The line speed a pseudo-terminal is set to, read through the master side:
// the kernel answers termios requests on a master with its slave's settings,
// so the bridge sees the speed the tool chose for its port.
#pragma once

#include <cstdint>
#include <optional>

namespace vornsim {

// The output speed in baud (any rate, not only the Bnnn constants); nullopt
// when the descriptor is not a terminal.
std::optional<std::uint32_t> pty_speed(int master_fd);

}  // namespace vornsim
