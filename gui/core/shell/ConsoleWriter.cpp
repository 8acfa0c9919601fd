#include "shell/ConsoleWriter.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

#include "platform/ThreadName.h"

namespace norr::gui {
namespace {

// A write of at most this many bytes into a pipe is never mixed with another writer's bytes.
constexpr qsizetype kChunkBytes = PIPE_BUF;
// How long the writer waits for the descriptor before it looks whether it is told to stop.
constexpr int kPollMs = 100;
// How long a writer that is told to stop goes on writing what is queued.
constexpr std::chrono::seconds kStopGrace{1};

}  // namespace

ConsoleWriter::ConsoleWriter(int fd, std::size_t maxQueuedBytes)
    : m_fd(fd), m_maxQueuedBytes(maxQueuedBytes), m_thread([this] { run(); }) {}

ConsoleWriter::~ConsoleWriter() {
    {
        MutexLock hold(m_lock);
        m_stopBy = std::chrono::steady_clock::now() + kStopGrace;
        m_stop = true;
    }
    m_wake.notifyOne();
    m_thread.join();
}

void ConsoleWriter::push(QByteArray line) {
    {
        MutexLock hold(m_lock);
        const auto size = static_cast<std::size_t>(line.size());
        if (m_queuedBytes + size > m_maxQueuedBytes) {
            ++m_dropped;
            ++m_unreported;
            return;
        }
        m_queuedBytes += size;
        m_queue.push_back(std::move(line));
        ++m_pushed;
    }
    m_wake.notifyOne();
}

bool ConsoleWriter::flush(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MutexLock hold(m_lock);
    const std::size_t target = m_pushed;
    while (m_done < target) {
        if (!m_drained.waitUntil(m_lock, deadline)) {
            return m_done >= target;
        }
    }
    return true;
}

std::size_t ConsoleWriter::dropped() const {
    MutexLock hold(m_lock);
    return m_dropped;
}

void ConsoleWriter::run() {
    nameThisThread("console");
    for (;;) {
        std::deque<QByteArray> lines;
        std::size_t unreported = 0;
        {
            MutexLock hold(m_lock);
            while (!m_stop && m_queue.empty()) {
                m_wake.wait(m_lock);
            }
            if (m_queue.empty()) {
                return;  // told to stop, and everything is written
            }
            lines.swap(m_queue);
            m_queuedBytes = 0;
            unreported = std::exchange(m_unreported, 0);
        }

        const std::size_t count = lines.size();
        if (unreported > 0) {
            // The lines were dropped after the ones taken now, so the note follows them.
            lines.push_back(QByteArrayLiteral("norrwisp: ") + QByteArray::number(static_cast<qulonglong>(unreported)) +
                            QByteArrayLiteral(" console lines dropped: the stream did not take them in time\n"));
        }
        // Whole lines in chunks of at most one pipe buffer; a longer line goes alone, in pieces.
        bool writing = true;
        QByteArray chunk;
        for (const QByteArray& line : lines) {
            if (!chunk.isEmpty() && chunk.size() + line.size() > kChunkBytes) {
                writing = writing && writeAll(chunk);
                chunk.clear();
            }
            chunk += line;
        }
        if (!chunk.isEmpty()) {
            writing = writing && writeAll(chunk);
        }

        {
            MutexLock hold(m_lock);
            m_done += count;
        }
        m_drained.notifyAll();
    }
}

bool ConsoleWriter::writeAll(const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        pollfd ready{m_fd, POLLOUT, 0};
        const int polled = ::poll(&ready, 1, kPollMs);
        if (polled < 0 && errno != EINTR) {
            return false;
        }
        if (polled > 0 && (ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
            return false;  // nobody reads any more: the lines are lost, and no SIGPIPE is raised
        }
        if (polled > 0 && (ready.revents & POLLOUT) != 0) {
            const qsizetype piece = std::min<qsizetype>(bytes.size() - at, kChunkBytes);
            const ssize_t written = ::write(m_fd, bytes.constData() + at, static_cast<size_t>(piece));
            if (written > 0) {
                at += written;
                continue;
            }
            if (written < 0 && errno != EINTR && errno != EAGAIN) {
                return false;
            }
        }
        MutexLock hold(m_lock);
        if (m_stop && std::chrono::steady_clock::now() >= m_stopBy) {
            return false;
        }
    }
    return true;
}

// Never destroyed: a Qt notice may still come while static objects go away at exit. The program
// flushes both before it returns.
ConsoleWriter& ConsoleWriter::standardOutput() {
    static ConsoleWriter* const writer = new ConsoleWriter(STDOUT_FILENO);
    return *writer;
}

ConsoleWriter& ConsoleWriter::standardError() {
    static ConsoleWriter* const writer = new ConsoleWriter(STDERR_FILENO);
    return *writer;
}

}  // namespace norr::gui
