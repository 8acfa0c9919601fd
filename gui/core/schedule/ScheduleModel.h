// What a position's schedule shows, from the engine's snapshot of its robot (EngineHandle::describeRobot):
// the robot's state, the reply that holds its queue, and its tasks in due order with their countdowns.
// A pure model: a snapshot text in, texts out; the view and the `schedule N` line command both read it.
//
// Threads: any thread; an instance is not shared between threads.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/RobotSnapshot.h"

namespace norr::gui {

class ScheduleModel {
public:
    // Takes a fresh snapshot: describeRobot's text, empty when the engine has no such robot.
    void update(const std::string& snapshotJson);
    // Takes a snapshot read already (parseRobotSnapshot); nullopt: no robot.
    void update(std::optional<RobotSnapshot> snapshot) { m_snapshot = std::move(snapshot); }

    bool hasRobot() const { return m_snapshot.has_value(); }
    const std::optional<RobotSnapshot>& snapshot() const { return m_snapshot; }
    // The queued tasks, soonest due first (an overdue task has a negative due time and comes first).
    const std::vector<SnapshotTask>& tasks() const;
    // The row of the task the queue has selected to run, or -1.
    int selectedRow() const;
    // The chore the position does next: the selected task, else the first waiting task that is not
    // quiet (the quiet ones are queries that run every half minute), else the first waiting task; null
    // when nothing waits.
    const SnapshotTask* nextChore() const;

    // "未连接" (no robot), "等待登录" (a robot, not ready), "已连接" (ready, auto-play off) or "挂机中".
    QString stateText() const;
    // "等待回复4131已12秒" while the queue is held by an awaited reply, else empty.
    QString awaitText() const;
    // "上次请求 3 秒前 · 上次回复 1 秒前" ("从未" for never); empty without a robot.
    QString activityText() const;

    // A due time as a countdown: "0:07", "12:05", "1:02:03", "3天 4:05:06"; "到期" within the second it
    // is due; "逾期 0:12" after that. Seconds are rounded up before the due time and down after it, so
    // the countdown reaches "到期" exactly when the task is due.
    static QString countdownText(int dueInMs);
    // "等待", "执行中" (selected) or "已发送" (done: it leaves the queue at the next tick).
    static QString stateText(SnapshotTask::State state);
    // "waiting", "selected" or "done", as the engine says.
    static QString stateName(SnapshotTask::State state);

    // The answer to `schedule N`, without the "control: " prefix: one line per task in due order,
    // "schedule N LABEL DUE_IN_S STATE" (the label's spaces written "%20" and its "%" as "%25", so a
    // line always splits into five words; the due time in whole seconds, rounded down, negative when
    // overdue; STATE as stateName), then "schedule N end tasks=K robot=yes|no run=yes|no
    // await=CODE/Ss|-".
    QStringList commandLines(int position) const;

private:
    std::optional<RobotSnapshot> m_snapshot;
};

}  // namespace norr::gui
