// The body of a position window: its game page and its schedule (ScheduleView), either as two tabs
// ("游戏页面", "日程") or side by side with the schedule on the right, as the user last chose
// (SchedulePlacement). Both widgets stay in one splitter whatever the placement, and the tabs only
// show one of them: the game page's web view is never moved to another parent, which would make it
// set up its drawing surface again.
//
// Threads: GUI thread only.
#pragma once

#include <QWidget>

#include "schedule/SchedulePlacement.h"

class QSplitter;
class QTabBar;

namespace norr::gui {

class ScheduleView;

class PositionPages : public QWidget {
    Q_OBJECT
public:
    enum Tab { GameTab, ScheduleTab };

    // `gamePage` may be null (a window without a browser); `schedule` is taken over. `iniPath` is
    // where the choice is kept (empty: not kept).
    PositionPages(QWidget* gamePage, ScheduleView* schedule, QString iniPath, QWidget* parent = nullptr);

    SchedulePlacement placement() const { return m_placement; }
    void setPlacement(SchedulePlacement placement);
    // Tab placement: brings the game page or the schedule to the front.
    void showTab(Tab tab);
    ScheduleView* schedule() const { return m_schedule; }
    QTabBar* tabBar() const { return m_tabs; }

private:
    void showCurrentTab();

    const QString m_iniPath;
    QWidget* m_gamePage;  // null without a browser
    ScheduleView* m_schedule;
    QTabBar* m_tabs;
    QSplitter* m_splitter;
    SchedulePlacement m_placement;
};

}  // namespace norr::gui
