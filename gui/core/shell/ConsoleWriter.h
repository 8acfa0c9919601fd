// Writes lines to standard output or standard error on a thread of its own, so that no thread that
// hands it a line ever waits for the stream: a terminal that stopped reading, a full pipe or a stalled
// disk holds up this writer alone. The engine's threads call into the program while they hold the
// engine's locks, and the GUI thread runs the pages; neither may stop for a console.
//
// Lines wait in a queue of at most maxQueuedBytes; when it is full, new lines are dropped and counted,
// and a line saying how many were dropped is written once there is room again. Each write() carries
// whole lines of at most one pipe buffer and is made only when the descriptor is ready, so lines from
// other writers of the same stream are never cut into, and the writer thread can always be stopped.
//
// Threads: push() and flush() on any thread. m_lock guards the queue, the counters and the stop
// request; the writer thread holds it only to take lines off the queue and to count them written,
// never while writing.
#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <deque>
#include <thread>

#include "CondVar.h"
#include "Mutex.h"

namespace norr::gui {

class ConsoleWriter {
public:
    static constexpr std::size_t kDefaultQueueBytes = 4u << 20;

    // `fd`: the descriptor to write to (not owned; 1 or 2 in the program).
    explicit ConsoleWriter(int fd, std::size_t maxQueuedBytes = kDefaultQueueBytes);
    // Writes what is queued for at most a second, then stops the writer thread.
    ~ConsoleWriter();
    ConsoleWriter(const ConsoleWriter&) = delete;
    ConsoleWriter& operator=(const ConsoleWriter&) = delete;

    // Queues one line; `line` ends with its line feed. Never waits for the stream.
    void push(QByteArray line) EXCLUDES(m_lock);
    // Waits until every line pushed so far is written, at most `limit`; true when it is.
    bool flush(std::chrono::milliseconds limit) EXCLUDES(m_lock);
    // Lines dropped because the queue was full, since the start.
    std::size_t dropped() const EXCLUDES(m_lock);

    // The program's standard output and standard error. They live until the process ends, so flush
    // them before returning from main.
    static ConsoleWriter& standardOutput();
    static ConsoleWriter& standardError();

private:
    void run() EXCLUDES(m_lock);
    // Writes `bytes` whole, waiting for the descriptor to be ready; false when told to stop first.
    bool writeAll(const QByteArray& bytes) EXCLUDES(m_lock);

    const int m_fd;
    const std::size_t m_maxQueuedBytes;
    mutable Mutex m_lock;
    CondVar m_wake;     // the writer waits here for lines or a stop
    CondVar m_drained;  // flush() waits here for the writer to catch up
    std::deque<QByteArray> m_queue GUARDED_BY(m_lock);
    std::size_t m_queuedBytes GUARDED_BY(m_lock) = 0;
    std::size_t m_dropped GUARDED_BY(m_lock) = 0;     // all dropped lines
    std::size_t m_unreported GUARDED_BY(m_lock) = 0;  // dropped lines not yet reported
    std::size_t m_pushed GUARDED_BY(m_lock) = 0;      // lines accepted
    std::size_t m_done GUARDED_BY(m_lock) = 0;        // lines written (or given up at stop)
    bool m_stop GUARDED_BY(m_lock) = false;
    std::chrono::steady_clock::time_point m_stopBy GUARDED_BY(m_lock);  // the last moment to write
    std::thread m_thread;
};

}  // namespace norr::gui
