/*
 * Carries out requests on the position windows by driving the windows' own buttons and methods,
 * and answers each with a success flag and a short text. Except for open and notifyTest, the
 * actions look the window up through view first and refuse when there is none; open goes to the
 * main frame, and notifyTest calls the function it was given.
 */
#include "shell/ShellActions.h"

#include <QPushButton>
#include <utility>

#include "shell/CChildFrame.h"
#include "shell/CMainFrame.h"
#include "shell/CNorrZandrelWindowView.h"
#include "shell/PositionWindowContext.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

ActionResult done(const QString& text) { return {true, text}; }
ActionResult refused(const QString& text) { return {false, text}; }
ActionResult noPosition(int position) { return refused(QStringLiteral("no position %1").arg(position)); }

}  // namespace

CNorrZandrelWindowView* ShellActions::view(int position) const {
    // Null covers both a number out of range and a position whose window is not open, so close,
    // reload and setAutoPlay answer "no position N" in either case.
    CChildFrame* frame = ProgramModel::isPosition(position) ? m_mainFrame.findFrame(position) : nullptr;
    return frame ? frame->view() : nullptr;
}

ActionResult ShellActions::open(int position) {
    if (!ProgramModel::isPosition(position)) {
        return noPosition(position);
    }
    m_mainFrame.openPosition(position);
    return done(QStringLiteral("opened %1").arg(position));
}

ActionResult ShellActions::close(int position) {
    CNorrZandrelWindowView* window = view(position);
    if (!window) {
        return noPosition(position);
    }
    // The close button's own path, with the request taken as the user's yes to its question.
    auto askedBefore = std::exchange(m_windows.confirm, [](QWidget*, const QString&, const QString&) { return true; });
    // click() runs the directly connected slots before it returns, so the automatic yes covers
    // what they ask, and the former confirm can be put back on the next line.
    window->closeButton()->click();
    m_windows.confirm = std::move(askedBefore);
    return done(QStringLiteral("closed %1").arg(position));
}

ActionResult ShellActions::reload(int position) {
    CNorrZandrelWindowView* window = view(position);
    if (!window) {
        return noPosition(position);
    }
    window->reloadPage();
    return done(QStringLiteral("reloaded %1").arg(position));
}

ActionResult ShellActions::setAutoPlay(int position, bool on) {
    CNorrZandrelWindowView* window = view(position);
    if (!window) {
        return noPosition(position);
    }
    // A position its watchdog paused is resumed, linked or not (its page loads again when it is not).
    if (on && window->watchdog().paused()) {
        window->resumePlay();
        return done(QStringLiteral("autoplay %1 on").arg(position));
    }
    // The run button is there to press once the robot reported ready.
    if (!window->isReady()) {
        return refused(QStringLiteral("not linked %1").arg(position));
    }
    if (window->isRunning() != on) {
        window->runButton()->click();
    }
    return done(QStringLiteral("autoplay %1 %2").arg(position).arg(on ? QStringLiteral("on") : QStringLiteral("off")));
}

ActionResult ShellActions::notifyTest() {
    // m_notifyTest is a reference to the owner's function, so one assigned after construction is
    // seen here.
    if (!m_notifyTest) {
        return refused(QStringLiteral("notify-test no channels"));
    }
    return m_notifyTest();
}

}  // namespace norr::gui
