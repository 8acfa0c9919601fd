// A timed task of a robot's queue: one request of the injected movie, when it is due, how important it
// is and which reply the robot must wait for after sending it. One-shot task classes derive from
// BasicTask directly; the queue removes them once they have sent. Periodic ones derive from PeriodicTask.
//
// Every task class names its catalogue entry (TaskCatalogue.h) once, as kEntry, and has a constructor
// taking (TaskRobot* robot, std::string name) that passes kEntry on to this one, e.g.
//   static constexpr const TaskEntry& kEntry = catalogue::SigninExe;
//   SigninExeTask(TaskRobot* robot, std::string name) : BasicTask(robot, std::move(name), kEntry) {}
// Whoever creates a task (the settings build, a reply handler) labels it with taskLabel(T::kEntry).
//
// Threads: used only on the engine's dispatch thread, inside the engine lock (no lock of its own);
// execute hands the request to the robot's host (RobotHost; the engine's takes the host-callback lock
// m_CrtToEngineListener around the hand-over).
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

#include "task/TaskCatalogue.h"

namespace ZDEng {

class TaskRobot;

enum class TaskState : int {
    Waiting = 0,
    Selected = 1,
    Done = 3,  // any value other than Waiting and Selected counts as finished
};

class BasicTask {
public:
    // `name` is the label in GBK bytes. Sets robot, name, due = now, state = Waiting, then the codes,
    // quiet flag and priority of `entry`.
    BasicTask(TaskRobot* robot, std::string name, const TaskEntry& entry);
    virtual ~BasicTask() = default;
    BasicTask(const BasicTask&) = delete;
    BasicTask& operator=(const BasicTask&) = delete;

    // True when this task's priority is greater than the other's.
    virtual bool outranks(const BasicTask& other) const;
    // True when this task's due time is not earlier than the other's.
    virtual bool dueNoEarlierThan(const BasicTask& other) const;
    // Sends the request (`body`, or the default request body when null) as MovieRequest to the robot's
    // host, becomes Done, sets the robot's awaited code to replyCode (also 0), writes the
    // debug line with the name and the log line "正在执行: " + name. Returns true.
    virtual bool execute(const Json::Value* body = nullptr);
    virtual bool onFinished();
    // Selected: execute without a body. Done: onFinished. Waiting: idle(now).
    virtual void step(std::int32_t now);
    // due += 10000.
    virtual void postpone();
    // True makes the task ready whatever its due time.
    virtual bool readyNow();
    virtual void idle(std::int32_t now);

    // {"Value":"","cmd":sendCode,"id":1}
    Json::Value defaultRequestBody() const;
    bool isFinished() const { return state != TaskState::Waiting && state != TaskState::Selected; }

    std::int32_t sendCode;   // "cmd" of the request; the task's identity in the queue
    std::int32_t replyCode;  // awaited after sending; 0 = fire-and-forget
    TaskRobot* robot;        // the owner, not owned; may be null in tests
    bool quiet;              // neither waits on a running activity nor ends one
    std::string name;        // GBK label
    double priority;         // larger runs first
    std::int32_t due;        // timer value from which the task is ready
    TaskState state;
};

}  // namespace ZDEng
