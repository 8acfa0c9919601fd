// The name a thread shows in the system's tools (a debugger, a profiler), so a profile tells the
// engine's threads apart; posix/ThreadName.h says the same for POSIX. SetThreadDescription is looked up
// when first needed, since a Windows before 10 (1607) lacks it: there the thread stays unnamed.
//
// Threads: names the calling thread; safe on any thread.
#pragma once

#include "WindowsApi.h"

namespace ZD::Net::sys {

// `name`: ASCII, at most 15 bytes, as on POSIX.
inline void nameThisThread(const char* name) {
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (!setDescription) return;
    wchar_t wide[16] = {};
    for (int i = 0; i < 15 && name[i]; ++i) wide[i] = static_cast<unsigned char>(name[i]);
    setDescription(GetCurrentThread(), wide);
}

}  // namespace ZD::Net::sys
