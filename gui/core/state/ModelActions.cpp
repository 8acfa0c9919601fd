/*
 * Turns outside requests into calls on the state model and the engine, and answers each with a
 * result text. Apart from open(), the position actions first go through openPosition(), so a
 * closed position gets the same refusal as a number out of range. Page work is only requested by
 * signal, and the answer reports the request, not its completion.
 */
#include "state/ModelActions.h"

#include "engine/EngineHandle.h"
#include "state/AutoPlay.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

ActionResult done(const QString& text) { return {true, text}; }
ActionResult refused(const QString& text) { return {false, text}; }
ActionResult noPosition(int position) { return refused(QStringLiteral("no position %1").arg(position)); }

}  // namespace

PositionModel* ModelActions::openPosition(int position) const {
    if (!m_model || !ProgramModel::isPosition(position)) {
        return nullptr;
    }
    PositionModel& model = m_model->position(position);
    return model.isOpen() ? &model : nullptr;
}

ActionResult ModelActions::open(int position) {
    // Does not use openPosition(), since the position asked for may well be closed still.
    if (!m_model || !ProgramModel::isPosition(position)) {
        return noPosition(position);
    }
    m_model->requestOpen(position);
    return done(QStringLiteral("opened %1").arg(position));
}

ActionResult ModelActions::close(int position) {
    PositionModel* model = openPosition(position);
    if (!model) {
        return noPosition(position);
    }
    // As the close button's yes: the window goes, and the engine drops the position's link and robot.
    model->requestClose();
    // Comes after the close request; without an engine the window request alone is made.
    if (m_engine) {
        m_engine->delRobotById(position);
    }
    return done(QStringLiteral("closed %1").arg(position));
}

ActionResult ModelActions::reload(int position) {
    PositionModel* model = openPosition(position);
    if (!model) {
        return noPosition(position);
    }
    model->requestReload();
    return done(QStringLiteral("reloaded %1").arg(position));
}

ActionResult ModelActions::setAutoPlay(int position, bool on) {
    PositionModel* model = openPosition(position);
    if (!model) {
        return noPosition(position);
    }
    // A position its watchdog paused is resumed, linked or not (its page loads again when it is not).
    if (on && model->watchdog().state == QLatin1String("paused")) {
        // Must precede the ready() test, which would refuse a paused position that is not linked.
        // Returning here leaves the auto-play switch itself to whoever handles the resume.
        model->requestResume();
        return done(QStringLiteral("autoplay %1 on").arg(position));
    }
    if (!model->ready()) {
        return refused(QStringLiteral("not linked %1").arg(position));
    }
    // Asking for the state it already has sends no second command and no signal, yet is still
    // answered as done.
    if (model->autoPlay() != on) {
        switchAutoPlay(*model, m_engine, on, true);
    }
    return done(QStringLiteral("autoplay %1 %2").arg(position).arg(on ? QStringLiteral("on") : QStringLiteral("off")));
}

ActionResult ModelActions::notifyTest() {
    // Calling an empty std::function would throw, so a missing sender is answered here.
    if (!m_notifyTest) {
        return refused(QStringLiteral("notify-test no channels"));
    }
    return m_notifyTest();
}

}  // namespace norr::gui
