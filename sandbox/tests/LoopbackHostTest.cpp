// The Host header check: loopback names only.
#include "LoopbackHost.h"

#include <gtest/gtest.h>

namespace sandbox {
namespace {

TEST(LoopbackHostTest, OnlyLoopbackNamesWithOrWithoutTheOwnPort)
{
    // The rows are judged for a server on port 18080. A port must match digit for digit: 018080 is
    // refused although it has the same value, and so is a bare colon. IPv6 needs its brackets, so
    // ::1 alone fails.
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true}, {"127.0.0.1:18080", true}, {"localhost", true}, {"LocalHost:18080", true},
        {"[::1]", true}, {"[::1]:18080", true},
        {"", false}, {"evil.example", false}, {"evil.example:18080", false}, {"127.0.0.1.evil.example", false},
        {"localhost.evil.example", false}, {"localhost:18081", false}, {"localhost:", false},
        {"localhost:18080x", false}, {"127.0.0.2", false}, {"::1", false}, {"[::1]x", false},
        {"localhost:018080", false},
    };
    for (const auto& [host, allowed] : cases) EXPECT_EQ(isLoopbackHost(host, 18080), allowed) << host;
}

}  // namespace
}  // namespace sandbox
