/*
 * Runs a child process without an event loop: output moves only while a wait call runs. Each wait
 * pulls new bytes through gather(), which appends whole characters to the output text and raw
 * bytes to the error buffer. The output text only grows, so a length noted earlier stays valid as
 * a starting offset for a later search.
 */
#include "ProcessOutput.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <csignal>

namespace norr::e2e {

ChildProcess::~ChildProcess() {
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ChildProcess::start(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment) {
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    return m_process.waitForStarted(30000);
}

void ChildProcess::send(const QString& line) {
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(5000);
}

void ChildProcess::gather() {
    m_partial += m_process.readAllStandardOutput();
    // Keep a UTF-8 sequence that a read cut in two for the next call.
    qsizetype keep = 0;
    // Looks back over at most four bytes, the longest UTF-8 sequence, for the last lead byte. If
    // the data ends in E4 BD, the lead E4 announces 3 bytes but 2 are there, so keep becomes 2.
    for (qsizetype i = m_partial.size() - 1; i >= 0 && i >= m_partial.size() - 4; --i) {
        const auto byte = static_cast<unsigned char>(m_partial.at(i));
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        if (byte >= 0xC0) {
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            if (m_partial.size() - i < length) {
                keep = m_partial.size() - i;
            }
        }
        break;
    }
    m_output += QString::fromUtf8(m_partial.left(m_partial.size() - keep));
    m_partial = m_partial.right(keep);
    m_error += m_process.readAllStandardError();
    // The trace is long; only its end is ever shown.
    constexpr qsizetype kErrorKeep = 256 * 1024;
    // Trimming only at twice the limit, 512 KiB down to 256 KiB, avoids copying the buffer on
    // every call.
    if (m_error.size() > 2 * kErrorKeep) {
        m_error = m_error.right(kErrorKeep);
    }
}

bool ChildProcess::waitUntil(const std::function<bool(const QString& output)>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    gather();
    while (!done(m_output)) {
        // The child may write its last output and end after the previous gather, so the condition
        // gets one more look.
        if (deadline.hasExpired() || !running()) {
            gather();
            return done(m_output);
        }
        m_process.waitForReadyRead(200);
        gather();
    }
    return true;
}

bool ChildProcess::waitForText(const QString& text, int timeoutMs, qsizetype from) {
    return waitUntil([&](const QString& output) { return output.indexOf(text, from) >= 0; }, timeoutMs);
}

int ChildProcess::exitCode() const {
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

int ChildProcess::terminate(int timeoutMs) {
    // An ended process has id 0, and kill(0) would signal the test's own process group.
    if (!running()) {
        return exitCode();
    }
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    return waitForExit(timeoutMs);
}

int ChildProcess::waitForExit(int timeoutMs) {
    // waitForFinished also returns false for a process that has already ended, hence the check of
    // running() first.
    if (running() && !m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(10000);
        gather();
        return -1;
    }
    gather();
    return exitCode();
}

QString ChildProcess::errorTail(int lines) const {
    const QStringList all = QString::fromUtf8(m_error).split(QLatin1Char('\n'));
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

int countOccurrences(const QString& text, const QString& needle, qsizetype from) {
    int count = 0;
    // Matches don't overlap: "aa" occurs twice in "aaaa".
    for (qsizetype at = text.indexOf(needle, from); at >= 0; at = text.indexOf(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

quint16 freeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose; the probe's destructor releases the port on return.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

}  // namespace norr::e2e
