// A switch in norrwisp.ini as people write one: true/1/yes/on or false/0/no/off, in any case.
//
// Threads: any thread; pure function.
#pragma once

#include <QString>

#include "config/IniValues.h"

namespace norr::gui {

// The switch under `key` in `group`; `fallback` when it is missing or anything else.
bool iniSwitch(const IniGroup& group, const QString& key, bool fallback);

}  // namespace norr::gui
