// What a whole-product test does when what it plays with was not built (the movie, the sandbox's game
// client): on a developer's machine it is skipped, saying what is missing; on CI (the environment
// variable CI=true) it fails, so a run that could not play is never taken for one that played.
//
// Threads: the test's thread only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace norr::e2e {

inline constexpr int kSkipExitCode = 77;  // ctest's SKIP_RETURN_CODE for these tests

// True when a test must fail rather than skip its real parts.
inline bool mustRunRealParts() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

// The exit code of a test program that cannot play because of `missing`, with a line saying so.
inline int cannotRun(const char* missing) {
    if (mustRunRealParts()) {
        std::printf("failed: %s, and CI=true allows no skip\n", missing);
        return 1;
    }
    std::printf("skipped: %s\n", missing);
    return kSkipExitCode;
}

}  // namespace norr::e2e
