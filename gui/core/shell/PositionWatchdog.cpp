/*
 * Runs a state machine over one position's robot snapshots and page messages, and turns a missing
 * link, an overdue reply or a fatal text into a reload. While the watchdog is enabled, look() runs
 * check(), which measures the time in the present state against its limit. Failures end in
 * trouble(), which reloads at once, enters Backoff or gives up. enter() restarts the state's
 * clock, while m_series carries the run of reloads across states. check() enters Linked only when
 * a ready snapshot follows linkReported().
 */
#include "shell/PositionWatchdog.h"

#include <algorithm>
#include <utility>

#include "Clock.h"

namespace norr::gui {
namespace {

const QString kLogPrefix = QStringLiteral("看门狗: ");
// How the browser host marks a page's message.
const QString kPageMessagePrefix = QStringLiteral("窗口信息: ");
// The movie's texts after which it stops for good (it shows them and does nothing more).
const QString kFatalTexts[] = {
    QStringLiteral("找不到游戏资源"),
    QStringLiteral("找不到站点："),
    QStringLiteral("Load config file fail!"),
    QStringLiteral("Load selectList fail!"),
};
// The end of a login error: the movie goes back to the start page by itself and tries again.
const QString kLoginErrorSuffix = QStringLiteral("，3秒后返回登录页面");

constexpr std::int32_t kMsPerSecond = 1000;

// The signed difference stays right when the tick counter wraps, as long as the due time is less
// than half its range away.
bool reached(std::uint32_t due) { return static_cast<std::int32_t>(norr::tickCount() - due) >= 0; }

}  // namespace

PositionWatchdog::PositionWatchdog(int position, const WatchdogSettings& settings, Hooks hooks, QObject* parent)
    : QObject(parent), m_position(position), m_settings(settings), m_hooks(std::move(hooks)),
      m_since(norr::tickCount()) {}

QString PositionWatchdog::stateName() const {
    if (!m_settings.enabled) {
        return QStringLiteral("off");
    }
    switch (m_state) {
    case State::Loading: return QStringLiteral("loading");
    case State::Linked: return QStringLiteral("linked");
    case State::Lost: return QStringLiteral("lost");
    case State::Backoff: return QStringLiteral("backoff");
    case State::Paused: return QStringLiteral("paused");
    }
    return {};
}

int PositionWatchdog::nextPauseS() const {
    if (m_series == 0) {
        return 0;
    }
    // With a first pause of 10 s and a maximum of 60 s, series 1, 2, 3 and 4 give 10, 20, 40 and
    // 60. The loop stops at the maximum and works in 64 bits, so a long series cannot overflow.
    qint64 pause = m_settings.backoffFirstS;
    for (int i = 1; i < m_series && pause < m_settings.backoffMaxS; ++i) {
        pause *= 2;
    }
    return static_cast<int>(std::min<qint64>(pause, m_settings.backoffMaxS));
}

WatchdogFacts PositionWatchdog::facts() const { return {stateName(), m_freshLink, m_restarts, nextPauseS()}; }

void PositionWatchdog::look(const std::optional<RobotSnapshot>& snapshot) {
    if (m_settings.enabled) {
        check(snapshot);
    }
    emit factsChanged();
}

void PositionWatchdog::pageReloaded() {
    // Only a paused position starts a new series here; otherwise the count stays, and the next
    // trouble still gets its longer pause.
    if (paused()) {
        m_series = 0;
    }
    m_freshLink = false;
    enter(State::Loading);
    emit factsChanged();
}

void PositionWatchdog::resume() {
    if (!paused()) {
        return;
    }
    m_series = 0;
    // trouble() cleared m_freshLink before the pause, so it is true here only if the engine has
    // reported a link since.
    enter(m_freshLink ? State::Linked : State::Lost);
    log(QStringLiteral("已恢复"));
    emit factsChanged();
}

void PositionWatchdog::linkReported() {
    m_freshLink = true;
    emit factsChanged();
}

void PositionWatchdog::pageMessage(const QString& message) {
    // Once linked the movie plays; while a reload is due, it comes anyway; a paused position waits.
    if (!m_settings.enabled || m_state == State::Linked || m_state == State::Backoff || paused()) {
        return;
    }
    const QString text = message.startsWith(kPageMessagePrefix) ? message.mid(kPageMessagePrefix.size()) : message;
    for (const QString& fatal : kFatalTexts) {
        if (text.contains(fatal)) {
            trouble(QStringLiteral("游戏页面显示“%1”").arg(text));
            emit factsChanged();
            return;
        }
    }
    // The count rises only for texts with this ending, and enter() zeroes it, so the errors must
    // fall within one state.
    if (text.endsWith(kLoginErrorSuffix) && ++m_loginErrors >= kLoginErrorRepeats) {
        const int errors = m_loginErrors;
        m_loginErrors = 0;
        trouble(QStringLiteral("登录连续%1次失败（%2）").arg(errors).arg(text.chopped(kLoginErrorSuffix.size())));
        emit factsChanged();
    }
}

void PositionWatchdog::check(const std::optional<RobotSnapshot>& snapshot) {
    const bool ready = snapshot && snapshot->ready;
    // Negative during Backoff, where m_since lies in the future; that case asks reached() instead.
    const std::int32_t inState = norr::elapsedSince(m_since);
    switch (m_state) {
    case State::Loading:
        if (m_freshLink && ready) {
            enterLinked();
        } else if (inState >= m_settings.linkTimeoutS * kMsPerSecond) {
            trouble(QStringLiteral("页面载入%1秒后仍未连上").arg(m_settings.linkTimeoutS));
        }
        break;
    case State::Linked:
        if (!ready) {
            // Without this, a snapshot that turns ready again would count as a link before the
            // engine has reported a new one.
            m_freshLink = false;
            enter(State::Lost);
            log(QStringLiteral("连接已断开，%1秒内未恢复将重新载入游戏页面").arg(m_settings.relinkTimeoutS));
        } else if (snapshot->awaitCode != 0 && snapshot->awaitMs >= m_settings.replyTimeoutS * kMsPerSecond) {
            trouble(QStringLiteral("等待回复%1已超过%2秒").arg(snapshot->awaitCode).arg(m_settings.replyTimeoutS));
        } else if (m_series != 0 && inState >= kSteadyLinkMs) {
            m_series = 0;  // playing again
        }
        break;
    case State::Lost:
        if (m_freshLink && ready) {
            enterLinked();
        } else if (inState >= m_settings.relinkTimeoutS * kMsPerSecond) {
            trouble(QStringLiteral("连接断开%1秒后仍未恢复").arg(m_settings.relinkTimeoutS));
        }
        break;
    case State::Backoff:
        // A link that comes back during the pause cancels the reload.
        if (m_freshLink && ready) {
            enterLinked();
        } else if (reached(m_since)) {
            reload();
        }
        break;
    case State::Paused:
        break;  // until a command resumes it
    }
}

void PositionWatchdog::enter(State state) {
    m_state = state;
    m_since = norr::tickCount();
    m_loginErrors = 0;
}

void PositionWatchdog::enterLinked() {
    // The first link after opening is not logged. A link after the watchdog's own reload also
    // arrives in Loading, and there the nonzero series tells them apart.
    const bool recovering = m_series != 0 || m_state != State::Loading;
    enter(State::Linked);
    if (recovering) {
        log(QStringLiteral("已重新连上"));
    }
}

void PositionWatchdog::trouble(const QString& reason) {
    // The link there is, if any, is the troubled one: only a new one ends what follows.
    m_freshLink = false;
    // With giveUpAfter 3, troubles at series 0, 1 and 2 each lead to a reload, and the one at
    // series 3 pauses.
    if (m_settings.giveUpAfter > 0 && m_series >= m_settings.giveUpAfter) {
        pause(reason);
        return;
    }
    const int pause = nextPauseS();
    if (pause == 0) {
        log(reason);
        m_pendingReason = reason;
        reload();
        return;
    }
    log(QStringLiteral("%1，%2秒后重新载入游戏页面").arg(reason).arg(pause));
    m_pendingReason = reason;
    enter(State::Backoff);
    // Must follow enter(), which sets m_since to the present tick; here it becomes the moment the
    // reload is due.
    m_since = norr::tickCount() + static_cast<std::uint32_t>(pause) * kMsPerSecond;
}

void PositionWatchdog::reload() {
    ++m_restarts;
    ++m_series;
    m_freshLink = false;
    // The new state is in place before the hook runs, so whatever the hook calls back into finds
    // Loading and a cleared link.
    enter(State::Loading);
    log(QStringLiteral("重新载入游戏页面（第%1次）").arg(m_restarts));
    if (m_hooks.reloadPage) {
        m_hooks.reloadPage();
    }
    emit restarted(m_position, std::exchange(m_pendingReason, QString()));
}

void PositionWatchdog::pause(const QString& reason) {
    // Copied before the hook runs, because a resume() or pageReloaded() called from it would zero
    // m_series before the signal reports the number.
    const int reloads = m_series;
    enter(State::Paused);
    log(QStringLiteral("%1，已连续重新载入%2次仍未恢复，停止挂机，不再重新载入").arg(reason).arg(reloads));
    if (m_hooks.pausePlay) {
        m_hooks.pausePlay();
    }
    emit pausedAfter(m_position, reloads);
}

void PositionWatchdog::log(const QString& text) const {
    if (m_hooks.log) {
        m_hooks.log(kLogPrefix + text);
    }
}

}  // namespace norr::gui
