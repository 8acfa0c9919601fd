#include "task/RobotSettings.h"

#include <initializer_list>
#include <memory>
#include <vector>

#include "SettingsDocument.h"
#include "SettingsKeys.h"
#include "robot/TaskRobot.h"
#include "task/PacketCodes.h"
#include "task/PlayerInfoTask.h"
#include "task/WatingTaskQueue.h"
#include "tasks/BackpackTasks.h"
#include "tasks/BattleTasks.h"
#include "tasks/DailyTasks.h"
#include "tasks/DungeonTasks.h"
#include "tasks/FarmTasks.h"
#include "tasks/MineQuestTasks.h"

namespace ZDEng {

namespace SK = norr::SettingsKeys;

int readSetting(const Json::Value& document, const char* section, const char* key) {
    return norr::settingValue(document, section, key);
}

int readSetting(const TaskRobot& robot, const char* section, const char* key) {
    return norr::settingValue(robot.m_confs, section, key);
}

namespace {

// One build over one robot: adds construct the task with its catalogue label and let the queue refuse it
// when a task of that send code is queued (the queued one keeps its timing).
class TaskSetBuild {
public:
    explicit TaskSetBuild(TaskRobot& robot) : m_robot(robot), m_queue(*robot.m_pTaskQueue) {}

    int value(const char* section, const char* key) const { return readSetting(m_robot, section, key); }
    bool on(const char* section, const char* key) const { return value(section, key) != 0; }

