// The daily, backpack and mine/quest scenarios: a robot after its handshake (position 3) with auto-play
// on, whose queue the test ticks alone (the settings build belongs to the robot's tick, so the queue
// holds what the test queued). Lines are read back as UTF-8 without the queue's bookkeeping.
// Single-threaded: everything runs on the test's thread.
#pragma once

#include <string>
#include <vector>

#include "RobotFixture.h"

namespace ZDEng::test {

class ChoreFixture : public RobotFixture {
protected:
    ChoreFixture();

    // A well-formed envelope reply with that result (and any extra members, e.g. R"("data":{...})").
    void receiveEnvelope(int code, int result, const std::string& extra = "");
    // The player's gold as a player-information reply brings it.
    void receiveGold(int gold);
    // SetConfs with `confs` (a JSON object text, UTF-8 keys). The rebuild it asks for belongs to the
    // robot's tick; this fixture ticks the queue alone, so the queue holds what the test queued.
    void configure(const std::string& confsUtf8);

    // Forgets what the host has received so far.
    void clearHost() { host.clear(); }
    // Debug and log lines since the last clearHost, as "D:text" / "L:text" in UTF-8, leaving out the
    // queue's own bookkeeping lines ("add task: ", "del task: ", the task name and "正在执行: " lines
    // that every send writes).
    std::vector<std::string> lines() const;
    // Every debug and log line, bookkeeping included.
    std::vector<std::string> allLines() const;
};

}  // namespace ZDEng::test
