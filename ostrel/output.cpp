#include "ostrel/output.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace ostrel::output {

Result<> print_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(Error(fmt::format("failed to write to standard output: {}", std::strerror(errno))));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return {};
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
