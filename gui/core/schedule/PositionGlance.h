// What the positions pane shows under a position's button at a glance: the character's level and gold
// (from the player record), whether the position is linked and playing, and the next chore with its
// countdown (from the engine's snapshot). The character's name is on the button itself.
//
// Threads: any thread; a pure function.
#pragma once

#include <QString>
#include <optional>

#include "engine/RobotSnapshot.h"

namespace norr::gui {

struct GlanceFacts {
    bool open = false;      // the position window is open
    bool linked = false;    // its robot reported ready since the page last loaded, and is still there
    bool running = false;   // the robot's auto-play
    bool hasPlayer = false; // a player record arrived
    int level = 0;
    int gold = 0;
    std::optional<SnapshotTask> next;  // ScheduleModel::nextChore
    bool settingsProblem = false;      // its settings could not be sent at its ready report
    QString plan;                      // its play plan's status; empty: no plan
};

// Two lines at most, and a third for a play plan: "等级 35  金币 120000" (once a record came), then
// "挂机中 · 内政征收 4:59" (the state: "未连接", "已连接" or "挂机中", and the next chore while playing;
// "已连接 · 未开始挂机" for a linked position whose auto-play is off); "未打开" for a closed position. A linked
// position whose settings could not be sent says "配置文件无法读取" in place of its state. An open
// position with a plan ends with its status: "休息中，09:00 开始".
QString glanceText(const GlanceFacts& facts);

}  // namespace norr::gui
