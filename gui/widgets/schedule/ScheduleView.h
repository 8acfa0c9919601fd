// A position's schedule ("日程"): the robot's state, "等待回复4131已12秒" while an awaited
// reply holds its queue, when it last sent and heard, and its queued tasks in due order with a countdown,
// the selected one in bold. It shows its position model's snapshot: each second's new one while it is
// visible (PositionModel::snapshotChanged), and the current one when it is shown. Without a robot it
// shows "未连接" only. Under its head, for a position with a play plan or pacing, the plan's status
// ("休息中，09:00 开始", with a put-off start's countdown) and what its paced requests wait for. Every
// text is plain.
//
// A button in its head asks for the other placement beside the game page (PositionPages).
//
// Threads: GUI thread only.
#pragma once

#include <QWidget>

#include "schedule/ScheduleModel.h"

class QLabel;
class QTableWidget;
class QToolButton;

namespace norr::gui {

class PositionModel;

class ScheduleView : public QWidget {
    Q_OBJECT
public:
    enum Column { TaskColumn, CountdownColumn, StateColumn, PriorityColumn, CodeColumn, ColumnCount };

    // `position` outlives the view.
    explicit ScheduleView(const PositionModel& position, QWidget* parent = nullptr);

    // Shows the model's current snapshot.
    void refresh();
    const ScheduleModel& model() const { return m_model; }
    QTableWidget* table() const { return m_table; }
    QLabel* stateLabel() const { return m_state; }
    QLabel* awaitLabel() const { return m_await; }
    QLabel* planLabel() const { return m_plan; }
    QToolButton* placementButton() const { return m_placement; }

signals:
    // The user asked to show the schedule the other way (beside the page, or as a tab).
    void placementToggled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showModel();
    void showPlan();

    const PositionModel& m_position;
    ScheduleModel m_model;
    QLabel* m_state;
    QLabel* m_await;
    QLabel* m_activity;
    QLabel* m_plan;
    QToolButton* m_placement;
    QTableWidget* m_table;
};

}  // namespace norr::gui
