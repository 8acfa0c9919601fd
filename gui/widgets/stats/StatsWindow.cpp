/*
 * Shows stored history as line charts, daily and per-family bar charts and a table of today's
 * chores, and exports the history to CSV. reload reads the two combo boxes, runs loadStatsSnapshot
 * on a worker thread and passes the result of the newest request to apply, which redraws all the
 * views from that one snapshot. exportTo works in a similar way with its own watcher, so loads and
 * exports may overlap; they share the status label. The helpers that draw take a snapshot and
 * touch only the view they are given.
 */
#include "stats/StatsWindow.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "PositionCount.h"
#include "history/CsvExport.h"
#include "history/HistoryTime.h"
#include "shell/ScreenFit.h"

namespace norr::gui {
namespace {

constexpr int kPositions = kPositionCount;
constexpr qint64 kMinimumSpanMs = 2 * 60 * 1000;

QChartView* makeChartView(const QString& objectName, QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(180);
    return view;
}

// Empties a chart of its series and axes.
void clearChart(QChart* chart, const QString& title) {
    chart->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, hence
    // the delete. axes() returns a list of its own, so removing an axis does not disturb the walk.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle(title);
}

// Every figure and count is a whole number: no ticks between two of them (40, 40.2, ... would all read
// "40").
void wholeNumberTicks(QValueAxis* axis) {
    axis->setLabelFormat(QStringLiteral("%.0f"));
    axis->applyNiceNumbers();
    // With an axis from 0 to 1 and 6 ticks the span is 1, fewer than 5 steps, so the count becomes
    // 2 and the labels read 0 and 1. At least two ticks are kept, one for each end.
    const int span = qRound(axis->max() - axis->min());
    if (span < axis->tickCount() - 1) {
        axis->setTickCount(std::max(2, span + 1));
    }
}

// Puts a bar series on the chart: its categories below, counts from 0 to `top` at the left.
void showBars(QChart* chart, QAbstractBarSeries* series, const QStringList& categories, double top) {
    chart->addSeries(series);
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    auto* counts = new QValueAxis;
    // An axis from 0 to 0 would have no height, so an empty chart still runs to 1.
    counts->setRange(0, std::max(1.0, top));
    wholeNumberTicks(counts);
    chart->addAxis(axis, Qt::AlignBottom);
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(axis);
    series->attachAxis(counts);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->show();
}

// Draws one figure as a line over time; field picks which member of FigureRecord is read, so gold,
// exp and level share this code.
void showFigure(QChartView* view, const QString& title, const StatsSnapshot& s, int FigureRecord::*field) {
    QChart* chart = view->chart();
    clearChart(chart, title);
    chart->legend()->hide();
    auto* series = new QLineSeries;
    series->setName(title);
    double low = 0;
    double high = 1;
    for (std::size_t i = 0; i < s.figures.size(); ++i) {
        const double value = s.figures[i].*field;
        series->append(static_cast<double>(s.figures[i].time), value);
        // The first figure replaces the starting 0 and 1, which count only when there are no
        // figures; otherwise gold between 5000 and 5200 would be drawn on an axis from 0.
        low = i ? std::min(low, value) : value;
        high = i ? std::max(high, value) : value;
    }
    if (high <= low) {  // a flat line in the middle, not on the axis
        low -= 1;
        high += 1;
    }
    chart->addSeries(series);
    // The axis spans the range, or only the part that has figures (a short history is not squeezed
    // against the right edge), at least two minutes.
    const qint64 rangeStart = s.now - (s.range == StatsRange::Week ? 7 : 1) * kMsPerDay;
    // The first figure is taken as the oldest. In the day range, a first figure 3 hours old starts
    // the axis there and gives "HH:mm" labels; one 30 seconds old starts it 2 minutes back, with
    // seconds in the labels. With no figures the axis covers the whole range.
    const qint64 from = s.figures.empty() ? rangeStart
                                          : std::min(std::max(rangeStart, s.figures.front().time), s.now - kMinimumSpanMs);
    const qint64 span = s.now - from;
    auto* time = new QDateTimeAxis;
    time->setFormat(span > kMsPerDay    ? QStringLiteral("MM-dd HH:mm")
                    : span > kMsPerHour ? QStringLiteral("HH:mm")
                                        : QStringLiteral("HH:mm:ss"));
    time->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(s.now));
    auto* values = new QValueAxis;
    values->setRange(low, high);
    wholeNumberTicks(values);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(time);
    series->attachAxis(values);
}

// The chores of each day stacked by family (successes), the day's failures on top.
void showDaily(QChartView* view, const StatsSnapshot& s) {
    QChart* chart = view->chart();
    clearChart(chart, QStringLiteral("每日完成的任务"));
    auto* series = new QStackedBarSeries;
    QStringList days;
    // The height of a stacked bar is the sum of its parts, so it is added up per day for the count
    // axis: 3 and 2 successes with 1 failure make 6.
    std::vector<double> heights(s.days.size(), 0);
    for (const ChoreCount& family : s.totals) {
        // A family without successes would only add an empty entry to the legend; its failures are
        // still counted below.
        if (family.success == 0) continue;
        auto* set = new QBarSet(family.chore);
        for (std::size_t d = 0; d < s.days.size(); ++d) {
            const auto& counts = s.days[d].counts;
            // A day without this family adds 0 instead of being skipped, because a bar set's
            // values are matched to the days by their order.
            const auto it = std::find_if(counts.begin(), counts.end(), [&](const ChoreCount& c) { return c.chore == family.chore; });
            const int n = it == counts.end() ? 0 : it->success;
            *set << n;
            heights[d] += n;
        }
        series->append(set);
    }
    auto* failures = new QBarSet(QStringLiteral("失败"));
    failures->setColor(QColor(0xd0, 0x30, 0x30));
    for (std::size_t d = 0; d < s.days.size(); ++d) {
        int n = 0;
        for (const ChoreCount& c : s.days[d].counts) n += c.failure;
        *failures << n;
        heights[d] += n;
        days << QDateTime::fromMSecsSinceEpoch(s.days[d].dayStart).toString(QStringLiteral("MM-dd"));
    }
    series->append(failures);
    showBars(chart, series, days, heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end()));
}

