/*
 * Writes a robot's state and its queued tasks as one line of JSON text, built by hand in a single
 * string. The append helpers each add a piece to that string, and robotSnapshot calls them in the
 * order the members appear. All times are given relative to the caller's now, so one snapshot is
 * consistent in itself. It reads the robot and its queue through plain references and pointers, so
 * neither may change during the call.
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

const char* stateName(TaskState state) {
    switch (state) {
    case TaskState::Waiting: return "waiting";
    case TaskState::Selected: return "selected";
    default: return "done";
    }
}

// A JSON string of UTF-8 text: the quote, the backslash and control characters escaped.
void appendString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, the bytes of Chinese text are negative and would pass the test for
        // control characters below; the unsigned value prevents that.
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
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the end comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Starts with a comma, so it can only follow an earlier member of the same object. The name is
// written unescaped.
void appendMember(std::string& out, const char* name, std::int64_t value) {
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

// Gives -1 for an event that has not happened, which keeps it apart from an age of 0.
std::int64_t ageOrNever(const std::optional<std::int32_t>& at, std::int32_t now) {
    return at ? timerDiff(now, *at) : -1;
}

void appendTask(std::string& out, const BasicTask& task, std::int32_t dueIn) {
    out += "{\"label\":";
    // Converted before escaping, because the second byte of a GBK character can equal a backslash
    // and would be escaped by mistake.
    appendString(out, norr::fromGbk(task.name));
    // The explicit 64-bit type is needed: a plain int converts equally well to the bool overload,
    // and the call would be ambiguous.
    appendMember(out, "code", std::int64_t{task.sendCode});
    appendMember(out, "reply", std::int64_t{task.replyCode});
    out += ",\"priority\":";
    appendNumber(out, task.priority);
    appendMember(out, "quiet", task.quiet);
    out += ",\"state\":\"";
    out += stateName(task.state);
    out += '"';
    appendMember(out, "dueInMs", std::int64_t{dueIn});
    out += '}';
}

}  // namespace

std::string robotSnapshot(const BasicRobot& robot, std::int32_t now) {
    std::vector<std::pair<std::int32_t, const BasicTask*>> tasks;
    if (robot.m_pTaskQueue) {
        tasks.reserve(robot.m_pTaskQueue->tasks.size());
        // Time left until due: with now at 1000, a task due at 1250 gets 250 and one due at 900
        // gets -100, which sorts first as overdue.
        for (const auto& task : robot.m_pTaskQueue->tasks) tasks.emplace_back(timerDiff(task->due, now), task.get());
    }
    // A stable sort keeps tasks with equal times in queue order.
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const bool awaiting = robot.m_awaitCode > 0;
    std::string out;
    // Only a size estimate to save reallocations; longer text still fits.
    out.reserve(192 + 128 * tasks.size());
    out += "{\"robotId\":";
    appendNumber(out, std::int64_t{robot.m_robotId});
    appendMember(out, "ready", robot.isReady());
    appendMember(out, "running", robot.m_running == 1);
    appendMember(out, "awaitCode", std::int64_t{awaiting ? robot.m_awaitCode : 0});
    appendMember(out, "awaitMs", std::int64_t{awaiting ? timerDiff(now, robot.m_awaitSince) : 0});
    appendMember(out, "sinceRequestMs", ageOrNever(robot.m_lastRequestAt, now));
    appendMember(out, "sinceReplyMs", ageOrNever(robot.m_lastFrameAt, now));
    out += ",\"tasks\":[";
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (i > 0) out += ',';
        appendTask(out, *tasks[i].second, tasks[i].first);
    }
    out += "]}";
    return out;
}

}  // namespace ZDEng
