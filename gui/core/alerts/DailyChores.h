// The daily chores: the chores the robot does a fixed number of times per calendar day, so that a count
// of today's successes tells that the day's work is done.
//   签到      once a day    ("基本背包" / "自动签到并领取活跃奖励")
//   世界boss  once a day    ("军事设置" / "自动参加世界BOSS战斗"; the fight at 21:30)
//   战场拉矿  twice a day   ("军事设置" / "参加战场战斗时自动运矿"; the robot's two hauls)
// The other chores repeat all day on a period (levy, activity reward, prayer, farm, maze, quests, the
// mine...) or stop at a count that only the game knows (prayers, arena challenges, the daily mine), so
// no line ever says they are done for the day.
//
// Threads: any thread; pure functions.
#pragma once

#include <QString>
#include <json/value.h>
#include <vector>

#include "state/ChoreTally.h"

namespace norr::gui {

struct DailyChore {
    QString family;  // as ChoreOutcomes names it
    int timesPerDay = 1;
};

// The daily chores switched on in a position's settings document (GBK keys, as in the file "data").
std::vector<DailyChore> switchedOnDailies(const Json::Value& settings);
// True when `dailies` is not empty and `chores` holds each one's count for the day, or a reply that it
// was done already.
bool allDailiesDone(const std::vector<DailyChore>& dailies, const DayChores& chores);

}  // namespace norr::gui
