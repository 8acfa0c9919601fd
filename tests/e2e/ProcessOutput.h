// A child process for the end-to-end test: started with its own environment, fed lines on standard
// input, its standard output gathered as text, every wait bounded. Standard error is gathered apart and
// only shown when a test fails.
//
// Threads: the test's thread only (QProcess without an event loop, through its waitFor calls).
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace norr::e2e {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    // Writes one line to the process's standard input.
    void send(const QString& line);
    // Gathers output until `done(output)` holds or `timeoutMs` passed; false on time-out or when the
    // process ended first.
    bool waitUntil(const std::function<bool(const QString& output)>& done, int timeoutMs);
    // Waits for a text to appear in the output after `from` (a length of the output seen earlier).
    bool waitForText(const QString& text, int timeoutMs, qsizetype from = 0);
    // SIGTERM, then the exit code once it ended (-1 when it crashed or did not end in time; it is then killed).
    int terminate(int timeoutMs);
    // Waits for the process to end by itself; its exit code, or -1.
    int waitForExit(int timeoutMs);

    const QString& output() const { return m_output; }
    // The last `lines` lines of standard error, for failure messages.
    QString errorTail(int lines) const;
    bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    void gather();
    int exitCode() const;

    QProcess m_process;
    QString m_output;
    QByteArray m_error;
    QByteArray m_partial;  // standard output bytes that do not yet end a UTF-8 character
};

// How often `needle` occurs in `text` from offset `from` on.
int countOccurrences(const QString& text, const QString& needle, qsizetype from = 0);

// A loopback port that nothing listens on just now (0 when none could be found), for a child's server.
quint16 freeLoopbackPort();

}  // namespace norr::e2e
