// Builds with the core's include directories: the probe itself is sound, so the widget probes fail for
// their include alone.
#include "shell/EngineRouter.h"
#include "state/ProgramModel.h"
