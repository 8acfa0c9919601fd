/*
 * Turns the engine's JSON text into a RobotSnapshot and can shift a snapshot forward in time
 * without asking the engine again. Parsing rejects only a text that is not a JSON object; within
 * one, small readers replace a missing or mistyped member by a default, and unusable tasks are
 * dropped. The remaining tasks are sorted by due time, an order that ageing keeps because it moves
 * them all by the same amount.
 */
#include "engine/RobotSnapshot.h"

#include <json/value.h>

#include <algorithm>

#include "JsonWriter.h"

namespace norr::gui {
namespace {

// A missing member comes back from the const lookup as a null value, so it takes the same path as
// one of the wrong type. A number that does not fit an int also gives the fallback.
int intMember(const Json::Value& object, const char* name, int absent = 0) {
    const Json::Value& value = object[name];
    return value.isInt() ? value.asInt() : absent;
}

bool boolMember(const Json::Value& object, const char* name) {
    const Json::Value& value = object[name];
    return value.isBool() && value.asBool();
}

SnapshotTask::State taskState(const Json::Value& task) {
    const Json::Value& value = task["state"];
    const std::string text = value.isString() ? value.asString() : std::string();
    if (text == "selected") return SnapshotTask::State::Selected;
    if (text == "done") return SnapshotTask::State::Done;
    return SnapshotTask::State::Waiting;
}

// The sort is stable, so tasks due at the same moment stay in the order they were queued.
std::vector<SnapshotTask> tasksMember(const Json::Value& object) {
    std::vector<SnapshotTask> tasks;
    const Json::Value& list = object["tasks"];
    if (!list.isArray()) {
        return tasks;
    }
    for (const Json::Value& entry : list) {
        // The object check must come first, since looking up a name in a number or a string is an
        // error in JsonCpp. Label and due time are required; the other members have defaults.
        if (!entry.isObject() || !entry["label"].isString() || !entry["dueInMs"].isInt()) {
            continue;
        }
        SnapshotTask task;
        task.label = QString::fromStdString(entry["label"].asString());
        task.code = intMember(entry, "code");
        task.reply = intMember(entry, "reply");
        task.priority = entry["priority"].isNumeric() ? entry["priority"].asDouble() : 0.0;
        task.quiet = boolMember(entry, "quiet");
        task.state = taskState(entry);
        task.dueInMs = entry["dueInMs"].asInt();
        tasks.push_back(std::move(task));
    }
    // The engine sends them in due order; a reader never relies on it.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const SnapshotTask& a, const SnapshotTask& b) { return a.dueInMs < b.dueInMs; });
    return tasks;
}

}  // namespace

std::optional<RobotSnapshot> parseRobotSnapshot(const std::string& json) {
    Json::Value object;
    if (json.empty() || !norr::parseJson(json, object) || !object.isObject()) {
        return std::nullopt;
    }
    RobotSnapshot snapshot;
    snapshot.robotId = intMember(object, "robotId");
    snapshot.ready = boolMember(object, "ready");
    snapshot.running = boolMember(object, "running");
    snapshot.awaitCode = intMember(object, "awaitCode");
    snapshot.awaitMs = intMember(object, "awaitMs");
    // The fallback is -1 and not 0, because 0 would mean a request or reply just now, while -1
    // means never.
    snapshot.sinceRequestMs = intMember(object, "sinceRequestMs", -1);
    snapshot.sinceReplyMs = intMember(object, "sinceReplyMs", -1);
    snapshot.tasks = tasksMember(object);
    return snapshot;
}

// Works on its own copy, so the caller's snapshot stays as taken. Aged by 1000, a task due in 400
// ms reads -600, which is overdue.
RobotSnapshot agedSnapshot(RobotSnapshot snapshot, int ms) {
    if (snapshot.awaitCode != 0) {
        snapshot.awaitMs += ms;
    }
    // A negative value means never and must stay so: -1 aged by 1000 would otherwise read as an
    // event 999 ms ago.
    for (int* since : {&snapshot.sinceRequestMs, &snapshot.sinceReplyMs}) {
        if (*since >= 0) {
            *since += ms;
        }
    }
    for (SnapshotTask& task : snapshot.tasks) {
        task.dueInMs -= ms;
    }
    return snapshot;
}

}  // namespace norr::gui
