/*
 * Records the switch in the model first, then sends the engine the run command built from the
 * position's number.
 */
#include "state/AutoPlay.h"

#include "engine/EngineHandle.h"
#include "shell/EngineCommands.h"
#include "state/PositionModel.h"

namespace norr::gui {

void switchAutoPlay(PositionModel& position, EngineHandle* engine, bool on, bool byCommand) {
    position.setAutoPlay(on, byCommand);
    if (engine) {
        engine->onCommand(runCommand(position.position(), on));
    }
}

}  // namespace norr::gui
