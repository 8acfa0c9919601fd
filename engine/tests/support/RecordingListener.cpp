#include "RecordingListener.h"

#include "JsonWriter.h"

namespace ZDEng::test {

void RecordingListener::record(Event e) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(e));
    }
    m_changed.notify_all();
}

void RecordingListener::onCommand(int robotId, int type, const char* data) {
    Event e{Kind::Command, robotId, type, {}, {}, data};
    if (type == RobotReady || type == PlayerUpdate) {
        e.player = *reinterpret_cast<const PlayerInfo*>(data);
        e.text = e.player.nickName;
    } else if (data) {
        e.text = data;
    }
    record(std::move(e));
    if (commandHook) commandHook(robotId, type, data);
}

void RecordingListener::onDebug(int robotId, const char* text) {
    record(Event{Kind::Debug, robotId, 0, text, {}, text});
}

void RecordingListener::onLog(int robotId, const char* text) {
    record(Event{Kind::Log, robotId, 0, text, {}, text});
}

bool RecordingListener::waitFor(const std::function<bool(const Event&)>& pred, std::chrono::milliseconds limit) {
    return waitForCount(pred, 1, limit);
}

bool RecordingListener::waitForCount(const std::function<bool(const Event&)>& pred, int n,
                                     std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, limit, [&] {
        int found = 0;
        for (const Event& e : m_events) found += pred(e) ? 1 : 0;
        return found >= n;
    });
}

bool RecordingListener::waitForLine(Kind kind, const std::string& text, std::chrono::milliseconds limit) {
    return waitFor([&](const Event& e) { return e.kind == kind && e.text == text; }, limit);
}

bool RecordingListener::waitForReady(int robotId) {
    return waitFor(
        [&](const Event& e) { return e.kind == Kind::Command && e.type == RobotReady && e.robotId == robotId; });
}

std::vector<Event> RecordingListener::events() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_events;
}

int RecordingListener::count(const std::function<bool(const Event&)>& pred) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    int n = 0;
    for (const Event& e : m_events) n += pred(e) ? 1 : 0;
    return n;
}

int RecordingListener::countLines(Kind kind, int robotId, const std::string& text) const {
    return count([&](const Event& e) { return e.kind == kind && e.robotId == robotId && e.text == text; });
}

std::vector<std::string> RecordingListener::commands(int type) const {
    std::vector<std::string> out;
    for (const Event& e : events())
        if (e.kind == Kind::Command && e.type == type) out.push_back(e.text);
    return out;
}

std::vector<std::string> RecordingListener::lines(Kind kind) const {
    std::vector<std::string> out;
    for (const Event& e : events())
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

std::vector<int> RecordingListener::sentCodes() const {
    std::vector<int> codes;
    for (const std::string& text : commands(MovieRequest)) {
        Json::Value v;
        codes.push_back(norr::parseJson(text, v) && v["cmd"].isInt() ? v["cmd"].asInt() : -1);
    }
    return codes;
}

void RecordingListener::clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_events.clear();
}

}  // namespace ZDEng::test
