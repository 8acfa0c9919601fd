// The tests' few calls that differ by platform (TestPlatform_posix.cpp, TestPlatform_win.cpp): the
// process's environment and how many descriptors (handles, on Windows) it holds open. Called on the
// test's thread.
#pragma once

namespace ZDEng::test {

// Sets or removes an environment variable of this process.
void setEnvironment(const char* name, const char* value);
void unsetEnvironment(const char* name);
// The descriptors this process holds open: /proc/self/fd on Linux, the handle count on Windows; -1 when
// the system does not say (Wine's handle count is always 0).
int openDescriptors();

}  // namespace ZDEng::test
