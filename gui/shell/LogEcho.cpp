/*
 * Queues lines under a lock and writes them in push order when flushed.
 */
#include "shell/LogEcho.h"

namespace norr::gui {

void LogEcho::push(const QString& line) {
    ScopedLock hold(m_lock);
    m_pending.push_back(line);
}

void LogEcho::flush() {
    std::vector<QString> lines;
    {
        ScopedLock hold(m_lock);
        // The swap empties the queue in one step, so the writing happens without the lock and push
        // does not wait for output.
        lines.swap(m_pending);
    }
    if (lines.empty()) {
        return;
    }
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_out);
    }
    std::fflush(m_out);
}

}  // namespace norr::gui
