#include "shell/EngineRouter.h"

#include <QMetaObject>
#include <utility>

#include "Gbk.h"
#include "history/HistoryWriter.h"
#include "history/LogText.h"
#include "settings/SettingsStore.h"
#include "shell/PositionLog.h"
#include "shell/ProblemLine.h"
#include "shell/SharedPositions.h"
#include "shell/Trace.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

QString fromGbkText(const char* gbk) { return QString::fromStdString(norr::fromGbk(gbk ? gbk : "")); }

// The engine's record with the character's name (UTF-8, from the game client) as the program keeps it,
// before the position, the model, the history or the positions pane hold it.
ZDEng::PlayerInfo keptPlayerAt(const char* data) {
    ZDEng::PlayerInfo player = *reinterpret_cast<const ZDEng::PlayerInfo*>(data);
    player.nickName = keptPlayerName(QString::fromStdString(player.nickName)).toStdString();
    return player;
}

// Runs `work` on the model's thread (the GUI thread) when its event loop gets there; returns at once.
// A model destroyed before then drops the call.
template <typename Work>
void queueTo(ProgramModel* model, Work work) {
    if (model) {
        QMetaObject::invokeMethod(model, std::move(work), Qt::QueuedConnection);
    }
}

}  // namespace

void EngineRouter::queuePlayer(int position, const ZDEng::PlayerInfo& player, bool ready) {
    queueTo(m_context.model, [model = m_context.model, position, player, ready] {
        // A record that comes after its position closed belongs to no opening.
        if (ProgramModel::isPosition(position) && model->position(position).isOpen()) {
            model->position(position).setPlayer(player, ready);
        }
    });
}

void EngineRouter::onCommand(int robotId, int type, const char* data) {
    std::shared_ptr<PositionState> position;
    if (robotId > 0) {
        position = m_context.shared->positions.find(robotId);
    } else {
        position = m_context.shared->positions.find(m_context.shared->activePosition.load());
        robotId = position ? position->position() : 0;
    }
    if (!position || robotId <= 0 || !data) {
        return;
    }
    switch (type) {
    case ZDEng::MovieRequest:
        position->queueMovieCall(fromGbkText(data));
        break;
    case ZDEng::RobotReady: {
        const ZDEng::PlayerInfo player = keptPlayerAt(data);
        queuePlayer(robotId, player, true);
        if (m_context.history) {
            m_context.history->recordFigures(robotId, player, true);
        }
        sendSettings(robotId, *position);
        break;
    }
    case ZDEng::PlayerUpdate: {
        const ZDEng::PlayerInfo player = keptPlayerAt(data);
        queuePlayer(robotId, player, false);
        if (m_context.history) {
            m_context.history->recordFigures(robotId, player, false);
        }
        break;
    }
    default:  // GameMessage and anything else: not shown
        break;
    }
}

void EngineRouter::onDebug(int robotId, const char* text) {
    // Only the trace shows a debug line; otherwise it matters only as a chore's outcome, which most
    // (the packet dumps) are too long to be: those are not converted at all.
    if (!lcEngine().isDebugEnabled() && !mayBeOutcome(text)) {
        return;
    }
    if (const auto position = m_context.shared->positions.find(robotId)) {
        const QString line = fromGbkText(text);
        trace(lcEngine(), *position, line);
        // Some chores tell their outcome on a debug line only.
        m_context.log->engineLine(*position, EngineLine::Debug, line);
    }
}

void EngineRouter::onLog(int robotId, const char* text) {
    const auto position = m_context.shared->positions.find(robotId);
    if (!position) {
        return;
    }
    // One line, capped, before anything keeps it: the text may carry whatever a page or the link sent.
    m_context.log->engineLine(*position, EngineLine::Log, oneLogLine(fromGbkText(text)));
}

void EngineRouter::sendSettings(int robotId, PositionState& position) {
    if (!m_context.settings) {
        return;
    }
    SettingsStore::SendFailure failure;
    const bool sent = m_context.settings->sendPositionSettings(robotId, &failure);
    const QString reason = sent ? QString() : QString::fromStdString(failure.reason);
    queueTo(m_context.model, [model = m_context.model, robotId, reason] {
        if (ProgramModel::isPosition(robotId) && model->position(robotId).isOpen()) {
            model->position(robotId).setSettingsOutcome(reason);
        }
    });
    if (!ProgramModel::isPosition(robotId)) {
        return;
    }
    {
        MutexLock hold(m_saidLock);
        std::string& said = m_saidSettingsState[static_cast<std::size_t>(robotId)];
        if (sent || said == failure.fileState) {
            if (sent) said.clear();
            return;
        }
        said = failure.fileState;
    }
    // Nothing went to the robot: it plays with no settings, which are the defaults (every chore off).
    const QString text = QStringLiteral("配置文件无法读取（%1），本位置按默认设置挂机").arg(reason);
    m_context.log->write(position, LogOrigin::Program, text);
    writeProblemToStandardError(robotId, text);
}

}  // namespace norr::gui
