// Carries out a chat command (ChatCommand) and words its answer. Every action goes through the
// program's ProgramActions, as a line command or a web request does; status and schedule read the
// state model. A pause switches auto-play off and keeps, per position, when it ends: a check once a
// second on the monotonic clock (norr::tickCount) switches auto-play on again then, and logs it. A start
// or stop of that position ends its pause early.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "PositionCount.h"
#include "notify/ChatCommand.h"

namespace norr::gui {

class ProgramActions;
class ProgramModel;

class ChatCommandRunner : public QObject {
    Q_OBJECT
public:
    using LogSink = std::function<void(int position, const QString& text)>;
    // A position's planned play state for the status answer ("休息中，HH:MM 开始"), empty: no plan.
    using PlanText = std::function<QString(int position)>;

    // None owned; all outlive the runner.
    ChatCommandRunner(ProgramActions& actions, const ProgramModel& model, LogSink log, PlanText plan = {},
                      QObject* parent = nullptr);

    // The answer to the message `text` (the help text for anything unknown).
    QString run(const QString& text);
    QString run(const ChatCommand& command);
    // Ends the pauses that are over (the timer's work; tests call it after moving the clock).
    void resumeDue();
    bool paused(int position) const;

private:
    QString statusText() const;
    QString scheduleText(int position) const;

    ProgramActions& m_actions;
    const ProgramModel& m_model;
    const LogSink m_log;
    const PlanText m_plan;
    struct Pause {
        std::uint32_t fromTick = 0;
        std::int64_t spanMs = 0;
        qint64 endsAtMs = 0;  // for the answers, calendar time
    };
    std::array<std::optional<Pause>, kPositionCount> m_pauses;
    QTimer m_timer;
};

}  // namespace norr::gui