    // Constructs Task with its catalogue label; the queue refuses it when its send code is queued.
    template <class Task>
    void add() {
        m_queue.add(std::make_unique<Task>(&m_robot, taskLabel(Task::kEntry)));
    }
    void remove(std::initializer_list<int> codes) {
        for (int code : codes) m_queue.remove(code);
    }
    bool queued(std::initializer_list<int> codes) {
        for (int code : codes)
            if (m_queue.find(code)) return true;
        return false;
    }
    WatingTaskQueue& queue() { return m_queue; }

private:
    TaskRobot& m_robot;
    WatingTaskQueue& m_queue;
};

void buildBasic(TaskSetBuild& b) {
    const char* s = SK::kSectionBasic;
    if (b.on(s, SK::kAutoSignin)) b.add<SigninReqTask>();
    else b.remove({CODE_SIGNIN_REQ});
    if (b.on(s, SK::kAutoSignin)) b.add<TakeAwardReqTask>();
    else b.remove({CODE_TAKE_AWARD_REQ});
    if (b.on(s, SK::kAutoGuildPray)) {
        b.add<PrayTimeReqTask>();
        b.add<PrayExeTask>();
    } else {
        b.remove({CODE_PRAY_TIME_REQ, CODE_PRAY_EXE});
    }
    if (!b.on(s, SK::kAutoDonate)) {
        b.remove({CODE_CONTRIBUTE_EXE, CODE_ASTROLOGY_EXE, CODE_ASTROLOGY_ABORT});
    } else {
        const int choice = b.value(s, SK::kDonateOrAstrology);
        if (choice == 1) {
            b.remove({CODE_ASTROLOGY_EXE, CODE_ASTROLOGY_ABORT});
            b.add<ContributeExeTask>();
        } else if (choice == 0) {
            b.remove({CODE_CONTRIBUTE_EXE});
            b.add<AstrologyExeTask>();
        }
    }
    // Summed in 64 bits: hand-edited extremes must not overflow.
    const long long sell = static_cast<long long>(b.value(s, SK::kSellEquipment)) + b.value(s, SK::kSellRunes) +
                           b.value(s, SK::kSellPotions);
    if (sell != 0) {
        b.add<ClearPackageSettingExeTask>();
        b.add<ClearPackageExeTask>();
    } else {
        b.remove({CODE_CLEAR_PACKAGE_SETTING_EXE, CODE_CLEAR_PACKAGE_EXE});
    }
    if (b.on(s, SK::kAutoLevy)) b.add<LevyExeTask>();
    else b.remove({CODE_LEVY_EXE});
}

void buildMilitary(TaskSetBuild& b) {
    const char* s = SK::kSectionMilitary;
    if (b.on(s, SK::kWorldBoss)) b.add<FightBossTask>();
    else b.remove({CODE_FIGHT_BOSS});
    if (b.on(s, SK::kMultiArena)) b.add<MultiBattleReqTask>();
    else b.remove({CODE_MULTI_BATTLE_REQ});
    if (b.value(s, SK::kSingleChallenge) > 0) b.add<LaunchBattleReqTask>();
    else b.remove({CODE_LAUNCH_BATTLE_REQ});
    if (b.on(s, SK::kBattlefieldHauling)) b.add<MiningInFieldTask>();
    else b.remove({CODE_MINING_IN_FIELD});
    if (b.on(s, SK::kMaze)) b.add<MazeWipeOutReq>();
    else b.remove({CODE_MAZE_WIPE_OUT_REQ});
    if (b.on(s, SK::kGuildRealmIntruders)) b.add<GuildPlaceExeTask>();
    else b.remove({CODE_GUILD_PLACE_EXE});
}

void buildSingleDungeon(TaskSetBuild& b) {
    const char* s = SK::kSectionSingleDungeon;
    if (b.on(s, SK::kTempleTraining)) b.add<TrainingExeTask>();
    else b.remove({CODE_TRAINING_EXE});
    if (b.on(s, SK::kDungeonOnSurplusStamina)) {
        // A dungeon task holding the sweep code 4226 is the same chore: never queue a second one.
        if (!b.queued({CODE_SINGLE_BATTLE, CODE_SINGLE_BATTLE_SWEEP})) b.add<SingleBattleTask>();
    } else {
        b.remove({CODE_SINGLE_BATTLE, CODE_SINGLE_BATTLE_SWEEP});
    }
}

// The farm steps in run order: harvest and steal before charging and weeding.
std::vector<std::int32_t> farmSteps(const TaskSetBuild& b) {
    const char* s = SK::kSectionFarm;
    const std::pair<const char*, std::int32_t> order[] = {
        {SK::kFarmHarvest, CODE_FARM_HARVEST},
        {SK::kFarmStealFriends, CODE_FARM_STEAL_FRIENDS},
        {SK::kFarmChargeTree, CODE_FARM_CHARGE_TREE},
        {SK::kFarmChargeFriendTrees, CODE_FARM_CHARGE_FRIEND_TREES},
        {SK::kFarmWeedFriends, CODE_FARM_WEED_FRIENDS},
        {SK::kFarmWeedOwn, CODE_FARM_WEED_OWN},
        {SK::kFarmHarvestTree, CODE_FARM_HARVEST_TREE},
    };
    std::vector<std::int32_t> steps;
    for (const auto& [key, code] : order)
        if (b.value(s, key) > 0) steps.push_back(code);
    return steps;
}

void buildFarm(TaskSetBuild& b) {
    const std::vector<std::int32_t> steps = farmSteps(b);
    if (steps.empty()) {
        for (int code = CODE_FARM; code <= CODE_FARM_STEP_LAST; ++code) b.remove({code});
        return;
    }
    // The queued farm task may hold any step's code: it is the one farm chore, renewed in place.
    if (!FarmTask::findQueued(b.queue())) b.add<FarmTask>();
    if (FarmTask* farm = FarmTask::findQueued(b.queue())) farm->renewSteps(steps);
}

void buildTaskSystem(TaskSetBuild& b) {
    const char* s = SK::kSectionTaskSystem;
    if (b.on(s, SK::kHandInQuests)) b.add<TakeMissionAwardReqTask>();
    else b.remove({CODE_TAKE_MISSION_AWARD_REQ});
    if (b.on(s, SK::kDailyActivityTasks)) b.add<MiningReqTask>();
    else b.remove({CODE_MINING_REQ});
}

}  // namespace

void rebuildTaskQueue(TaskRobot& robot) {
    if (!robot.m_pTaskQueue) return;
    TaskSetBuild b(robot);
    b.add<PlayerInfoTask>();
    buildBasic(b);
    buildMilitary(b);
    buildSingleDungeon(b);
    buildFarm(b);
    buildTaskSystem(b);
    // One-shot: every build sends the battle-control setting once more.
    b.add<FightControlSettingTask>();
}

}  // namespace ZDEng
