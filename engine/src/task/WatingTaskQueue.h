// A robot's queue of timed tasks and its scheduler step. The queue owns its tasks; at most one queued
// task per send code. The robot ticks it while auto-play is on; the settings build and the reply
// handlers add, remove and find tasks and change fields of found ones.
// Threads: dispatch thread only, inside the engine lock; no lock of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "task/BasicTask.h"

namespace ZDEng {

class TaskRobot;

class WatingTaskQueue {
public:
    explicit WatingTaskQueue(TaskRobot* robot);
    virtual ~WatingTaskQueue();
    WatingTaskQueue(const WatingTaskQueue&) = delete;
    WatingTaskQueue& operator=(const WatingTaskQueue&) = delete;

    // Takes the task. False (and the task is destroyed) for no task or when a queued task has the same
    // sendCode; the queued one stays unchanged. Otherwise registers a stop task (4435, 4450, 4514),
    // writes "add task: " + name, appends it and returns true.
    virtual bool add(std::unique_ptr<BasicTask> task);
    // Destroys the first queued task with that send code ("del task: " + name); clears the matching
    // stop-task field for 4435, 4450 and 4514 in any case.
    virtual void remove(int code);
    // The first queued task with that send code, or null. Valid until the task is removed.
    virtual BasicTask* find(int code);
    // Destroys every task and forgets the stop tasks.
    virtual void clear();
    // The scheduler step: at most once a second, waits up to 2400000 ms for an awaited reply, removes
    // finished tasks, selects the most important ready task (stop tasks may pre-empt it), orders the
    // queue by due time, writes the status line when now % 5 == 1, then steps every task.
    virtual void tick();
    // Stable: a task comes before every task it outranks; equal priorities keep their order.
    virtual void sortByPriority(std::vector<BasicTask*>& list);

    // find(code) as the class the caller knows it to be; null when absent or of another class.
    template <class T>
    T* findAs(int code) {
        return dynamic_cast<T*>(find(code));
    }
    std::size_t size() const { return tasks.size(); }

    std::vector<std::unique_ptr<BasicTask>> tasks;
    std::int32_t lastTick = 0;
    TaskRobot* robot;                          // the owner, not owned
    BasicTask* guildExitTask = nullptr;        // queued 4435, not owned separately
    BasicTask* trainingStopTask = nullptr;     // queued 4450
    BasicTask* astrologyStopTask = nullptr;    // queued 4514

    // The time a robot may wait for an awaited reply before the queue runs on without it.
    static constexpr std::int32_t kReplyWait = 2400000;
    static constexpr std::int32_t kTickInterval = 1000;

private:
    void forgetStopTask(int code);
    void removeFinished();
    void preempt(BasicTask& top, std::int32_t now);
    void sortByDue();
    void writeStatus(std::int32_t now);
    // The queue's own debug lines go to its robot's host; a queue without a robot writes none.
    void debug(const char* line) const;
};

}  // namespace ZDEng
