/*
 * Shows a position's game page and schedule as tabs or side by side, without moving either between
 * parents. Both sit in one splitter, and setPlacement() only changes visibility, sizes and the
 * button's text. The tab bar has no pages of its own: a change of tab leads to showCurrentTab(),
 * which hides one widget and shows the other.
 */
#include "schedule/PositionPages.h"

#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "schedule/ScheduleView.h"
#include "shell/ConsoleWriter.h"

namespace norr::gui {
namespace {

constexpr int kSideScheduleWidth = 320;

}  // namespace

// m_iniPath is declared before m_placement, so it is already set when the placement is read from
// it.
PositionPages::PositionPages(QWidget* gamePage, ScheduleView* schedule, QString iniPath, QWidget* parent)
    : QWidget(parent),
      m_iniPath(std::move(iniPath)),
      m_gamePage(gamePage),
      m_schedule(schedule),
      m_tabs(new QTabBar(this)),
      m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_placement(loadSchedulePlacement(readIniValues(m_iniPath))) {
    setObjectName(QStringLiteral("positionPages"));
    m_tabs->setObjectName(QStringLiteral("positionTabs"));
    m_tabs->addTab(QStringLiteral("游戏页面"));
    m_tabs->addTab(QStringLiteral("日程"));
    m_tabs->setDrawBase(false);
    m_splitter->setChildrenCollapsible(false);
    if (!m_gamePage) {
        m_gamePage = new QWidget;  // an empty page keeps the two placements alike
    }
    // The order fixes the indexes: 0 is the game page, which takes the extra width, and 1 the
    // schedule.
    m_splitter->addWidget(m_gamePage);
    m_splitter->addWidget(m_schedule);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_splitter, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { showCurrentTab(); });
    connect(m_schedule, &ScheduleView::placementToggled, this, [this] {
        const SchedulePlacement other =
            m_placement == SchedulePlacement::Tab ? SchedulePlacement::Side : SchedulePlacement::Tab;
        // Applied before it is saved, so a failed write costs only the memory of the choice, not
        // the switch itself.
        setPlacement(other);
        if (const QString why = saveSchedulePlacement(m_iniPath, other); !why.isEmpty()) {
            ConsoleWriter::standardError().push(
                QStringLiteral("Norrwisp: cannot keep the schedule's place in %1 (%2)\n").arg(m_iniPath, why).toUtf8());
        }
    });
    setPlacement(m_placement);
}

void PositionPages::setPlacement(SchedulePlacement placement) {
    m_placement = placement;
    const bool tabs = placement == SchedulePlacement::Tab;
    m_tabs->setVisible(tabs);
    // The button names the placement a click leads to, not the present one.
    m_schedule->placementButton()->setText(tabs ? QStringLiteral("并排显示") : QStringLiteral("作为标签页"));
    if (tabs) {
        showCurrentTab();
        return;
    }
    m_gamePage->show();
    m_schedule->show();
    // A width of 1000 asks for 680 and 320; below 320 the game page's share is held at 0 instead
    // of going negative.
    m_splitter->setSizes({qMax(0, m_splitter->width() - kSideScheduleWidth), kSideScheduleWidth});
}

void PositionPages::showTab(Tab tab) { m_tabs->setCurrentIndex(tab); }

void PositionPages::showCurrentTab() {
    // The hidden tab bar can still change through showTab(). Side by side, that must not hide a
    // widget; the index takes effect when the tabs return.
    if (m_placement != SchedulePlacement::Tab) {
        return;
    }
    const bool schedule = m_tabs->currentIndex() == ScheduleTab;
    m_gamePage->setVisible(!schedule);
    m_schedule->setVisible(schedule);
}

}  // namespace norr::gui