// Successes against failures per family over the days shown, and, when there were any, the chores
// found done already ("已经签到" after a restart), which are neither.
void showOutcomes(QChartView* view, const StatsSnapshot& s) {
    QChart* chart = view->chart();
    clearChart(chart, QStringLiteral("成功与失败 (%1天)").arg(kStatsDays));
    auto* series = new QBarSeries;
    auto* success = new QBarSet(QStringLiteral("成功"));
    auto* failure = new QBarSet(QStringLiteral("失败"));
    success->setColor(QColor(0x30, 0xa0, 0x50));
    failure->setColor(QColor(0xd0, 0x30, 0x30));
    QStringList families;
    QList<qreal> already;
    int top = 0;
    int anyAlready = 0;
    for (const ChoreCount& c : s.totals) {
        families << c.chore;
        *success << c.success;
        *failure << c.failure;
        already << c.already;
        anyAlready += c.already;
        // These bars stand side by side, so the axis needs the largest single count, not a sum: 12
        // successes and 3 failures give 12.
        top = std::max({top, c.success, c.failure, c.already});
    }
    series->append(success);
    series->append(failure);
    if (anyAlready > 0) {
        auto* set = new QBarSet(QStringLiteral("已做过"));
        set->setColor(QColor(0x90, 0x90, 0x90));
        set->append(already);
        series->append(set);
    }
    showBars(chart, series, families, top);
}

void showToday(QTableWidget* table, const StatsSnapshot& s) {
    table->setRowCount(static_cast<int>(s.today.size()));
    int row = 0;
    for (const TodayRow& r : s.today) {
        const QStringList cells{QStringLiteral("位置%1").arg(r.position), r.count.chore, QString::number(r.count.success),
                                QString::number(r.count.failure),
                                QDateTime::fromMSecsSinceEpoch(r.count.last).toString(QStringLiteral("HH:mm:ss"))};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table owns the item from here and deletes the one it replaces in that cell.
            table->setItem(row, column, item);
        }
        ++row;
    }
}

}  // namespace

