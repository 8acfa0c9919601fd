/*
 * Carries out chat commands and returns the text to answer with. Status and schedule answers are
 * read from the program model, while the others go through ProgramActions, whose result text
 * becomes the reply. A pause is auto-play switched off plus an entry in m_pauses; a timer that
 * runs only while such entries exist switches auto-play on again when the time is over. The pauses
 * are held in memory, so they last no longer than this object.
 */
#include "notify/ChatCommandRunner.h"

#include <QDateTime>

#include "Clock.h"
#include "history/HistoryTime.h"
#include "schedule/ScheduleModel.h"
#include "state/ProgramActions.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

constexpr int kCheckIntervalMs = 1000;
// The most tasks the schedule's answer lists: a chat message is read on a phone.
constexpr int kScheduleRows = 20;

QString clockText(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm")); }

}  // namespace

ChatCommandRunner::ChatCommandRunner(ProgramActions& actions, const ProgramModel& model, LogSink log, PlanText plan,
                                     QObject* parent)
    : QObject(parent), m_actions(actions), m_model(model), m_log(std::move(log)), m_plan(std::move(plan)) {
    m_timer.setInterval(kCheckIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ChatCommandRunner::resumeDue);
}

QString ChatCommandRunner::run(const QString& text) { return run(parseChatCommand(text)); }

QString ChatCommandRunner::run(const ChatCommand& command) {
    using Kind = ChatCommand::Kind;
    const int n = command.position;
    switch (command.kind) {
    case Kind::Status: return statusText();
    case Kind::Schedule: return scheduleText(n);
    case Kind::Start:
    case Kind::Stop:
        // An explicit start or stop cancels a pause, whether or not the action then succeeds.
        // Without this, a position stopped by hand would be switched on again when the old pause
        // ran out.
        m_pauses[static_cast<size_t>(n - 1)].reset();
        return m_actions.setAutoPlay(n, command.kind == Kind::Start).text;
    case Kind::Reload: return m_actions.reload(n).text;
    case Kind::Pause: {
        // Auto-play goes off first: if that fails, no pause is entered and an earlier one stays as
        // it was.
        const ActionResult off = m_actions.setAutoPlay(n, false);
        if (!off.ok) {
            return off.text;
        }
        const std::int64_t spanMs = command.pauseHours * kMsPerHour;
        const qint64 endsAt = historyNow() + spanMs;
        // The end is judged by ticks and span; endsAt is only shown to the user. A second pause
        // replaces the first, so its hours count from now and are not added.
        m_pauses[static_cast<size_t>(n - 1)] = Pause{norr::tickCount(), spanMs, endsAt};
        m_timer.start();
        return QStringLiteral("%1，%2 恢复").arg(off.text, clockText(endsAt));
    }
    case Kind::Help:
    case Kind::Unknown: break;
    }
    return chatHelpText();
}

// The range check comes first and keeps an invalid position from being used as an index; the
// answer is then false.
bool ChatCommandRunner::paused(int position) const {
    return ProgramModel::isPosition(position) && m_pauses[static_cast<size_t>(position - 1)].has_value();
}

void ChatCommandRunner::resumeDue() {
    bool any = false;
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        std::optional<Pause>& pause = m_pauses[static_cast<size_t>(n - 1)];
        if (pause && norr::elapsedSince(pause->fromTick) >= pause->spanMs) {
            // Cleared before the action, so the position no longer counts as paused during the
            // call, and a failed start is logged but not tried again.
            pause.reset();
            const ActionResult on = m_actions.setAutoPlay(n, true);
            if (m_log) {
                m_log(n, QStringLiteral("聊天命令: 暂停结束 (%1)").arg(on.text));
            }
        }
        // Looked at after the reset above, so the timer stops in the same pass that ends the last
        // pause.
        any = any || pause.has_value();
    }
    if (!any) {
        m_timer.stop();
    }
}

QString ChatCommandRunner::statusText() const {
    QStringList lines;
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        const PositionModel& position = m_model.position(n);
        if (!position.isOpen()) {
            continue;
        }
        ScheduleModel schedule;
        schedule.update(position.currentSnapshot());
        QString state = schedule.stateText();
        if (const QString plan = m_plan ? m_plan(n) : QString(); !plan.isEmpty()) {
            state += QStringLiteral("，") + plan;
        }
        if (const auto& pause = m_pauses[static_cast<size_t>(n - 1)]) {
            state += QStringLiteral("，暂停至%1").arg(clockText(pause->endsAtMs));
        }
        const SnapshotTask* next = schedule.nextChore();
        const QString name = position.hasPlayer() ? QString::fromStdString(position.player().nickName) : QStringLiteral("-");
        // The three texts go in with one arg call, so a "%4" inside a player's name is not taken
        // for a placeholder.
        lines << QStringLiteral("位置%1 %2：%3，下一项 %4")
                     .arg(n)
                     .arg(name.isEmpty() ? QStringLiteral("-") : name, state,
                          next ? QStringLiteral("%1（%2）").arg(next->label, ScheduleModel::countdownText(next->dueInMs))
                               : QStringLiteral("无"));
    }
    return lines.isEmpty() ? QStringLiteral("没有打开的位置") : lines.join(QLatin1Char('\n'));
}

QString ChatCommandRunner::scheduleText(int position) const {
    const PositionModel& model = m_model.position(position);
    if (!model.isOpen()) {
        return QStringLiteral("no position %1").arg(position);
    }
    ScheduleModel schedule;
    schedule.update(model.currentSnapshot());
    const auto& tasks = schedule.tasks();
    QStringList lines{QStringLiteral("位置%1 日程（%2项，%3）").arg(position).arg(tasks.size()).arg(schedule.stateText())};
    // With 25 tasks, 20 are listed and the line after them says that 5 more remain; the heading
    // gives the full 25.
    for (size_t i = 0; i < tasks.size() && i < static_cast<size_t>(kScheduleRows); ++i) {
        lines << QStringLiteral("%1 %2 %3")
                     .arg(tasks[i].label, ScheduleModel::countdownText(tasks[i].dueInMs),
                          ScheduleModel::stateText(tasks[i].state));
    }
    if (tasks.size() > static_cast<size_t>(kScheduleRows)) {
        lines << QStringLiteral("……另有%1项").arg(tasks.size() - static_cast<size_t>(kScheduleRows));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace norr::gui
