/*
 * Turns one parsed robot snapshot into the schedule's texts and into the answer lines of the line
 * command. Each update replaces the snapshot whole, and the instance methods read it afresh when
 * called, so no text is kept between updates. Without a snapshot the task list reads as empty,
 * which lets the row search and the choice of the next chore run without a case of their own.
 */
#include "schedule/ScheduleModel.h"

namespace norr::gui {
namespace {

constexpr int kMsPerSecond = 1000;

// tasks() returns a reference, so its empty answer must be an object that outlives the call.
const std::vector<SnapshotTask> kNoTasks;

// Whole seconds as "m:ss", "h:mm:ss" or "N天 h:mm:ss".
QString clockText(long long seconds) {
    // 273906 seconds split into 3 days, 4 hours, 5 minutes and 6 seconds. Both calls pass a count
    // of at least 1.
    const long long days = seconds / 86400;
    const long long hours = seconds / 3600 % 24;
    const long long minutes = seconds / 60 % 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // The hour is dropped only when there are no days either: 8 days and 40:29 must read "8天
    // 0:40:29".
    if (days == 0 && hours == 0) {
        return QStringLiteral("%1:%2").arg(minutes).arg(secs);
    }
    const QString time = QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secs);
    return days == 0 ? time : QStringLiteral("%1天 %2").arg(days).arg(time);
}

// Milliseconds ago as "N 秒前"; "从未" for never (-1).
QString agoText(int ms) {
    return ms < 0 ? QStringLiteral("从未") : QStringLiteral("%1 秒前").arg(ms / kMsPerSecond);
}

// Floor division, so an overdue task's -200 ms is -1 s rather than 0.
long long floorSeconds(int ms) {
    // Widened before the negation, which would overflow for the lowest int. An exact -3000 stays
    // -3, since 3999 / 1000 is 3.
    const long long value = ms;
    return value >= 0 ? value / kMsPerSecond : -((-value + kMsPerSecond - 1) / kMsPerSecond);
}

struct StateWords {
    const char* name;   // as the engine writes it
    const char* shown;  // as the schedule shows it
};

const StateWords& stateWords(SnapshotTask::State state) {
    // In the order of SnapshotTask::State.
    static const StateWords words[] = {{"waiting", "等待"}, {"selected", "执行中"}, {"done", "已发送"}};
    // The enum's value is the index, so a state added there needs its pair at the same place.
    return words[static_cast<int>(state)];
}

// The percent sign goes first; otherwise the one in a fresh "%20" would be escaped again, to
// "%2520".
QString commandLabel(QString label) {
    return label.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

}  // namespace

void ScheduleModel::update(const std::string& snapshotJson) { m_snapshot = parseRobotSnapshot(snapshotJson); }

const std::vector<SnapshotTask>& ScheduleModel::tasks() const { return m_snapshot ? m_snapshot->tasks : kNoTasks; }

int ScheduleModel::selectedRow() const {
    const auto& list = tasks();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].state == SnapshotTask::State::Selected) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer leads into the snapshot's own list and holds only until the next update.
const SnapshotTask* ScheduleModel::nextChore() const {
    if (const int selected = selectedRow(); selected >= 0) {
        return &tasks()[static_cast<size_t>(selected)];
    }
    const SnapshotTask* firstWaiting = nullptr;
    for (const SnapshotTask& task : tasks()) {
        if (task.state != SnapshotTask::State::Waiting) {
            continue;
        }
        if (!task.quiet) {
            return &task;
        }
        if (!firstWaiting) {
            firstWaiting = &task;
        }
    }
    return firstWaiting;
}

QString ScheduleModel::stateText() const {
    if (!m_snapshot) {
        return QStringLiteral("未连接");
    }
    // Checked before the run flag, so a robot that is not ready shows as waiting for login even
    // with auto-play on.
    if (!m_snapshot->ready) {
        return QStringLiteral("等待登录");
    }
    return m_snapshot->running ? QStringLiteral("挂机中") : QStringLiteral("已连接");
}

QString ScheduleModel::awaitText() const {
    if (!m_snapshot || m_snapshot->awaitCode == 0) {
        return {};
    }
    return QStringLiteral("等待回复%1已%2秒")
        .arg(m_snapshot->awaitCode)
        .arg(m_snapshot->awaitMs / kMsPerSecond);
}

QString ScheduleModel::activityText() const {
    if (!m_snapshot) {
        return {};
    }
    return QStringLiteral("上次请求 %1 · 上次回复 %2")
        .arg(agoText(m_snapshot->sinceRequestMs), agoText(m_snapshot->sinceReplyMs));
}

QString ScheduleModel::countdownText(int dueInMs) {
    if (dueInMs > 0) {
        // 6001 ms gives 7000 / 1000, so 7 seconds. The sum is made in long long because a due time
        // near the int limit would overflow.
        return clockText((static_cast<long long>(dueInMs) + kMsPerSecond - 1) / kMsPerSecond);
    }
    if (dueInMs > -kMsPerSecond) {
        return QStringLiteral("到期");
    }
    return QStringLiteral("逾期 ") + clockText(-static_cast<long long>(dueInMs) / kMsPerSecond);
}

QString ScheduleModel::stateText(SnapshotTask::State state) { return QString::fromUtf8(stateWords(state).shown); }

QString ScheduleModel::stateName(SnapshotTask::State state) { return QString::fromUtf8(stateWords(state).name); }

QStringList ScheduleModel::commandLines(int position) const {
    QStringList lines;
    for (const SnapshotTask& task : tasks()) {
        // The escaped label holds no place markers but %20 and %25. Each later arg() fills the
        // lowest marker left, %3 and then %4, so the label comes through whole.
        lines << QStringLiteral("schedule %1 %2 %3 %4")
                     .arg(position)
                     .arg(commandLabel(task.label))
                     .arg(floorSeconds(task.dueInMs))
                     .arg(stateName(task.state));
    }
    const auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    // Also guards the reads of m_snapshot in the await value below.
    const bool awaiting = m_snapshot && m_snapshot->awaitCode != 0;
    lines << QStringLiteral("schedule %1 end tasks=%2 robot=%3 run=%4 await=%5")
                 .arg(position)
                 .arg(tasks().size())
                 .arg(yesNo(hasRobot()))
                 .arg(yesNo(m_snapshot && m_snapshot->running))
                 .arg(awaiting ? QStringLiteral("%1/%2s").arg(m_snapshot->awaitCode).arg(m_snapshot->awaitMs / kMsPerSecond)
                               : QStringLiteral("-"));
    return lines;
}

}  // namespace norr::gui
