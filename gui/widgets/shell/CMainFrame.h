// The main window: the positions pane on the left, the output pane on the right, the position windows
// (maximised MDI children) in between, the tray icon, and a toolbar whose "统计" opens the statistics
// window. Title "Norrwisp 版本" + the engine version, with the active position's title added.
// At each second's snapshots of the state model it refreshes the positions pane's glance lines; the
// panes follow the model (names, log lines). It opens the position windows, also when the program's
// actions ask the model for one (ProgramModel::openRequested), and lends its tray to the application's
// alert rules for their notifications (where there is a tray) while it exists.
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
#include <memory>
#include <optional>

#include "shell/ViewSettings.h"
#include "state/ProgramActions.h"

class QLabel;
class QMenu;

namespace norr::gui {

class Alerts;
class CChildFrame;
class COutputWnd;
class GameControl;
class ProgramModel;
class ShellSettingsActions;
class SettingsActions;
struct PositionWindowContext;
struct SharedPositions;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kNotifyTestCaption = QStringLiteral("发送测试通知");

    // What the frame takes from the program, none owned; it outlives the frame. model, shared, windows
    // and actions must be set.
    struct Context {
        ProgramModel* model = nullptr;
        SharedPositions* shared = nullptr;
        // Handed to every position window.
        PositionWindowContext* windows = nullptr;
        // The program's actions (the tray menu's, the notify-test button's); the application's.
        ProgramActions* actions = nullptr;
        // The application's alert rules, whose notifications go to the frame's tray; may be null.
        Alerts* alerts = nullptr;
        QString instance;     // --instance NAME, shown in the title; empty for the unnamed program
        QString historyPath;  // the history database that the statistics window reads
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
    // The program's actions (the line commands' and the web server's), as the context gave them.
    ProgramActions& actions() const;
    // The actions on the positions' settings (the line command copy-settings, the settings API).
    SettingsActions& settingsActions() const;
    GameControl* positionsPane() const { return m_positions; }
    QMdiArea* mdiArea() const { return m_mdi; }
    bool isShown() const { return m_shown; }
    // The tray icon's click: hide when shown, otherwise show and bring to the front.
    void toggleShown();
    // One look at every position as the model has it (run after each second's snapshots; tests may call
    // it directly): the glance lines.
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
    // Sets the position's glance line from its model.
    void showGlance(int position);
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
    std::unique_ptr<ShellSettingsActions> m_settingsActions;
};

}  // namespace norr::gui
