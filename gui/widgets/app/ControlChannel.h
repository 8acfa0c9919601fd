// Line commands (on standard input with --control), so that a script or a test can drive the running program
// the way a user would, without a pointer, and read back what a user would see. One command per line;
// every answer is one line on standard output starting with "control: ".
//
//   open N         opens position N or brings it forward (the positions pane's button)
//   close N        the position's close button, with its question answered yes
//   settings N     the position's settings button (the settings window opens modally)
//   tab CAPTION    selects the tab of that caption in the window in front (in the main window, the
//                  active position window's first: "游戏页面" or "日程")
//   click TEXT     presses the visible button whose caption or object name is TEXT in the window in front
//   names          the five captions of the positions pane, one line each: "control: pane N CAPTION"
//   robots         whether the engine has a robot for each position: "control: robot N yes|no"
//   reload N       reloads position N's game page as F5 would: "control: reloaded N"
//   autoplay N on|off  switches auto-play as the run button does, only if needed: "control: autoplay N
//                  on|off" ("not linked N" before the robot reported ready)
//   copy-settings FROM TO[,TO...]  copies position FROM's settings to the others in one write of the
//                  settings file, each sent to its robot: "control: copy-settings FROM -> TO,..."
//   notify-test    a test notification to every push channel: "control: notify-test sent K" (or "no channels")
//   status         one line per open position, then "control: status positions=K" (K open positions):
//                  "control: status N linked=yes|no robot=ID|- run=yes|no await=CODE/Ss|- restarts=R
//                  watchdog=STATE" (linked: the robot reported ready since the page last loaded and is
//                  still there; run: the robot's auto-play; await: the reply it awaits and for how long;
//                  restarts: the watchdog's reloads; STATE: loading, linked, lost, backoff, paused or off)
//   schedule N     position N's robot's queue in due order, one line per task, "control: schedule N
//                  LABEL DUE_IN_S STATE" (LABEL with its spaces as "%20" and "%" as "%25"; DUE_IN_S whole
//                  seconds until due, rounded down, negative when overdue; STATE waiting, selected or
//                  done), then "control: schedule N end tasks=K robot=yes|no run=yes|no await=CODE/Ss|-"
//   stats N        from the history: position N's latest figures, "control: stats N figures name=NAME
//                  level=L gold=G exp=E/MAX stamina=S hp=H/MAX point=P at=TIME" (or "figures none"), then
//                  today's chores per family, "control: stats N chore FAMILY success=S failure=F", and
//                  last "control: stats N total success=S failure=F"
//   history N [H]  from the history: position N's log lines of the last H hours (default 1), oldest
//                  first, "control: history N TIME TEXT", then "control: history N end lines=K"
//   quit           ends the program as closing the main window does
//
// open, close, reload, autoplay and notify-test go through the program's ProgramActions (as the web
// server's requests do), which act on the model and the engine; status and schedule read the state model, whose snapshots are taken once a second (their due
// times and ages moved on to the moment of the answer).
//
// "The window in front" is the modal window (the settings window, a message box) when one is open,
// otherwise the main window. Buttons are pressed from the event loop, so a press that opens a modal
// window does not hold up the commands that follow.
//
// Threads: GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <cstdio>

#include "state/ProgramActions.h"

namespace norr::gui {

class CMainFrame;
class EngineHandle;
class HistoryWriter;
class ProgramModel;

class ControlChannel : public QObject {
    Q_OBJECT
public:
    // What the commands read besides the main frame; none owned.
    struct Context {
        ProgramActions* actions = nullptr; // must be set: open, close, reload, autoplay, notify-test
        EngineHandle* engine = nullptr;    // `robots`; null: every position answers no
        ProgramModel* model = nullptr;     // must be set
        HistoryWriter* history = nullptr;  // flushed before the history is read; null when off
        QString historyPath;               // the history database that stats and history read
    };

    // Answers go to `out`. The program feeds it the lines of standard input (StandardInputLines).
    ControlChannel(const Context& context, CMainFrame& mainFrame, std::FILE* out);

    // Carries out one command line (without its line feed).
    void handleLine(const QString& line);

private:
    void answer(const QString& text);
    void answer(const ActionResult& result) { answer(result.text); }
    // `autoplay N on|off`; `line` is the whole command, for the answer to a malformed one.
    void setAutoPlay(const QString& argument, const QString& line);
    // `copy-settings FROM TO[,TO...]`; `line` is the whole command.
    void copySettings(const QString& argument, const QString& line);
    void pressButton(const QString& name);
    void selectTab(const QString& caption);
    // stats and history: `line` is the whole command, for the answer to a malformed one.
    void answerFromHistory(const QString& command, const QString& argument, const QString& line);
    void reportStatus();

    const Context& m_context;
    CMainFrame& m_mainFrame;
    std::FILE* m_out;
};

}  // namespace norr::gui
