// How a robot reads its settings document, and the task-set build that turns the document's switches
// into queued tasks (and removes the tasks of switches that are off).
// Threads: dispatch thread, inside the engine lock (the document is replaced under the same lock).
#pragma once

#include <json/value.h>

namespace ZDEng {

class TaskRobot;

// document[section][key] as a signed 32-bit integer: null or absent gives 0, an integer itself, a real
// in range truncated toward zero, a boolean 0 or 1; anything the conversion cannot read (text, arrays,
// objects, numbers outside the range) gives 0. Never throws. Section and key are GBK bytes
// (norr::SettingsKeys).
int readSetting(const Json::Value& document, const char* section, const char* key);
// The same on the robot's current document m_confs.
int readSetting(const TaskRobot& robot, const char* section, const char* key);

// The task-set build, in its fixed order. Tasks already queued keep their timing.
void rebuildTaskQueue(TaskRobot& robot);

}  // namespace ZDEng
