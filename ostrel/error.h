// The program-wide error value: a message and its chain of causes, outermost
// first. Module errors enter it unchanged (their own text becomes the message,
// their wrapped errors the causes) or under a context sentence that says what
// the command was doing. Only main prints it, as "Error: " and the report.
#pragma once

#include <concepts>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include "vorn2proto/try.h"

namespace ostrel {

// What every module's error type offers: its display text and the display
// texts of the errors it wraps, outermost first.
template <class E>
concept ModuleError = requires(const E& e) {
    { e.message() } -> std::convertible_to<std::string>;
    { e.causes() } -> std::convertible_to<std::vector<std::string>>;
};

class Error {
public:
    explicit Error(std::string message, std::vector<std::string> causes = {})
        : message_(std::move(message)), causes_(std::move(causes)) {}

    template <ModuleError E>
        requires(!std::same_as<E, Error>)
    Error(const E& e) : message_(e.message()), causes_(e.causes()) {}  // NOLINT: implicit on purpose

    // This error as the cause of a new one with the given message.
    Error context(std::string sentence) const&;
    Error context(std::string sentence) &&;

    const std::string& message() const { return message_; }
    const std::vector<std::string>& causes() const { return causes_; }

    // The message; with causes, an empty line, "Caused by:" and one line per
    // cause (indented four blanks when there is one, numbered when several).
    std::string report() const;

private:
    std::string message_;
    std::vector<std::string> causes_;
};

template <class T = void>
using Result = std::expected<T, Error>;

// Puts a failed result under a context sentence; a success passes unchanged.
template <class T, class E>
Result<T> with_context(std::expected<T, E>&& r, std::string sentence) {
    if (r) {
        if constexpr (std::is_void_v<T>) return {};
        else return std::move(r).value();
    }
    return std::unexpected(Error(std::move(r).error()).context(std::move(sentence)));
}

}  // namespace ostrel
