/*
 * Flushes the report before abort(), which need not flush open streams.
 */
#include "ThreadAffinity.h"

#include <cstdio>
#include <cstdlib>

void ThreadAffinity::fail(const char* method) {
    std::fprintf(stderr, "Norrwisp: %s called on the wrong thread\n", method);
    std::fflush(stderr);
    std::abort();
}