StatsWindow::StatsWindow(const QString& databasePath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_databasePath(databasePath) {
    setObjectName(QStringLiteral("statsWindow"));
    setWindowTitle(QStringLiteral("统计"));
    placeWithinScreen(this, QSize(1000, 720));

    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("statsPosition"));
    for (int p = 1; p <= kPositions; ++p) {
        // The number travels as item data, so reload does not depend on the label's wording.
        m_position->addItem(QStringLiteral("位置%1").arg(p), p);
    }
    m_range = new QComboBox(this);
    m_range->setObjectName(QStringLiteral("statsRange"));
    m_range->addItem(QStringLiteral("最近一天"), static_cast<int>(StatsRange::Day));
    m_range->addItem(QStringLiteral("最近一周"), static_cast<int>(StatsRange::Week));
    m_refresh = new QPushButton(QStringLiteral("刷新"), this);
    m_export = new QPushButton(QStringLiteral("导出CSV"), this);
    m_export->setObjectName(QStringLiteral("statsExport"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("statsStatus"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_position);
    top->addWidget(m_range);
    top->addWidget(m_refresh);
    top->addWidget(m_export);
    top->addWidget(m_status, 1);

    m_gold = makeChartView(QStringLiteral("goldChart"), this);
    m_exp = makeChartView(QStringLiteral("expChart"), this);
    m_level = makeChartView(QStringLiteral("levelChart"), this);
    m_daily = makeChartView(QStringLiteral("dailyChart"), this);
    m_outcomes = makeChartView(QStringLiteral("outcomeChart"), this);
    m_today = new QTableWidget(0, 5, this);
    m_today->setObjectName(QStringLiteral("todayTable"));
    m_today->setHorizontalHeaderLabels(
        {QStringLiteral("位置"), QStringLiteral("任务"), QStringLiteral("成功"), QStringLiteral("失败"), QStringLiteral("最后一次")});
    m_today->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_today->verticalHeader()->hide();

    auto* figures = new QWidget(this);
    auto* figuresLayout = new QVBoxLayout(figures);
    figuresLayout->addWidget(m_gold);
    figuresLayout->addWidget(m_exp);
    figuresLayout->addWidget(m_level);
    auto* chores = new QWidget(this);
    auto* choresLayout = new QVBoxLayout(chores);
    choresLayout->addWidget(m_daily);
    choresLayout->addWidget(m_outcomes);
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(figures, QStringLiteral("数值"));
    m_tabs->addTab(chores, QStringLiteral("任务"));
    m_tabs->addTab(m_today, QStringLiteral("今日任务"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);

    // Connected after the boxes are filled: the first addItem moves the index from -1 to 0 and
    // emits currentIndexChanged, which would call reload before the status label exists.
    connect(m_position, &QComboBox::currentIndexChanged, this, &StatsWindow::reload);
    connect(m_range, &QComboBox::currentIndexChanged, this, &StatsWindow::reload);
    connect(m_refresh, &QPushButton::clicked, this, &StatsWindow::reload);
    connect(m_export, &QPushButton::clicked, this, &StatsWindow::askForExportFile);
    reload();
}

namespace {

const QString kLoadingText = QStringLiteral("读取中…");

}  // namespace

void StatsWindow::reload() {
    // Each request gets a number. If the range changes while request 1 still runs, m_generation
    // becomes 2, and the answer to 1 is dropped when it arrives, whichever finishes first.
    // m_loading stays true until the newest answer is in.
    const int generation = ++m_generation;
    m_loading = true;
    m_status->setText(kLoadingText);
    const int position = m_position->currentData().toInt();
    const auto range = static_cast<StatsRange>(m_range->currentData().toInt());
    auto* watcher = new QFutureWatcher<StatsSnapshot>(this);
    // Connected before setFuture, so a load that ends at once is not missed. The watcher is a
    // child of the window: if the window goes first, the watcher goes with it and this handler
    // does not run.
    connect(watcher, &QFutureWatcher<StatsSnapshot>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation) {
            return;  // a newer request is on its way
        }
        m_loading = false;
        apply(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(loadStatsSnapshot, m_databasePath, position, range, historyNow()));
}

void StatsWindow::apply(const StatsSnapshot& snapshot) {
    m_snapshot = snapshot;
    // A finished load clears only its own "读取中…": an export's message that came meanwhile stays.
    if (!snapshot.open) {
        m_status->setText(snapshot.error);
    } else if (m_status->text() == kLoadingText) {
        m_status->clear();
    }
    // The views are redrawn also when the database did not open, so they show what this snapshot
    // holds and not an earlier one's data.
    showFigure(m_gold, QStringLiteral("金币"), snapshot, &FigureRecord::gold);
    showFigure(m_exp, QStringLiteral("经验"), snapshot, &FigureRecord::exp);
    showFigure(m_level, QStringLiteral("等级"), snapshot, &FigureRecord::level);
    showDaily(m_daily, snapshot);
    showOutcomes(m_outcomes, snapshot);
    showToday(m_today, snapshot);
    emit loaded();
}

void StatsWindow::askForExportFile() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"), QStringLiteral("history.csv"),
                                                      QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty()) {
        exportTo(path);
    }
}

void StatsWindow::exportTo(const QString& csvPath) {
    struct Result {
        bool ok = false;
        QString message;
    };
    m_export->setEnabled(false);
    m_status->setText(QStringLiteral("导出中…"));
    auto* watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Result result = watcher->result();
        m_status->setText(result.message);
        m_export->setEnabled(true);
        emit exported(result.ok, result.message);
    });
    // The task captures copies of the two paths and not the window pointer, so it can run on after
    // the window is closed and deleted.
    watcher->setFuture(QtConcurrent::run([databasePath = m_databasePath, csvPath] {
        QString error;
        const qint64 rows = exportHistoryCsvFile(databasePath, csvPath, &error);
        // A negative count means failure, with the reason in error; 0 rows is still a success and
        // is reported as such.
        return rows < 0 ? Result{false, QStringLiteral("导出失败: ") + error}
                        : Result{true, QStringLiteral("已导出%1行到 %2").arg(rows).arg(csvPath)};
    }));
}

StatsWindow* openStatsWindow(QWidget* mainWindow, const QString& databasePath) {
    // One window per main window: an existing direct child is reloaded and brought forward,
    // keeping the database path it was made with. A new one loads in its constructor and is
    // deleted on close, so a later call makes a fresh one.
    auto* window = mainWindow->findChild<StatsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (window) {
        window->reload();
    } else {
        window = new StatsWindow(databasePath, mainWindow);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace norr::gui
