// TCP listeners on 127.0.0.1 for tests that play the proxy's end: a plain
// one, and one that never takes its connections and whose queue of
// connections waiting to be accepted is full of the test's own, so that a
// further connection attempt gets no answer and waits for minutes, as with a
// proxy that has stopped accepting. Header-only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vornsim {

struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    sockaddr_in address{};

    explicit Listener(int backlog = 1) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
};

struct FullListener {
    Listener listener{0};
    std::vector<int> waiting;  // the connections that fill the queue, and the one left hanging
    bool full = false;         // whether a connection attempt was seen to hang

    FullListener() {
        const auto* to = reinterpret_cast<const sockaddr*>(&listener.address);
        for (int i = 0; i < 8 && !full; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            waiting.push_back(c);
            pollfd p{c, POLLOUT, 0};
            full = ::connect(c, to, sizeof listener.address) != 0 && ::poll(&p, 1, 200) == 0;
        }
    }
    ~FullListener() {
        for (int c : waiting) ::close(c);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
};

}  // namespace vornsim
