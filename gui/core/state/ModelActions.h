// The program's actions (ProgramActions) over the state model and the engine: the line commands, the
// web server's control endpoints, the chat and the tray menu all call these, and none needs a window.
// What only a position's page owner can do (open a window, load the page again, close it, resume a
// position its watchdog paused) is asked of it through the model (ProgramModel::requestOpen,
// PositionModel::request*); the position window carries it out. Auto-play is switched here, in the
// model and in the engine (switchAutoPlay), and the window shows it.
//
// setAutoPlay answers "not linked N" until the robot's ready report reached the model, switches only
// when auto-play is not already as asked, and resumes a paused position instead (linked or not).
//
// Threads: GUI thread only.
#pragma once

#include <functional>

#include "state/ProgramActions.h"

namespace norr::gui {

class EngineHandle;
class ProgramModel;

class ModelActions : public ProgramActions {
public:
    using NotifyTest = std::function<ActionResult()>;

    // Not owned; null: none (every position then answers "no position N").
    void setModel(ProgramModel* model) { m_model = model; }
    void setEngine(EngineHandle* engine) { m_engine = engine; }
    // Empty: there are no push channels.
    void setNotifyTest(NotifyTest notifyTest) { m_notifyTest = std::move(notifyTest); }

    ActionResult open(int position) override;
    ActionResult close(int position) override;
    ActionResult reload(int position) override;
    ActionResult setAutoPlay(int position, bool on) override;
    ActionResult notifyTest() override;

private:
    // The open position's model, or null.
    class PositionModel* openPosition(int position) const;

    ProgramModel* m_model = nullptr;
    EngineHandle* m_engine = nullptr;
    NotifyTest m_notifyTest;
};

}  // namespace norr::gui
