#include "task/WatingTaskQueue.h"

#include <climits>
#include <string>

#include "Gbk.h"
#include "robot/RobotHost.h"
#include "robot/TaskRobot.h"
#include "task/PacketCodes.h"
#include "task/TaskTimer.h"

namespace ZDEng {

namespace {

// A stable insertion sort: `before(a, b)` true puts a ahead of b; equal elements keep their order.
// Queues hold a few dozen tasks, and unlike std::stable_sort it stays well-defined whatever the
// tasks' overridden comparisons answer.
template <class T, class Before>
void stableSort(std::vector<T>& items, Before before) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        T item = std::move(items[i]);
        std::size_t j = i;
        for (; j > 0 && before(item, items[j - 1]); --j) items[j] = std::move(items[j - 1]);
        items[j] = std::move(item);
    }
}

bool isStopCode(int code) {
    return code == CODE_GUILD_PLACE_EXIT || code == CODE_TRAINING_ABORT || code == CODE_ASTROLOGY_ABORT;
}

}  // namespace

WatingTaskQueue::WatingTaskQueue(TaskRobot* owner) : robot(owner) {}

WatingTaskQueue::~WatingTaskQueue() = default;

bool WatingTaskQueue::add(std::unique_ptr<BasicTask> task) {
    if (!task || find(task->sendCode)) return false;
    switch (task->sendCode) {
    case CODE_GUILD_PLACE_EXIT: guildExitTask = task.get(); break;
    case CODE_TRAINING_ABORT: trainingStopTask = task.get(); break;
    case CODE_ASTROLOGY_ABORT: astrologyStopTask = task.get(); break;
    default: break;
    }
    const std::string line = "add task: " + task->name;
    debug(line.c_str());
    tasks.push_back(std::move(task));
    return true;
}

void WatingTaskQueue::remove(int code) {
    for (auto it = tasks.begin(); it != tasks.end(); ++it) {
        if ((*it)->sendCode != code) continue;
        const std::string line = "del task: " + (*it)->name;
        debug(line.c_str());
        tasks.erase(it);
        break;
    }
    forgetStopTask(code);
}

BasicTask* WatingTaskQueue::find(int code) {
    for (const auto& task : tasks)
        if (task->sendCode == code) return task.get();
    return nullptr;
}

void WatingTaskQueue::clear() {
    tasks.clear();
    guildExitTask = trainingStopTask = astrologyStopTask = nullptr;
}

void WatingTaskQueue::forgetStopTask(int code) {
    switch (code) {
    case CODE_GUILD_PLACE_EXIT: guildExitTask = nullptr; break;
    case CODE_TRAINING_ABORT: trainingStopTask = nullptr; break;
    case CODE_ASTROLOGY_ABORT: astrologyStopTask = nullptr; break;
    default: break;
    }
}

void WatingTaskQueue::sortByPriority(std::vector<BasicTask*>& list) {
    stableSort(list, [](BasicTask* a, BasicTask* b) { return a->outranks(*b); });
}

void WatingTaskQueue::tick() {
    const std::int32_t now = timerNow();
    // A negative difference means the last tick lies more than 2^31 ms back (or never happened while
    // the timer reads past 2^31): that is long ago, not in the future.
    std::int32_t sinceLast = timerDiff(now, lastTick);
    if (sinceLast < 0) sinceLast = INT32_MAX;
    if (sinceLast < kTickInterval) return;
    if (robot && robot->m_awaitCode > 0) {
        if (sinceLast <= kReplyWait) return;
        robot->m_awaitCode = 0;
    }
    lastTick = now;

    std::vector<BasicTask*> ready;
    for (auto it = tasks.begin(); it != tasks.end();) {
        BasicTask& task = **it;
        if (task.state == TaskState::Selected) {
            ++it;
        } else if (task.isFinished()) {
            if (isStopCode(task.sendCode)) forgetStopTask(task.sendCode);
            const std::string line = "del task: " + task.name;
            debug(line.c_str());
            it = tasks.erase(it);
        } else {
            if (timerDiff(task.due, now) < 0 || task.readyNow()) ready.push_back(&task);
            ++it;
        }
    }
    for (const auto& task : tasks) task->state = TaskState::Waiting;

    sortByPriority(ready);
    if (!ready.empty()) {
        BasicTask& top = *ready.front();
        top.state = TaskState::Selected;
        if (!top.quiet) preempt(top, now);
    }

    sortByDue();
    if (now % 5 == 1) writeStatus(now);

    // By index: a task that sends may queue follow-up tasks, which grows the sequence.
    for (std::size_t i = 0; i < tasks.size(); ++i) tasks[i]->step(now);
}

// While an activity is in progress (its stop task is registered), a task that is not quiet waits 10 s;
// if it is more important than the activity, the stop task runs now. Each stop task is applied once
// per tick.
void WatingTaskQueue::preempt(BasicTask& top, std::int32_t now) {
    for (BasicTask* stop : {guildExitTask, trainingStopTask, astrologyStopTask}) {
        if (!stop || stop->sendCode == top.sendCode) continue;
        top.state = TaskState::Waiting;
        top.postpone();
        if (top.outranks(*stop)) {
            stop->due = now;
            stop->state = TaskState::Selected;
        }
    }
}

void WatingTaskQueue::sortByDue() {
    stableSort(tasks, [](const std::unique_ptr<BasicTask>& a, const std::unique_ptr<BasicTask>& b) {
        return !a->dueNoEarlierThan(*b);
    });
}

void WatingTaskQueue::debug(const char* line) const {
    if (robot) robot->m_pHost->debug(robot->m_robotId, line);
}

void WatingTaskQueue::writeStatus(std::int32_t now) {
    std::string text = "\r\n";
    for (const auto& task : tasks) {
        if (task->state == TaskState::Selected) {
            text += norr::gbk("将会执行");
        } else {
            const std::int32_t left = timerDiff(task->due, now);
            text += std::to_string(left > 0 ? left / 1000 : 0);
            text += norr::gbk("秒后可以执行");
        }
        text += task->name;
        text += "\r\n";
    }
    debug(text.c_str());
}

}  // namespace ZDEng
