/*
 * Shows one position's schedule: state, plan, pending wait, activity and a table of tasks.
 * Snapshots pass through m_model, which refresh() updates and showModel() draws. While the view is
 * hidden they are skipped, and showEvent() catches up with the latest one. The plan text takes its
 * own path, straight from the position to showPlan().
 */
#include "schedule/ScheduleView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/PositionModel.h"

namespace norr::gui {
namespace {

QLabel* plainLabel(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);  // task labels and texts come from the engine and the game
    return label;
}

// Makes a new item on each call; setItem() hands it to the table, which deletes the one it
// replaces. Leaving out the selectable and editable flags keeps the cell read-only.
QTableWidgetItem* cell(const QString& text, bool bold, bool quiet) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    if (quiet) {
        item->setForeground(Qt::gray);
    }
    return item;
}

}  // namespace

ScheduleView::ScheduleView(const PositionModel& position, QWidget* parent)
    : QWidget(parent),
      m_position(position),
      m_state(plainLabel(QStringLiteral("scheduleState"), this)),
      m_await(plainLabel(QStringLiteral("scheduleAwait"), this)),
      m_activity(plainLabel(QStringLiteral("scheduleActivity"), this)),
      m_plan(plainLabel(QStringLiteral("schedulePlan"), this)),
      m_placement(new QToolButton(this)),
      m_table(new QTableWidget(0, ColumnCount, this)) {
    setObjectName(QStringLiteral("scheduleView"));
    m_placement->setObjectName(QStringLiteral("schedulePlacement"));
    m_placement->setAutoRaise(true);
    // The view only passes the click on; its owner changes the placement and sets the button's
    // text.
    connect(m_placement, &QToolButton::clicked, this, &ScheduleView::placementToggled);

    m_table->setObjectName(QStringLiteral("scheduleTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("任务"), QStringLiteral("倒计时"), QStringLiteral("状态"),
                                        QStringLiteral("优先级"), QStringLiteral("代码")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(TaskColumn, QHeaderView::Stretch);
    // Counts on the task column coming first and the others following without a gap.
    for (int column = CountdownColumn; column < ColumnCount; ++column) {
        m_table->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }

    auto* head = new QHBoxLayout;
    head->addWidget(m_state);
    head->addStretch(1);
    head->addWidget(m_placement);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(head);
    layout->addWidget(m_plan);
    layout->addWidget(m_await);
    layout->addWidget(m_activity);
    layout->addWidget(m_table, 1);

    connect(&m_position, &PositionModel::snapshotChanged, this, [this] {
        if (isVisible()) refresh();
    });
    // Not held back while hidden, because refresh() does not redraw the plan on the next show.
    connect(&m_position, &PositionModel::planChanged, this, &ScheduleView::showPlan);
    // Draws the still empty model, so the labels and the table start out in a consistent state
    // before the first snapshot.
    showModel();
    showPlan();
}

void ScheduleView::refresh() {
    m_model.update(m_position.snapshot());
    showModel();
}

// Covers the snapshots passed over while hidden, such as those that came while the game tab was in
// front.
void ScheduleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void ScheduleView::showPlan() {
    QStringList lines;
    // With only one of the two texts set, the label has a single line and no blank one; with
    // neither it is hidden and takes no space.
    for (const QString& line : {m_position.planStatus(), m_position.pacingText()}) {
        if (!line.isEmpty()) lines << line;
    }
    m_plan->setText(lines.join(QLatin1Char('\n')));
    m_plan->setVisible(!lines.isEmpty());
}

// Draws what m_model holds and does not fetch a snapshot, so call refresh() when newer data is
// wanted.
void ScheduleView::showModel() {
    m_state->setText(m_model.stateText());
    const QString await = m_model.awaitText();
    m_await->setText(await);
    m_await->setVisible(!await.isEmpty());
    m_activity->setText(m_model.activityText());
    m_activity->setVisible(m_model.hasRobot());
    m_table->setVisible(m_model.hasRobot());

    const auto& tasks = m_model.tasks();
    const int selected = m_model.selectedRow();
    // Shrinking the count drops the surplus rows with their items, so no task of an earlier
    // snapshot stays behind.
    m_table->setRowCount(static_cast<int>(tasks.size()));
    for (int row = 0; row < static_cast<int>(tasks.size()); ++row) {
        const SnapshotTask& task = tasks[static_cast<size_t>(row)];
        // A selected index that matches no row leaves every row in normal weight.
        const bool bold = row == selected;
        // Code 5 with reply 7 shows "5→7"; a reply of 0 or 5 adds nothing, so just "5" is shown.
        const QString code = task.reply != 0 && task.reply != task.code
                                 ? QStringLiteral("%1→%2").arg(task.code).arg(task.reply)
                                 : QString::number(task.code);
        m_table->setItem(row, TaskColumn, cell(task.label, bold, task.quiet));
        m_table->setItem(row, CountdownColumn, cell(ScheduleModel::countdownText(task.dueInMs), bold, task.quiet));
        m_table->setItem(row, StateColumn, cell(ScheduleModel::stateText(task.state), bold, task.quiet));
        m_table->setItem(row, PriorityColumn, cell(QString::number(task.priority), bold, task.quiet));
        m_table->setItem(row, CodeColumn, cell(code, bold, task.quiet));
    }
}

}  // namespace norr::gui
