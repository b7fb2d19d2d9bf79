/*
 * Checks how an error prints its chain of causes and how an error type from another module becomes
 * an ostrel error. FakeModuleError goes from fails through TRY in passes_on, then gains one more
 * level from with_context.
 */
#include "ostrel/error.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorReport, FormatsCauseChains) {
    struct Case {
        ostrel::Error error;
        std::string report;
    };
    // A lone cause is indented without a number. Two or more are numbered from 0, and further
    // lines of a cause align under its text.
    const Case cases[] = {
        {ostrel::Error("boom"), "boom"},
        {ostrel::Error("boom").context("unable to ping the network"),
         "unable to ping the network\n\nCaused by:\n    boom"},
        {ostrel::Error("a", {"b", "c"}), "a\n\nCaused by:\n    0: b\n    1: c"},
        {ostrel::Error("a", {"two\nlines"}), "a\n\nCaused by:\n    two\n    lines"},
        {ostrel::Error("a", {"x", "two\nlines"}), "a\n\nCaused by:\n    0: x\n    1: two\n       lines"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.report(), c.report);
}

struct FakeModuleError {
    std::string message() const { return "vorn2proto serial error"; }
    std::vector<std::string> causes() const { return {"failed to Tx (no ack?)"}; }
};

ostrel::Result<int> fails() { return std::unexpected(FakeModuleError{}); }
ostrel::Result<int> passes_on() {
    int v = TRY(fails());
    return v + 1;
}

TEST(ErrorReport, ModuleErrorsEnterWithTheirCauses) {
    auto r = passes_on();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "vorn2proto serial error");
    EXPECT_EQ(r.error().causes(), std::vector<std::string>{"failed to Tx (no ack?)"});
    auto wrapped = ostrel::with_context(passes_on(), "unable to ping the network");
    // The old message moves down to join its one cause, giving two.
    EXPECT_EQ(wrapped.error().causes().size(), 2u);
}

}  // namespace
