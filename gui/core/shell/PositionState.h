// What one open position shares between the engine's threads and the GUI thread: its log, its queue
// of calls into the injected movie. The views take what they show from the state model (ProgramModel),
// which the log path (PositionLog) and the engine router feed by queued calls; nothing here is polled,
// and the player record is the model's (PositionModel::player).
// The position window owns it through a shared_ptr; the registry hands copies to listener callbacks, so
// a callback never touches a window and never outlives the data it writes.
//
// Threads: any thread. m_logLock guards the log; m_movieCallLock the movie calls (clang checks them:
// GUARDED_BY).
// One of them at a time. No method waits for the GUI thread, and
// no lock is held while a movie call runs, so an engine thread queueing a call never waits on a page.
#pragma once

#include <QString>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>

#include "CWinCriticalLock.h"
#include "ThreadAnnotations.h"
#include "shell/MovieCallPacer.h"

namespace norr::gui {

// A log line as the output pane shows it: "H:M:S " (no leading zeros) + title + ": " + text, the text
// on one line and cut as oneLogLine cuts it: every line the pane or the headless console shows is
// formatted here.
QString formatLogLine(const QString& title, const QString& text);
// The same at a given time of day (the output pane's, from the model's stamp of the line).
QString formatLogLine(int hour, int minute, int second, const QString& title, const QString& text);

class PositionLog;

class PositionState {
public:
    // The log is cut once it grows past this many characters...
    static constexpr int kLogLimit = 10240;
    // ...down to this many, keeping the newest lines (they come first).
    static constexpr int kLogKeep = 5120;

    // `log`: the log path that says a dropped movie call, as every line of the position goes (it
    // outlives the state); null: the line goes to this log alone.
    explicit PositionState(int position, PositionLog* log = nullptr);

    int position() const { return m_position; }
    // "位置" + the position number.
    const QString& title() const { return m_title; }

    // Adds one line at the top of the log and returns the formatted line.
    QString appendLog(const QString& text);
    QString logText() const;

    // Calls that may wait at once: far above what the engine queues in play (a few while the page
    // loads), so only a page that never takes its calls, or a runaway source, reaches it.
    static constexpr std::size_t kMaxMovieCalls = 256;

    // Paces the engine's requests from now on (MovieCallPacer); 0 ms: they go at the next drain, as
    // without pacing.
    void setPacing(std::uint32_t maxMs, std::uint32_t seed);

    // Appends a request of the engine for the injected movie. With kMaxMovieCalls waiting the call is dropped instead,
    // with a log line that names it (through the log path, after the queue's lock is released); false then.
    bool queueMovieCall(const QString& text);
    // Appends a call unless the same text is waiting already (one class-path reply is enough however
    // often a page asks); false when it was not added.
    bool queueMovieCallOnce(const QString& text);
    // Takes every queued call whose pacing allows it out (all of them without pacing; with it, up to the
    // first that must still wait) and hands them, oldest first, to `run` after releasing the queue's
    // lock: calls queued meanwhile wait for the next drain, so the order is kept as long as one thread
    // drains (the GUI thread).
    void drainMovieCalls(const std::function<void(const QString&)>& run);
    bool hasMovieCalls() const;
    // The calls that wait for their paced moment, and the milliseconds until the first may go.
    struct PacedWait {
        int waiting = 0;
        std::int32_t nextInMs = 0;
    };
    PacedWait pacedWait() const;

private:
    bool addMovieCall(const QString& text, bool once);

    const int m_position;
    const QString m_title;
    PositionLog* const m_log;

    mutable CWinCriticalLock m_logLock;
    QString m_logText GUARDED_BY(m_logLock);  // newest line first, lines ended by "\r\n"

    mutable CWinCriticalLock m_movieCallLock;
    std::deque<QString> m_movieCalls GUARDED_BY(m_movieCallLock);  // oldest first
    std::deque<std::uint32_t> m_movieCallRelease GUARDED_BY(m_movieCallLock);  // each call's tick to go; paced only
    std::unique_ptr<MovieCallPacer> m_pacer GUARDED_BY(m_movieCallLock);       // null: no pacing
};

}  // namespace norr::gui
