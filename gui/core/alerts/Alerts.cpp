#include "alerts/Alerts.h"

#include <utility>

#include "alerts/DailyChores.h"
#include "history/LogText.h"
#include "shell/BrowserHost.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

const QString kLogPrefix = QStringLiteral("提醒: ");
// How the browser host marks a page's message, and how the movie ends a login refusal.
const QString kPageMessagePrefix = QStringLiteral("窗口信息: ");
const QString kLoginErrorSuffix = QStringLiteral("，3秒后返回登录页面");

// The most characters of a notification's title or text, before escaping.
constexpr qsizetype kNotificationMaxChars = 200;

// A title or text for the tray: one line, cut, and escaped, since some desktops' notification servers
// draw the text as markup (a name or a page message could otherwise load an image, or hide the rest);
// where the server draws plain text, a "<" in a name shows as "&lt;", which is the smaller harm.
QString notificationText(const QString& text) { return oneLine(text, kNotificationMaxChars, kCutMark).toHtmlEscaped(); }

}  // namespace

Alerts::Alerts(const AlertSettings& settings, ChoreTally& tally, Sinks sinks, QObject* parent)
    : QObject(parent), m_settings(settings), m_tally(tally), m_sinks(std::move(sinks)) {}

Alerts::PositionAlerts* Alerts::slot(int position) {
    return position >= 1 && position <= kPositions ? &m_positions[static_cast<size_t>(position - 1)] : nullptr;
}

void Alerts::pageMessage(int position, const QString& message) {
    PositionAlerts* state = slot(position);
    const QString text = message.startsWith(kPageMessagePrefix) ? message.mid(kPageMessagePrefix.size()) : message;
    if (!state || !text.endsWith(kLoginErrorSuffix) || state->loginAlerted) {
        return;
    }
    state->loginAlerted = true;
    if (m_settings.loginFailed) {
        raise(position, QStringLiteral("login_failed"),
              QStringLiteral("登录失败（%1）").arg(text.chopped(kLoginErrorSuffix.size())));
    }
}

void Alerts::watchdogRestarted(int position, const QString& reason) {
    if (PositionAlerts* state = slot(position)) {
        // The reload drops the link: no second alert when it goes.
        state->linked = false;
        stopped(position, *state, reason);
    }
}

void Alerts::userReloaded(int position) {
    if (PositionAlerts* state = slot(position)) {
        // Not linked from now until the new page links: its going is not seen as a loss.
        state->linked = false;
        state->lostLooks = 0;
    }
}

void Alerts::observeLink(int position, std::optional<bool> linked) {
    PositionAlerts* state = slot(position);
    if (!state) {
        return;
    }
    if (!linked) {  // closed: a reopened position starts afresh (the day's daily alert stays given)
        *state = PositionAlerts{};
        return;
    }
    if (*linked) {
        state->linked = true;
        state->lostLooks = 0;
        state->loginAlerted = false;
        state->stopAlerted = false;
        return;
    }
    if (state->linked && ++state->lostLooks >= kLostLooks) {
        state->linked = false;
        stopped(position, *state, QStringLiteral("连接已断开"));
    }
}

void Alerts::stopped(int position, PositionAlerts& state, const QString& reason) {
    if (state.stopAlerted) {
        return;
    }
    state.stopAlerted = true;
    if (m_settings.stoppedPlaying) {
        raise(position, QStringLiteral("stopped_playing"), QStringLiteral("已停止挂机（%1）").arg(reason));
    }
}

void Alerts::checkDailies() {
    for (int position = 1; position <= kPositions; ++position) {
        const auto chores = m_tally.takeChanged(position);
        if (!chores || !m_settings.dailiesDone || m_tally.alerted(position) || !m_sinks.positionSettings) {
            continue;
        }
        const std::vector<DailyChore> dailies = switchedOnDailies(m_sinks.positionSettings(position));
        if (!allDailiesDone(dailies, *chores)) {
            continue;
        }
        m_tally.markAlerted(position);
        if (m_sinks.dailiesAlerted) {
            m_sinks.dailiesAlerted(position);
        }
        QStringList names;
        for (const DailyChore& chore : dailies) {
            names << chore.family;
        }
        raise(position, QStringLiteral("dailies_done"),
              QStringLiteral("今日日常已全部完成（%1）").arg(names.join(QStringLiteral("、"))));
    }
}

void Alerts::watchPageMessages(int position, BrowserHost& source) {
    // Ends with either: the alerts are the connection's context.
    connect(&source, &BrowserHost::pageMessage, this,
            [this, position](const QString& message) { pageMessage(position, message); });
}

void Alerts::raise(int position, const QString& kind, const QString& text) {
    if (m_sinks.log) {
        m_sinks.log(position, kLogPrefix + text);
    }
    const QString name = m_sinks.characterName ? m_sinks.characterName(position) : QString();
    const QString place = QStringLiteral("Norrwisp 位置%1").arg(position);
    const QString title = name.isEmpty() ? place : place + QLatin1Char(' ') + name;
    if (m_sinks.notify) {
        m_sinks.notify(notificationText(title), notificationText(text));
    }
    if (m_sinks.model) {
        m_sinks.model->raiseAlert(position, kind, title, text);
    }
}

}  // namespace norr::gui
