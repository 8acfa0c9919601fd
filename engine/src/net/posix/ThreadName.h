// The name a thread shows in the system's tools (top -H, /proc/PID/task/*/comm, a debugger), so a
// profile tells the engine's threads apart. win/ThreadName.h gives the same name for Windows; the build
// puts one of the two folders on the include path.
//
// Threads: names the calling thread; safe on any thread.
#pragma once

#include <pthread.h>

namespace ZD::Net::sys {

// `name`: ASCII, at most 15 bytes (the kernel's limit; a longer one is refused and the name stays).
inline void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace ZD::Net::sys
