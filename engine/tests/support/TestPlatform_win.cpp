#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

#include "TestPlatform.h"

namespace ZDEng::test {

void setEnvironment(const char* name, const char* value) { ::_putenv_s(name, value); }

// An empty value removes the variable.
void unsetEnvironment(const char* name) { ::_putenv_s(name, ""); }

// A running process always holds handles: a count of 0 says the system does not count them (Wine).
int openDescriptors() {
    DWORD count = 0;
    return ::GetProcessHandleCount(::GetCurrentProcess(), &count) && count > 0 ? static_cast<int>(count) : -1;
}

}  // namespace ZDEng::test
