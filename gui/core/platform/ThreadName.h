// The name the calling thread shows in the system's tools (top -H, /proc/PID/task/*/comm, a debugger),
// so a profile of the program tells its threads apart. The engine names its own threads.
//
// Threads: names the calling thread; safe on any thread.
#pragma once

#include <pthread.h>

namespace norr::gui {

// `name`: ASCII, at most 15 bytes (the kernel's limit; a longer one is refused and the name stays).
inline void nameThisThread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace norr::gui
