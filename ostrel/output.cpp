/*
 * Turns JSON values and text into bytes on standard output or standard error. A value is dumped to
 * one line and passes through print_line and print_text to the shared write loop. Standard output
 * goes by way of the progress display, while standard error goes straight to the loop. A failure
 * comes back as an error naming the stream and the system's reason.
 */
#include "ostrel/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ostrel/interrupt.h"
#include "ostrel/progress.h"

namespace ostrel::output {

namespace {
Result<> write_all(int fd, std::string_view stream, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(
                Error(fmt::format("failed to write to {}: {}", stream, std::strerror(errno))));
        }
        // One write may take just part of the text: 4096 of 10000 bytes leaves 5904 for the next
        // round.
        text.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}
}  // namespace

Result<> print_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    return print_text(line);
}

Result<> print_text(std::string_view text) {
    Result<> written;
    progress::write_beside_display(STDOUT_FILENO, text, [&](std::string_view bytes) {
        written = write_all(STDOUT_FILENO, "standard output", bytes);
    });
    return written;
}

Result<> print_to_stderr(std::string_view text) {
    return write_all(STDERR_FILENO, "standard error", interrupt::clear_of_echo_at(STDERR_FILENO, text));
}

std::string to_compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string to_compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Result<> print_json(const nlohmann::json& value) { return print_line(to_compact(value)); }
Result<> print_json(const nlohmann::ordered_json& value) { return print_line(to_compact(value)); }

}  // namespace ostrel::output
