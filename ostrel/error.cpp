/*
 * Builds the cause chain of an error and renders it as text; each added context pushes the former
 * message down to become the first cause.
 */
#include "ostrel/error.h"

#include <fmt/format.h>

namespace ostrel {

// Copies, then uses the overload below, so this error stays unchanged.
Error Error::context(std::string sentence) const& { return Error(*this).context(std::move(sentence)); }

Error Error::context(std::string sentence) && {
    std::vector<std::string> causes;
    causes.reserve(causes_.size() + 1);
    // The old message goes in ahead of its own causes, which keeps the chain outermost first.
    causes.push_back(std::move(message_));
    for (auto& c : causes_) causes.push_back(std::move(c));
    return Error(std::move(sentence), std::move(causes));
}

namespace {
// Later lines of a multi-line cause line up under the first line's text.
std::string indent_continuation(const std::string& text, size_t column) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        if (c == '\n') out.append(column, ' ');
    }
    return out;
}
}  // namespace

std::string Error::report() const {
    std::string out = message_;
    if (causes_.empty()) return out;
    out += "\n\nCaused by:";
    if (causes_.size() == 1) {
        out += "\n    " + indent_continuation(causes_[0], 4);
        return out;
    }
    // The number takes five columns and ": " two, hence the indent of 7; numbering starts at 0.
    for (size_t i = 0; i < causes_.size(); ++i)
        out += fmt::format("\n{:>5}: {}", i, indent_continuation(causes_[i], 7));
    return out;
}

}  // namespace ostrel
