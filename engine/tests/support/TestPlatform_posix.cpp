/*
 * Changes the process's environment and counts its open descriptors through POSIX calls.
 */
#include <dirent.h>

#include <cstdlib>

#include "TestPlatform.h"

namespace ZDEng::test {

void setEnvironment(const char* name, const char* value) { ::setenv(name, value, 1); }

void unsetEnvironment(const char* name) { ::unsetenv(name); }

int openDescriptors() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    // The count includes ".", ".." and the listing's own descriptor, the same extra in each call,
    // so differences between counts stay exact.
    int n = 0;
    while (::readdir(dir) != nullptr) ++n;
    ::closedir(dir);
    return n;
}

}  // namespace ZDEng::test
