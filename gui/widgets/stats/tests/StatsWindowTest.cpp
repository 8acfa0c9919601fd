// The statistics window on a fixture history (offscreen): what its series and its table hold for a
// position and range, and the export it starts.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTimer>

#include "DamagedPages.h"
#include "HistoryFixture.h"
#include "history/HistoryTime.h"
#include "stats/StatsWindow.h"

namespace norr::gui::test {
namespace {

// Runs the event loop until `signal` comes; false after 10 s (a read of a few rows takes milliseconds).
template <class Signal>
bool waitFor(StatsWindow* sender, Signal signal) {
    // Only a signal emitted after the connection below is seen. Callers therefore wait right after
    // starting the work, before control returns to an event loop; a signal missed that way costs
    // the full timeout and gives false.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // The loop is the context object, so the connection ends with it and a later signal of the
    // window cannot reach a dead local.
    QObject::connect(sender, signal, &loop, [&loop] { loop.exit(0); });
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    timeout.start(10000);
    return loop.exec() == 0;
}

// Every test starts from the same small history. The static helpers flatten charts and tables into
// strings, so a mismatch prints readable values; they find widgets by object name, which makes
// those names part of what the tests hold fixed.
class StatsWindowTest : public HistoryFixture {
protected:
    // Position 1: figures three days ago and today at 8 and 9; prayers two days ago and today, a levy
    // today. Position 2: a contribution today. Now: today 10:00.
    void SetUp() override {
        // The writer ends with SetUp, so all rows are in the file before a window reads it.
        auto history = writer();
        ZDEng::PlayerInfo player;
        auto figures = [&](int level, int gold, int exp) {
            player.grades = level;
            player.gold = gold;
            player.exp = exp;
            history->recordFigures(1, player, false);
        };
        // Day 0 is 05-06, and without an hour the time is 10:00: this point lies at 05-03 10:00,
        // outside the last day but inside the last week.
        setDay(-3);
        figures(4, 800, 5);
        setDay(-2);
        // These two fall on 05-04, the fifth of the seven columns of the daily chart.
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        setDay(0, 8);
        figures(5, 1000, 10);
        recordEngineLog(history, 1, QStringLiteral("祈福成功"));
        recordEngineLog(history, 1, QStringLiteral("祈福失败"));
        recordEngineLog(history, 2, QStringLiteral("贡献成功"));
        setDay(0, 9);
        figures(6, 1200, 20);
        // This outcome comes from a debug line, so it adds a chore but no log line, which matters
        // for the export's row count.
        recordEngineDebug(history, 1, QStringLiteral("内政征收完毕"));
        // The clock stays here for the tests; the window's ranges and its "today" are reckoned
        // from this moment.
        setDay(0, 10);
    }

    std::unique_ptr<StatsWindow> openWindow(const QString& databasePath) {
        auto window = std::make_unique<StatsWindow>(databasePath);
        window->show();
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. The signal also comes when the history cannot be read, so failing
        // histories open through here too.
        EXPECT_TRUE(waitFor(window.get(), &StatsWindow::loaded));
        return window;
    }

    static QChart* chart(StatsWindow& window, const char* name) {
        auto* view = window.findChild<QChartView*>(QString::fromLatin1(name));
        return view ? view->chart() : nullptr;
    }
    // The points of a figure chart as "HH:mm=value" (or "MM-dd HH:mm=value" for other days).
    static QStringList points(StatsWindow& window, const char* name) {
        QStringList out;
        const auto series = chart(window, name)->series();
        // A wrong number of series comes back as text, so it cannot be mistaken for one series
        // without points, which gives an empty list.
        if (series.size() != 1) return {QStringLiteral("series: %1").arg(series.size())};
        for (const QPointF& p : static_cast<QLineSeries*>(series[0])->points()) {
            // x holds milliseconds since the epoch, shown in local time. QString::number keeps six
            // significant digits, so 1200 reads "1200" but 1000000 would read "1e+06".
            out << QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(p.x())).toString(QStringLiteral("MM-dd HH:mm")) +
                       QLatin1Char('=') + QString::number(p.y());
        }
        return out;
    }
    // The bar sets of a chart's one bar series as "label: v1 v2 ...".
    static QStringList bars(StatsWindow& window, const char* name) {
        QStringList out;
        const auto series = chart(window, name)->series();
        if (series.size() != 1) return {QStringLiteral("series: %1").arg(series.size())};
        // The cast goes to the common base of plain and stacked bar series, so one helper can read
        // both bar charts.
        for (QBarSet* set : static_cast<QAbstractBarSeries*>(series[0])->barSets()) {
            QStringList values;
            for (int i = 0; i < set->count(); ++i) values << QString::number(set->at(i));
            out << set->label() + QStringLiteral(": ") + values.join(QLatin1Char(' '));
        }
        return out;
    }
    static QStringList categories(StatsWindow& window, const char* name) {
        const auto axes = chart(window, name)->axes(Qt::Horizontal);
        return axes.size() == 1 ? static_cast<QBarCategoryAxis*>(axes[0])->categories() : QStringList{};
    }
    static QStringList tableRows(StatsWindow& window) {
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("todayTable"));
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            // Each cell must hold an item, because QTableWidget::item gives null for a cell that
            // was never set.
            for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
};

TEST_F(StatsWindowTest, ShowsThePositionsFiguresChoresAndTodaysTable) {
    auto window = openWindow(path());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("统计"));
    // The window starts with the range of one day, so the 800 gold of 05-03 is left out.
    EXPECT_EQ(points(*window, "goldChart"), (QStringList{QStringLiteral("05-06 08:00=1000"), QStringLiteral("05-06 09:00=1200")}));
    EXPECT_EQ(points(*window, "expChart"), (QStringList{QStringLiteral("05-06 08:00=10"), QStringLiteral("05-06 09:00=20")}));
    EXPECT_EQ(points(*window, "levelChart"), (QStringList{QStringLiteral("05-06 08:00=5"), QStringLiteral("05-06 09:00=6")}));

