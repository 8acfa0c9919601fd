// The statistics window ("统计"): for the chosen position, charts of gold, experience and level over the
// last day or week, the chores done per day by family with the failures on top, and successes against
// failures per family; a table of today's chores of every position; and the export of the whole
// history as CSV. The history is read on a worker thread (StatsData), so the window opens at once and
// fills in when the read is done; a result that a newer request has overtaken is dropped.
//
// Threads: GUI thread only (the workers touch no widget).
#pragma once

#include <QString>
#include <QWidget>

#include "stats/StatsData.h"

class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace norr::gui {

class StatsWindow : public QWidget {
    Q_OBJECT
public:
    StatsWindow(const QString& databasePath, QWidget* parent = nullptr);

    // Reads the history again for the chosen position and range.
    void reload();
    bool isLoading() const { return m_loading; }
    const StatsSnapshot& snapshot() const { return m_snapshot; }
    // Writes the whole history to `csvPath` on a worker; the status line tells how it went.
    void exportTo(const QString& csvPath);

signals:
    // The charts and the table show a new snapshot.
    void loaded();
    // An export ended; `message` is the status line's text.
    void exported(bool ok, const QString& message);

private:
    void apply(const StatsSnapshot& snapshot);
    void askForExportFile();

    const QString m_databasePath;
    QComboBox* m_position;
    QComboBox* m_range;
    QPushButton* m_refresh;
    QPushButton* m_export;
    QLabel* m_status;
    QTabWidget* m_tabs;
    QChartView* m_gold;
    QChartView* m_exp;
    QChartView* m_level;
    QChartView* m_daily;
    QChartView* m_outcomes;
    QTableWidget* m_today;
    StatsSnapshot m_snapshot;
    int m_generation = 0;  // of the newest request; older results are dropped
    bool m_loading = false;
};

// Opens the statistics window of `mainWindow` (one at a time) or brings it to the front.
StatsWindow* openStatsWindow(QWidget* mainWindow, const QString& databasePath);

}  // namespace norr::gui
