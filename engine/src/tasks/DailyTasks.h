// The daily chores of the section "基本背包": sign-in, activity reward, levy, guild prayer, contribution
// and astrology. Each chore is a query task whose reply decides whether an action task is queued, or a
// single action task; their reply handlers are declared in robot/ReplyHandlers.h and defined with them.
//
// Threads: every class and handler here runs on the engine's dispatch thread, inside the engine lock
// (the queue and its tasks have no lock of their own); sending takes m_CrtToEngineListener.
#pragma once

#include <cstdint>
#include <string>

#include "task/BasicTask.h"
#include "task/PeriodicTask.h"

namespace ZDEng {

// Asks whether today is signed in: every 30 s until a yes/no answer arrives, then once a calendar day.
class SigninReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::SigninReq;
    SigninReqTask(TaskRobot* robot, std::string name);
    // True when today's day of the month differs from lastCheckedDay.
    bool canRun() override;

    std::int32_t lastCheckedDay = -1;  // day of the month of the last yes/no answer
};

class SigninExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::SigninExe;
    SigninExeTask(TaskRobot* robot, std::string name);
};

// Asks every 35 minutes whether the activity reward can be taken.
class TakeAwardReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TakeAwardReq;
    TakeAwardReqTask(TaskRobot* robot, std::string name);
};

class TakeAwardExeTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::TakeAwardExe;
    TakeAwardExeTask(TaskRobot* robot, std::string name);
};

// Collects the internal-affairs levy every 50 minutes and waits for its reply.
class LevyExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::LevyExe;
    LevyExeTask(TaskRobot* robot, std::string name);
};

// Asks how many guild prayers are left today; the reply sets PrayExeTask's count.
class PrayTimeReqTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::PrayTimeReq;
    PrayTimeReqTask(TaskRobot* robot, std::string name);
};

// Prays at the guild altar while prayers are left today; the count starts at 60 on a new day unless a
// prayer-count reply of that day has set it.
class PrayExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::PrayExe;
    PrayExeTask(TaskRobot* robot, std::string name);
    bool canRun() override;
    // {"cmd":4530,"num":prayersLeft}
    void sendRequest() override;

    std::int32_t prayersLeft = 0;  // prayers still to do on prayerDay
    std::int32_t prayerDay = -1;   // day of the month prayersLeft belongs to
};

// Contributes the player's gold, in whole thousands, once it reaches "捐献黄金最小值" (and 1000).
class ContributeExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::ContributeExe;
    ContributeExeTask(TaskRobot* robot, std::string name);
    bool canRun() override;
    // {"cmd":4529,"gold":gold rounded down to a multiple of 1000}
    void sendRequest() override;
};

// Starts astrology once the player's gold reaches "占星黄金最小值" (and 1000).
class AstrologyExeTask : public PeriodicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::AstrologyExe;
    AstrologyExeTask(TaskRobot* robot, std::string name);
    bool canRun() override;
    // {"cmd":4513,"limitGold":"占星黄金最小值","quality":"出售星星等级"}
    void sendRequest() override;
};

// Ends astrology. Queued by a successful 4513 reply, due 693628928 ms after its creation, so it runs
// only when a more important task pre-empts the activity.
class AstrologyAbortTask : public BasicTask {
public:
    static constexpr const TaskEntry& kEntry = catalogue::AstrologyAbort;
    AstrologyAbortTask(TaskRobot* robot, std::string name);
};

}  // namespace ZDEng
