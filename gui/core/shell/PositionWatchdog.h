// A position's watchdog: notices a position that has stopped playing and reloads its game page, with
// growing pauses between reloads in a row. It reloads when
//   - the page has not linked (a robot ready for this position) within link_timeout_s of loading,
//   - the link was lost (no robot, or not ready) and is not back within relink_timeout_s,
//   - the robot has awaited one reply for reply_timeout_s (far longer than any chore takes; the engine's
//     own 40-minute wait stays as it is), or
//   - the movie reports a fatal text: one after which it stops ("找不到游戏资源" and the other start-up
//     failures), or the third login error in a row (those that end in "，3秒后返回登录页面").
// The first reload of a series happens at once; before each further one the watchdog waits
// backoff_first_s, doubled every time up to backoff_max_s. The series ends once the position has
// stayed linked for a minute. Every step is a line in the position's log.
//
// With give_up_after N (0: never), trouble after N reloads in a row without play pauses the position
// instead of reloading it again: auto-play goes off (Hooks::pausePlay), nothing more is reloaded, and
// `paused` is signalled once. The position stays paused, linked or not, until someone resumes it: a
// reload of the page (pageReloaded) or resume(); the next series then starts from nothing.
//
// A link counts only when the engine reported the robot ready after the page last (re)loaded, so the
// robot of the page before a reload is never taken for the new page's.
//
// It looks at the position whenever it is handed the second's robot snapshot (look(): the position
// window passes on its model's snapshotChanged), and tells the model what it knows (facts(), after
// factsChanged). Time comes from the clock seam. Switched off (enabled=false) it still tracks the link
// for `status` but never acts or logs.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/RobotSnapshot.h"
#include "shell/WatchdogSettings.h"
#include "state/PositionModel.h"

namespace norr::gui {

class PositionWatchdog : public QObject {
    Q_OBJECT
public:
    enum class State {
        Loading,  // the page (re)loaded; waiting for its link
        Linked,   // the robot is ready
        Lost,     // the link went; waiting for it to come back
        Backoff,  // a reload is due once the pause has passed
        Paused,   // gave up after give_up_after reloads in a row: waits for a command
    };

    // What the watchdog does through its position window.
    struct Hooks {
        std::function<void()> reloadPage;         // reload the game page as F5 would
        std::function<void(const QString&)> log;  // a line in the position's log
        std::function<void()> pausePlay;          // switch auto-play off (the watchdog gave up)
    };

    // Linked this long, the position plays again: the next trouble starts a new series without pause.
    static constexpr std::int32_t kSteadyLinkMs = 60 * 1000;
    static constexpr int kLoginErrorRepeats = 3;

    // Starts in Loading: the window has just sent its page to load.
    PositionWatchdog(int position, const WatchdogSettings& settings, Hooks hooks, QObject* parent = nullptr);

    // One look at the position, with its robot as the second's snapshot shows it (nullopt: no robot).
    void look(const std::optional<RobotSnapshot>& snapshot);
    // Someone else (re)loaded the page (the `reload N` command): wait for a new link. Resumes a
    // paused position.
    void pageReloaded();
    // Resumes a paused position whose page is still there (auto-play was switched on again): it is
    // watched as linked, or as a lost link, from now on. Nothing when not paused.
    void resume();
    bool paused() const { return m_state == State::Paused; }
    // The engine reported this position's robot ready.
    void linkReported();

    State state() const { return m_state; }
    // "loading", "linked", "lost", "backoff", "paused", or "off" when switched off.
    QString stateName() const;
    // Whether the robot was reported ready since the page last (re)loaded and the link was not lost.
    bool freshLink() const { return m_freshLink; }
    // Reloads the watchdog has made since the position opened.
    int restarts() const { return m_restarts; }
    // The pause before the next reload of the current series, in seconds (0: at once).
    int nextPauseS() const;
    // All of the above, as the state model keeps them.
    WatchdogFacts facts() const;

public slots:
    // A message the page sent ("窗口信息: " + text, as the browser host emits it). A slot: the window
    // connects the browser host's signal to it by name.
    void pageMessage(const QString& message);

signals:
    // Emitted on every reload the watchdog makes, with its reason (as in the log line).
    void restarted(int position, const QString& reason);
    // Emitted when the watchdog gives up: `reloads` in a row did not bring the position back.
    void pausedAfter(int position, int reloads);
    // After every look and every report from outside: facts() may have changed.
    void factsChanged();

private:
    void check(const std::optional<RobotSnapshot>& snapshot);
    void enter(State state);
    void enterLinked();
    void trouble(const QString& reason);
    void reload();
    void pause(const QString& reason);
    void log(const QString& text) const;

    const int m_position;
    const WatchdogSettings m_settings;
    const Hooks m_hooks;
    State m_state = State::Loading;
    std::uint32_t m_since;       // when the current state began (Backoff: when the reload is due)
    bool m_freshLink = false;
    int m_restarts = 0;
    int m_series = 0;            // reloads since the position last played steadily
    int m_loginErrors = 0;       // login errors since the page last (re)loaded or linked
    QString m_pendingReason;     // the reason of the reload that Backoff waits for
};

}  // namespace norr::gui
