// Headless mode's copy of the output pane: every log line, in the pane's format, to standard output.
// Engine threads only queue the line (a full pipe must never stall the engine); the GUI thread writes
// and flushes the queue on its timer and at shutdown.
//
// Threads: push on any thread; flush on the GUI thread. m_lock guards the queue.
#pragma once

#include <QString>
#include <cstdio>
#include <vector>

#include "CWinCriticalLock.h"

namespace norr::gui {

class LogEcho {
public:
    explicit LogEcho(std::FILE* out) : m_out(out) {}
    void push(const QString& line);
    // Writes every queued line as UTF-8 with a line feed, then flushes.
    void flush();

private:
    std::FILE* m_out;
    CWinCriticalLock m_lock;
    std::vector<QString> m_pending;  // guarded by m_lock
};

}  // namespace norr::gui
