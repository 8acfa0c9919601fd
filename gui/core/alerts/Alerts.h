// Tells the user when a position needs them: a tray notification (where there is a tray) and a line in
// the position's log ("提醒: ..."), for
//   - a refused login: the movie shows the login service's refusal and goes back to the login page
//     (the page message that ends in "，3秒后返回登录页面");
//   - a position that stopped playing: its link was lost (linked before, not linked at two looks a
//     second apart), or its watchdog reloaded its page;
//   - the day's daily chores all done (DailyChores), once per position and calendar day, across
//     restarts too (the tally restored from the history knows the day's alert).
// A reload the user asked for is not an alert. The first two come once per trouble: they are armed again when the position links again (or is
// closed), so a login that fails every few seconds, or a watchdog that reloads again and again, makes
// one alert. Each kind can be switched off (AlertSettings). Every alert given is raised in the state
// model too (kinds login_failed, stopped_playing, dailies_done, with the notification's title and text),
// for the dashboard and the push channels.
//
// Threads: GUI thread only. The chore counts come from the state model's ChoreTally.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <json/value.h>
#include <optional>

#include "PositionCount.h"
#include "alerts/AlertSettings.h"
#include "state/ChoreTally.h"

namespace norr::gui {

class BrowserHost;
class ProgramModel;

class Alerts : public QObject {
    Q_OBJECT
public:
    static constexpr int kPositions = norr::kPositionCount;
    static constexpr int kLostLooks = 2;

    struct Sinks {
        // A line for the position's log (and the headless echo).
        std::function<void(int position, const QString& text)> log;
        // A tray notification; empty where there is none (headless). Title and text come as plain,
        // HTML-escaped text of one line, at most 200 characters each before escaping.
        std::function<void(const QString& title, const QString& text)> notify;
        // The position's settings document (GBK keys), read when its daily chores may be done.
        std::function<Json::Value(int position)> positionSettings;
        // The position's character name, for the notification's title; may be empty.
        std::function<QString(int position)> characterName;
        // Not owned; where every alert is raised as well; may be null.
        ProgramModel* model = nullptr;
        // The day's dailies alert was given for the position, for the history to keep; may be empty.
        std::function<void(int position)> dailiesAlerted;
    };

    Alerts(const AlertSettings& settings, ChoreTally& tally, Sinks sinks, QObject* parent = nullptr);

    // A message the position's page sent ("窗口信息: " + text, as the browser host emits it).
    void pageMessage(int position, const QString& message);
    // The position's watchdog reloaded its page, for `reason`.
    void watchdogRestarted(int position, const QString& reason);
    // The user asked for the page to load again (the window's reload, line command, API): the link it
    // drops is no alert.
    void userReloaded(int position);
    // Once a second per position: whether it is linked; nullopt when its window is closed.
    void observeLink(int position, std::optional<bool> linked);
    // Once a second: positions whose counts changed are checked for their daily chores.
    void checkDailies();
    // Where the tray notifications go from now on (the main frame's tray, while it exists); empty: none.
    void setNotify(std::function<void(const QString& title, const QString& text)> notify) {
        m_sinks.notify = std::move(notify);
    }
    // Relays the page messages of `source` (the position's browser) to pageMessage for `position`, for
    // as long as both exist.
    void watchPageMessages(int position, BrowserHost& source);

private:
    struct PositionAlerts {
        bool loginAlerted = false;
        bool stopAlerted = false;
        bool linked = false;  // seen linked at the last look, or losing it
        int lostLooks = 0;
    };

    // `kind` as the model names it (AlertEntry::kind).
    void raise(int position, const QString& kind, const QString& text);
    PositionAlerts* slot(int position);
    void stopped(int position, PositionAlerts& state, const QString& reason);

    const AlertSettings m_settings;
    ChoreTally& m_tally;
    Sinks m_sinks;
    std::array<PositionAlerts, kPositions> m_positions;
};

}  // namespace norr::gui
