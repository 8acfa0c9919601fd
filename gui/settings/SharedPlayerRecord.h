// The player record the settings window's state page shows: one copy for the whole program (a member
// of the application object, reached through ShellContext::playerRecord) with a changed flag. The
// position window publishes its record when it opens the settings window; the state page takes it
// on its 100 ms timer when the flag is set.
//
// Threads: any; the record and the flag are guarded by m_lock.
#pragma once

#include <mutex>

#include "ZDEngine.h"

class SharedPlayerRecord {
public:
    // Copies `record` in and sets the changed flag.
    void publish(const ZDEng::PlayerInfo& record);
    // When the flag is set: clears it, copies the record to `out` and returns true.
    bool takeIfChanged(ZDEng::PlayerInfo& out);

private:
    std::mutex m_lock;
    ZDEng::PlayerInfo m_record;  // guarded by m_lock
    bool m_changed = false;      // guarded by m_lock
};
