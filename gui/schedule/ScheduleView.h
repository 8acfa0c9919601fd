// A position's schedule ("日程"): the robot's state, "waiting for reply 4131 since 12 s" while an awaited
// reply holds its queue, when it last sent and heard, and its queued tasks in due order with a countdown,
// the selected one in bold. Refreshed once a second from the engine's snapshot while it is visible (a
// snapshot costs microseconds), and at once when it is shown. Without a robot it shows "未连接" only.
// Every text is plain.
//
// A button in its head asks for the other placement beside the game page (PositionPages).
//
// Threads: GUI thread only; the snapshot source is called there.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "schedule/ScheduleModel.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace norr::gui {

class ScheduleView : public QWidget {
    Q_OBJECT
public:
    // The robot's snapshot text (EngineHandle::describeRobot of this position; empty: no robot).
    using SnapshotSource = std::function<std::string()>;
    static constexpr int kRefreshMs = 1000;
    enum Column { TaskColumn, CountdownColumn, StateColumn, PriorityColumn, CodeColumn, ColumnCount };

    explicit ScheduleView(SnapshotSource source, QWidget* parent = nullptr);

    // Takes a snapshot and shows it (the timer's work; tests call it instead of waiting).
    void refresh();
    const ScheduleModel& model() const { return m_model; }
    QTableWidget* table() const { return m_table; }
    QLabel* stateLabel() const { return m_state; }
    QLabel* awaitLabel() const { return m_await; }
    QToolButton* placementButton() const { return m_placement; }

signals:
    // The user asked to show the schedule the other way (beside the page, or as a tab).
    void placementToggled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showModel();

    const SnapshotSource m_source;
    ScheduleModel m_model;
    QLabel* m_state;
    QLabel* m_await;
    QLabel* m_activity;
    QToolButton* m_placement;
    QTableWidget* m_table;
    QTimer m_timer;
};

}  // namespace norr::gui
