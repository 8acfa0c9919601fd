// A switch in norrwisp.ini as people write one: true/1/yes/on or false/0/no/off, in any case.
//
// Threads: any thread; QSettings is not shared between threads.
#pragma once

#include <QSettings>
#include <QString>

namespace norr::gui {

// The switch under `key` in the current group of `file`; `fallback` when it is missing or anything else.
bool iniSwitch(const QSettings& file, const QString& key, bool fallback);

}  // namespace norr::gui
