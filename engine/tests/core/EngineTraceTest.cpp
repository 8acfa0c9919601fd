// The engine's own trace on standard error: NORRWISP_TRACE=1 turns it on until the host decides,
// and the host's decision (ZDEngine::setTraceEnabled) wins either way. Each case runs in a process of
// its own, since the environment is read once and the host's decision lasts for the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "TestPlatform.h"
#include "Trace.h"
#include "ZDEngine.h"

namespace ZDEng::test {
namespace {

TEST(EngineTraceTest, TheHostsDecisionWinsOverTheEnvironment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing read or decided yet
    struct Case {
        const char* name;
        bool environment;          // NORRWISP_TRACE=1
        std::optional<bool> host;  // the host's call, if any
        bool written;
    };
    const Case cases[] = {
        {"neither", false, std::nullopt, false},
        {"the environment alone", true, std::nullopt, true},
        {"the host turns it off", true, false, false},
        {"the host turns it on", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                if (c.environment) {
                    setEnvironment("NORRWISP_TRACE", "1");
                } else {
                    unsetEnvironment("NORRWISP_TRACE");
                }
                ZDEng::trace("");  // the environment is read at the first line
                if (c.host) ZDEngine::setTraceEnabled(*c.host);
                ZDEng::trace("delSelectSocket \r\n");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), c.written ? "^delSelectSocket \r\n$" : "^$");
    }
}

}  // namespace
}  // namespace ZDEng::test