    // The daily chart spans seven days up to today even while the range is one day, and days
    // without chores keep their column.
    EXPECT_EQ(categories(*window, "dailyChart"),
              (QStringList{QStringLiteral("04-30"), QStringLiteral("05-01"), QStringLiteral("05-02"), QStringLiteral("05-03"),
                           QStringLiteral("05-04"), QStringLiteral("05-05"), QStringLiteral("05-06")}));
    // Each family's successes form a set, and the failures of all families share the last one: 祈福
    // has 2 on 05-04 and 1 today, and its failure today is under 失败.
    EXPECT_EQ(bars(*window, "dailyChart"), (QStringList{QStringLiteral("内政征收: 0 0 0 0 0 0 1"),
                                                        QStringLiteral("祈福: 0 0 0 0 2 0 1"),
                                                        QStringLiteral("失败: 0 0 0 0 0 0 1")}));
    EXPECT_EQ(categories(*window, "outcomeChart"), (QStringList{QStringLiteral("内政征收"), QStringLiteral("祈福")}));
    // Successes cover the same week: 祈福 adds the 2 of 05-04 to the 1 of today. The table below
    // counts today alone and so shows 1 and 1.
    EXPECT_EQ(bars(*window, "outcomeChart"), (QStringList{QStringLiteral("成功: 1 3"), QStringLiteral("失败: 0 1")}));

    EXPECT_EQ(tableRows(*window), (QStringList{QStringLiteral("位置1 内政征收 1 0 09:00:00"), QStringLiteral("位置1 祈福 1 1 08:00:00"),
                                               QStringLiteral("位置2 贡献 1 0 08:00:00")}));
}

TEST_F(StatsWindowTest, TheRangeAndThePositionChooseWhatIsRead) {
    auto window = openWindow(path());
    // Changing the selection starts the read by itself. The index must differ from the current
    // one, or Qt emits no change and the wait runs out.
    window->findChild<QComboBox*>(QStringLiteral("statsRange"))->setCurrentIndex(1);  // 最近一周
    ASSERT_TRUE(waitFor(window.get(), &StatsWindow::loaded));
    EXPECT_EQ(points(*window, "goldChart"),
              (QStringList{QStringLiteral("05-03 10:00=800"), QStringLiteral("05-06 08:00=1000"), QStringLiteral("05-06 09:00=1200")}));

    // Indexes count from 0 and positions from 1. The range stays at a week.
    window->findChild<QComboBox*>(QStringLiteral("statsPosition"))->setCurrentIndex(1);  // 位置2
    ASSERT_TRUE(waitFor(window.get(), &StatsWindow::loaded));
    // Position 2 has no figures, yet its chart must still hold one series, an empty one; without
    // any the helper would return "series: 0".
    EXPECT_EQ(points(*window, "goldChart"), QStringList{});
    // The failure set stays even when all its values are zero.
    EXPECT_EQ(bars(*window, "dailyChart"),
              (QStringList{QStringLiteral("贡献: 0 0 0 0 0 0 1"), QStringLiteral("失败: 0 0 0 0 0 0 0")}));
    EXPECT_EQ(tableRows(*window).size(), 3);  // every position's chores of today, whichever is chosen
}

TEST_F(StatsWindowTest, AMissingHistoryShowsWhyAndEmptyCharts) {
    auto window = openWindow(dir.filePath(QStringLiteral("none.db")));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("statsStatus"))->text().startsWith(QStringLiteral("no history in ")));
    EXPECT_EQ(points(*window, "goldChart"), QStringList{});
    EXPECT_EQ(tableRows(*window), QStringList{});
}

TEST_F(StatsWindowTest, ADamagedHistoryShowsWhyAndNoQuietCharts) {
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    ASSERT_TRUE(copyWithDamagedPages(path(), damaged));
    auto window = openWindow(damaged);
    const QString status = window->findChild<QLabel*>(QStringLiteral("statsStatus"))->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("cannot read ") + damaged + QStringLiteral(" (database disk image is malformed")))
        << status.toStdString();
    // Whatever could be read before the damage was met must not be drawn, as it would pass for a
    // complete history.
    EXPECT_EQ(points(*window, "goldChart"), QStringList{});
    EXPECT_EQ(tableRows(*window), QStringList{});
}

TEST_F(StatsWindowTest, ExportsTheHistoryAndOpensOnlyOnce) {
    QWidget main;
    StatsWindow* window = openStatsWindow(&main, path());
    ASSERT_TRUE(waitFor(window, &StatsWindow::loaded));
    // While the first window exists, a second call must return that same window.
    EXPECT_EQ(openStatsWindow(&main, path()), window);

    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    window->exportTo(csv);
    ASSERT_TRUE(waitFor(window, &StatsWindow::exported));
    // The signal comes for failures too, so the text decides. The 14 rows are 3 figures, 5 log
    // lines and 6 outcomes, one of them from the debug line; the heading is not counted.
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("statsStatus"))->text(), QStringLiteral("已导出14行到 ") + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. The hex escape ends at the "t", which is no hex digit.
    EXPECT_TRUE(file.readLine().startsWith("\xEF\xBB\xBFtime,position,kind,"));
}

}  // namespace
}  // namespace norr::gui::test
