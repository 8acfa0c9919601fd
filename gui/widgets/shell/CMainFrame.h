// The main window: the positions pane on the left, the output pane on the right, the position windows
// (maximised MDI children) in between, the tray icon, and a toolbar whose "统计" opens the statistics
// window. Title "Norrwisp 版本" + the engine version, with the active position's title added.
// At each second's snapshots of the state model it refreshes the positions pane's glance lines and lets
// its alerts look at each position; alerts reach the user through the tray icon's notifications (where
// there is a tray) and the position's log. It owns the program's actions (ShellActions), the output pane
// and the alerts, and puts the pane and the alerts in the position windows' context while it exists.
// While no position is open the empty area says what to do first. Its X asks before it ends positions
// that are playing (or, with [view] close_to_tray, hides the window to the tray); the tray icon's menu
// shows the window, starts or stops every position's auto-play and ends the program. It opens within
// the screen's available area, and the positions pane keeps one width whatever its texts.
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
#include "shell/ViewSettings.h"
#include "state/ProgramActions.h"

class QLabel;
class QMenu;
class SettingsStore;

namespace norr::gui {

class Alerts;
class CChildFrame;
class COutputWnd;
class GameControl;
class HistoryWriter;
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

    // What the frame takes from the program, none owned; it outlives the frame. model, shared, names
    // and windows (with its log) must be set.
    struct Context {
        ProgramModel* model = nullptr;
        // The settings file, which the alerts read a position's chores from; may be null.
        SettingsStore* settings = nullptr;
        SharedPositions* shared = nullptr;
        NameSlots* names = nullptr;    // the positions pane's captions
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
        // [view] close_to_tray: the X hides the window to the tray, where there is one.
        bool closeToTray = false;
    };

    static inline const QString kFirstStartHint =
        QStringLiteral("1. 在左侧「游戏入口」点一个位置，打开它的游戏页面\n"
                       "2. 游戏连上后，在「挂机设置」里选好要做的事，再按「开始挂机」");
    // The exit question with the number of playing positions.
    static QString exitQuestion(int playing);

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
    // The open positions and those playing, as the X found them when it ended the program; before
    // that, as they are now.
    OpenPositions openPositions() const;
    // The tray icon's menu (built also where there is no tray, for the tests): 显示主窗口, 全部开始挂机,
    // 全部停止挂机, 退出.
    QMenu* trayMenu() const { return m_trayMenu; }
    // The two lines over the empty area, shown while no position window is open.
    QLabel* firstStartHint() const { return m_hint; }
    // The tray menu's 退出: asks as the X does when positions are playing, then closes the window and
    // ends the event loop (a window hidden in the tray ends nothing by closing).
    void exitProgram();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activePositionChanged(QMdiSubWindow* window);
    // Sets the position's glance line from its model; returns whether it is linked (nullopt: closed).
    std::optional<bool> showGlance(int position);
    void buildTrayMenu();
    void updateHint();
    void placeHint();
    // Whether the program may end now: asks when positions are playing; true when none is.
    bool confirmExit();

    Context& m_context;
    const QString m_baseTitle;
    QMdiArea* m_mdi;
    COutputWnd* m_output;
    GameControl* m_positions;
    QSystemTrayIcon* m_tray = nullptr;  // null where there is no notification area
    QMenu* m_trayMenu = nullptr;
    QLabel* m_hint = nullptr;
    int m_hintWidth = 0;
    bool m_exiting = false;  // the question was answered: the close that follows ends the program
    std::optional<OpenPositions> m_atClose;
    bool m_shown = true;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<ShellActions> m_actions;
    std::unique_ptr<ShellSettingsActions> m_settingsActions;
};

}  // namespace norr::gui
