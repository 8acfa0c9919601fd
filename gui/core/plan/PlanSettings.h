// The play plan's settings, group [plan] of norrwisp.ini in the working directory:
//
//   [plan]
//   position1=mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00   ; play windows (PlayPlan)
//   pace_max_s=0         ; every movie request waits a random 0..N seconds before the page call
//   start_jitter_min=0   ; a window's start is put off by a random 0..N minutes
//   pace_seed=           ; the random generator's seed; empty: a new one each run (logged at start)
//
// QSettings reads ";" as the start of a comment, so the rule keys are read from the file's own lines
// (a value may also be written in double quotes). A rule that cannot be read is named in `notices` and
// its position plays as it would without one. A missing or unreadable number takes its default.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "config/IniValues.h"
#include "plan/PlayPlan.h"

namespace norr::gui {

struct PlanSettings {
    static constexpr int kPositions = 5;
    std::array<std::optional<PlayPlan>, kPositions> plans;  // index 0 is position 1
    std::array<QString, kPositions> ruleTexts;              // as written; empty: none
    std::array<QString, kPositions> ruleProblems;           // why a written rule was not taken
    int paceMaxS = 0;
    int startJitterMin = 0;
    std::uint32_t seed = 0;
    bool seedGiven = false;
    // A number that was there but not taken, one line each ("Norrwisp: [plan] ..."): the program
    // settings window refuses to save one.
    QStringList notices;

    const std::optional<PlayPlan>& plan(int position) const { return plans[static_cast<size_t>(position - 1)]; }
    // "计划: 位置N 的规则无法读取: TEXT (WHY)" of position N, empty when its rule was read or absent.
    QString problemText(int position) const;
};

// What the schedule shows of a position's pacing: "请求随机等待 0-3秒", then " · 2个请求等待中，下一个 0:01"
// while requests wait; empty without pacing.
QString pacingText(int paceMaxS, int waiting, int nextInMs);

// Group [plan] of a reading of the file, the rules from the file's own lines. Without pace_seed the seed
// comes from the system's random source.
PlanSettings loadPlanSettings(const IniValues& values);

}  // namespace norr::gui
