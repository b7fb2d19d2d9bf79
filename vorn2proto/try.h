// Error propagation for std::expected: TRY(expr) evaluates to the value of a
// successful result and returns its error from the enclosing function
// otherwise, so that code reads straight down without nested checks.
#pragma once

#include <expected>
#include <utility>

#define TRY(expr)                                                  \
    ({                                                             \
        auto&& try_result_ = (expr);                               \
        if (!try_result_) [[unlikely]]                             \
            return std::unexpected(std::move(try_result_).error()); \
        std::move(try_result_).value();                            \
    })
