// The main window: the positions pane on the left, the output pane on the right, the position windows
// (maximised MDI children) in between, the tray icon, and a toolbar whose "统计" opens the statistics
// window. Title "Norrwisp 版本" + the engine version, with the active position's title added.
// At each second's snapshots of the state model it refreshes the positions pane's glance lines and lets
// its alerts look at each position; alerts reach the user through the tray icon's notifications (where
// there is a tray) and the position's log. It owns the program's actions (ShellActions), the output pane
// and the alerts, and puts the pane and the alerts in the position windows' context while it exists.
//
// Threads: GUI thread only.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>

#include "alerts/AlertSettings.h"
#include "state/ProgramActions.h"

class SettingsStore;

namespace norr::gui {

class Alerts;
class CChildFrame;
class ChoreTally;
class COutputWnd;
class GameControl;
class HistoryWriter;
class LogEcho;
class NameSlots;
class ProgramModel;
class ShellActions;
class ShellSettingsActions;
class SettingsActions;
struct PositionWindowContext;
struct SharedPositions;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kNotifyTestCaption = QStringLiteral("发送测试通知");

    // What the frame takes from the program, none owned; it outlives the frame. model, shared, names,
    // chores and windows must be set.
    struct Context {
        ProgramModel* model = nullptr;
        // The settings file, which the alerts read a position's chores from; may be null.
        SettingsStore* settings = nullptr;
        LogEcho* echo = nullptr;  // headless copy of the log lines (the alerts' lines), or null
        SharedPositions* shared = nullptr;
        NameSlots* names = nullptr;    // the positions pane's captions
        ChoreTally* chores = nullptr;  // today's chores, which the alerts read
        // Where the alerts keep the day's dailies alert (across restarts); null when the history is off.
        HistoryWriter* history = nullptr;
        // Handed to every position window; the frame puts its output pane and alerts there.
        PositionWindowContext* windows = nullptr;
        QString instance;     // --instance NAME, shown in the title; empty for the unnamed program
        QString historyPath;  // the history database that the statistics window reads
        AlertSettings alertSettings;
        // Sends a test notification to every push channel (ProgramActions::notifyTest's answer); empty:
        // there are none, and the answer is "notify-test no channels".
        std::function<ActionResult()> notifyTest;
    };

    // `version` is the engine's version text.
    CMainFrame(Context& context, const QString& version, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens position N, or brings its window forward; the output pane then shows its log.
    void openPosition(int position);
    CChildFrame* findFrame(int position) const;
    COutputWnd* outputPane() const { return m_output; }
    // The program's actions over this frame's windows (the line commands' and the web server's).
    ProgramActions& actions() const;
    // The actions on the positions' settings (the line command copy-settings, the settings API).
    SettingsActions& settingsActions() const;
    GameControl* positionsPane() const { return m_positions; }
    QMdiArea* mdiArea() const { return m_mdi; }
    bool isShown() const { return m_shown; }
    // The tray icon's click: hide when shown, otherwise show and bring to the front.
    void toggleShown();
    // One look at every position as the model has it (run after each second's snapshots; tests may call
    // it directly): the glance lines and the alerts' view of each position's link and chores.
    void lookAtPositions();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activePositionChanged(QMdiSubWindow* window);
    // Sets the position's glance line from its model; returns whether it is linked (nullopt: closed).
    std::optional<bool> showGlance(int position);

    Context& m_context;
    const QString m_baseTitle;
    QMdiArea* m_mdi;
    COutputWnd* m_output;
    GameControl* m_positions;
    QSystemTrayIcon* m_tray = nullptr;  // null where there is no notification area
    bool m_shown = true;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<ShellActions> m_actions;
    std::unique_ptr<ShellSettingsActions> m_settingsActions;
};

}  // namespace norr::gui
