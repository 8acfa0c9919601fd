/*
 * Copies a robot's state and its queue into plain values, then writes those values out as JSON
 * text by hand. takeRobotSnapshot reads the live robot and sorts its tasks; robotSnapshotText
 * works from the finished values, so the engine lock matters for the first step alone. The append
 * helpers all add to one string, and the commas come out right only in the order of calls used
 * here.
 */
#include "robot/RobotSnapshot.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Gbk.h"
#include "robot/BasicRobot.h"
#include "task/TaskTimer.h"
#include "task/WatingTaskQueue.h"

namespace ZDEng {

namespace {

TaskSnapshot::State snapshotState(TaskState state) {
    switch (state) {
    case TaskState::Waiting: return TaskSnapshot::Waiting;
    case TaskState::Selected: return TaskSnapshot::Selected;
    default: return TaskSnapshot::Done;
    }
}

const char* stateName(TaskSnapshot::State state) {
    switch (state) {
    case TaskSnapshot::Waiting: return "waiting";
    case TaskSnapshot::Selected: return "selected";
    default: return "done";
    }
}

// A JSON string of UTF-8 text: the quote, the backslash and control characters escaped.
void appendString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up could compare below
        // 0x20 and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The shortest text that reads back as the same number (9.4, not 9.4000000000000004).
void appendNumber(std::string& out, double value) {
    // The shortest form of a double takes at most 24 characters. to_chars writes no terminator, so
    // the text ends at result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendMember(std::string& out, const char* name, std::int64_t value) {
    // The leading comma requires a member already written in the same object, which is why callers
    // write the first one by hand.
    out += ",\"";
    out += name;
    out += "\":";
    appendNumber(out, value);
}

void appendMember(std::string& out, const char* name, bool value) {
    out += ",\"";
    out += name;
    out += value ? "\":true" : "\":false";
}

int ageOrNever(const std::optional<std::int32_t>& at, std::int32_t now) {
    return at ? static_cast<int>(timerDiff(now, *at)) : -1;
}

void appendTask(std::string& out, const TaskSnapshot& task) {
    out += "{\"label\":";
    appendString(out, task.label);
    // The int64_t braces choose the number overload; a bare int would be ambiguous between that
    // one and the bool one.
    appendMember(out, "code", std::int64_t{task.code});
    appendMember(out, "reply", std::int64_t{task.reply});
    out += ",\"priority\":";
    appendNumber(out, task.priority);
    appendMember(out, "quiet", task.quiet);
    out += ",\"state\":\"";
    out += stateName(task.state);
    out += '"';
    appendMember(out, "dueInMs", std::int64_t{task.dueInMs});
    out += '}';
}

}  // namespace

void takeRobotSnapshot(const BasicRobot& robot, std::int32_t now, RobotSnapshot& out) {
    std::vector<std::pair<std::int32_t, const BasicTask*>> tasks;
    if (robot.m_pTaskQueue) {
        tasks.reserve(robot.m_pTaskQueue->tasks.size());
        // The time left is computed once and kept as the sort key, so the order agrees with the
        // dueInMs stored below. A task due at 5000 when now is 5200 gets -200 and sorts ahead of
        // one due later.
        for (const auto& task : robot.m_pTaskQueue->tasks) tasks.emplace_back(timerDiff(task->due, now), task.get());
    }
    // The comparison looks at the time alone, so task addresses never decide a tie.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const bool awaiting = robot.m_awaitCode > 0;
    out.robotId = robot.m_robotId;
    out.ready = robot.isReady();
    out.running = robot.m_running == 1;
    out.awaitCode = awaiting ? robot.m_awaitCode : 0;
    // m_awaitSince is read only while a code is awaited, so an old start time cannot show up as a
    // wait.
    out.awaitMs = awaiting ? static_cast<int>(timerDiff(now, robot.m_awaitSince)) : 0;
    out.sinceRequestMs = ageOrNever(robot.m_lastRequestAt, now);
    out.sinceReplyMs = ageOrNever(robot.m_lastFrameAt, now);
    // A reused `out` keeps its old entries through resize, so the loop must assign every field of
    // each entry.
    out.tasks.resize(tasks.size());
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const BasicTask& task = *tasks[i].second;
        TaskSnapshot& entry = out.tasks[i];
        // Task names are converted from GBK here because appendString passes bytes from 0x20 up
        // through, quote and backslash aside, and the JSON must be UTF-8.
        entry.label = norr::fromGbk(task.name);
        entry.code = task.sendCode;
        entry.reply = task.replyCode;
        entry.priority = task.priority;
        entry.quiet = task.quiet;
        entry.state = snapshotState(task.state);
        entry.dueInMs = tasks[i].first;
    }
}

std::string robotSnapshotText(const RobotSnapshot& snapshot) {
    std::string out;
    // A size estimate to limit regrowth: three tasks reserve 192 + 384 = 576 bytes, and longer
    // text simply grows the string.
    out.reserve(192 + 128 * snapshot.tasks.size());
    out += "{\"robotId\":";
    appendNumber(out, std::int64_t{snapshot.robotId});
    appendMember(out, "ready", snapshot.ready);
    appendMember(out, "running", snapshot.running);
    appendMember(out, "awaitCode", std::int64_t{snapshot.awaitCode});
    appendMember(out, "awaitMs", std::int64_t{snapshot.awaitMs});
    appendMember(out, "sinceRequestMs", std::int64_t{snapshot.sinceRequestMs});
    appendMember(out, "sinceReplyMs", std::int64_t{snapshot.sinceReplyMs});
    out += ",\"tasks\":[";
    for (std::size_t i = 0; i < snapshot.tasks.size(); ++i) {
        if (i > 0) out += ',';
        appendTask(out, snapshot.tasks[i]);
    }
    out += "]}";
    return out;
}

std::string robotSnapshot(const BasicRobot& robot, std::int32_t now) {
    RobotSnapshot snapshot;
    takeRobotSnapshot(robot, now, snapshot);
    return robotSnapshotText(snapshot);
}

}  // namespace ZDEng
