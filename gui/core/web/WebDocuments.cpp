/*
 * Turns the program's state model into JSON values. For one position, both the card and the
 * schedule document first load the position's snapshot into a temporary ScheduleModel, so the web
 * shows the same state texts and countdowns as that model gives. The larger documents are put
 * together from the smaller ones: positionsJson collects the cards, alertJson serves both the
 * cards and the alert list, and streamStateJson joins a finished positions document with the
 * schedules.
 */
#include "web/WebDocuments.h"

#include <cmath>

#include "schedule/PositionGlance.h"
#include "schedule/ScheduleModel.h"

namespace norr::gui {
namespace {

// A position's own alerts among the recent ones in its card.
constexpr int kAlertsPerPosition = 10;

std::string utf8(const QString& text) { return text.toStdString(); }

// A time of 0 or less becomes null, so a client need not treat 0 as a date. The cast picks one
// constructor of Json::Value, since qint64 is `long long` and Json::Int64 may be `long`.
Json::Value msOrNull(qint64 ms) { return ms > 0 ? Json::Value(Json::Int64(ms)) : Json::Value(); }

// The state's machine name beside the text the views show.
const char* stateName(bool open, const ScheduleModel& schedule) {
    // The order matters: hasRobot is asked before the snapshot is dereferenced, and a robot that
    // is not ready reports "login" even if its running flag is set.
    if (!open) return "closed";
    if (!schedule.hasRobot()) return "unlinked";
    if (!schedule.snapshot()->ready) return "login";
    return schedule.snapshot()->running ? "playing" : "linked";
}

// Gives null when there is no snapshot or nothing is awaited, so a client tests the value itself
// rather than a code of 0.
Json::Value awaitJson(const std::optional<RobotSnapshot>& snapshot) {
    if (!snapshot || snapshot->awaitCode == 0) {
        return Json::Value();
    }
    Json::Value await(Json::objectValue);
    await["code"] = snapshot->awaitCode;
    await["seconds"] = snapshot->awaitMs / 1000;
    return await;
}

// A closed position gets a model that was never updated, so a snapshot the position may still hold
// does not reach the documents.
ScheduleModel scheduleOf(const PositionModel& position) {
    ScheduleModel schedule;
    if (position.isOpen()) {
        schedule.update(position.snapshot());
    }
    return schedule;
}

}  // namespace

QString instanceLabel(const ProgramModel& model) {
    return model.instance().isEmpty() ? QStringLiteral("default") : model.instance();
}

Json::Value positionJson(const ProgramModel& model, int n) {
    const PositionModel& position = model.position(n);
    // Kept as a named local because `snapshot` and `next` may refer into it; both are used down to
    // the glance text.
    const ScheduleModel schedule = scheduleOf(position);
    const auto& snapshot = schedule.snapshot();
    const SnapshotTask* next = schedule.nextChore();

    Json::Value p(Json::objectValue);
    p["position"] = n;
    p["open"] = position.isOpen();
    // Without a player record the name is empty and level and gold are 0; hasPlayer below lets a
    // client tell that from a real 0.
    p["name"] = position.hasPlayer() ? position.player().nickName : std::string();
    p["level"] = position.hasPlayer() ? position.player().grades : 0;
    p["gold"] = position.hasPlayer() ? position.player().gold : 0;
    p["hasPlayer"] = position.hasPlayer();
    p["linked"] = position.linked();
    p["robot"] = snapshot ? Json::Value(snapshot->robotId) : Json::Value();
    p["ready"] = snapshot && snapshot->ready;
    p["running"] = position.running();
    p["state"] = utf8(position.isOpen() ? schedule.stateText() : QStringLiteral("未打开"));
    p["stateName"] = stateName(position.isOpen(), schedule);
    p["await"] = awaitJson(snapshot);
    if (next) {
        Json::Value nextJson(Json::objectValue);
        nextJson["label"] = utf8(next->label);
        nextJson["dueInMs"] = next->dueInMs;
        nextJson["state"] = utf8(ScheduleModel::stateName(next->state));
        p["next"] = nextJson;
    } else {
        p["next"] = Json::Value();
    }
    GlanceFacts facts;
    facts.open = position.isOpen();
    facts.linked = position.linked();
    facts.running = position.running();
    facts.settingsProblem = !position.settingsProblem().isEmpty();
    facts.hasPlayer = position.hasPlayer();
    // Level and gold are passed on without a test here; facts.hasPlayer goes with them to say
    // whether they mean anything.
    facts.level = position.player().grades;
    facts.gold = position.player().gold;
    facts.plan = position.planStatus();
    // Without a next chore the field keeps its default.
    if (next) facts.next = *next;
    p["glance"] = utf8(glanceText(facts));
    p["plan"] = position.planStatus().isEmpty() ? Json::Value() : Json::Value(utf8(position.planStatus()));
    Json::Value watchdog(Json::objectValue);
    watchdog["state"] = utf8(position.watchdog().state);
    watchdog["restarts"] = position.watchdog().restarts;
    watchdog["nextPauseS"] = position.watchdog().nextPauseS;
    p["watchdog"] = watchdog;
    p["lastChoreAt"] = msOrNull(position.lastChoreStartMs());
    p["settingsProblem"] = position.settingsProblem().isEmpty() ? Json::Value() : Json::Value(utf8(position.settingsProblem()));
    p["logLines"] = Json::UInt64(position.logLines());
    Json::Value alerts(Json::arrayValue);
    const auto& all = model.alerts();
    int taken = 0;
    // Walks back from the newest alert and inserts at the front, so the array ends up oldest
    // first: alerts 3, 7 and 9 of this position are met as 9, 7, 3 and stored as 3, 7, 9. Only
    // this position's alerts count toward the limit, so a busy neighbour does not crowd them out.
    for (auto it = all.rbegin(); it != all.rend() && taken < kAlertsPerPosition; ++it) {
        if (it->position == n) {
            alerts.insert(0, alertJson(*it));
            ++taken;
        }
    }
    p["alerts"] = alerts;
    return p;
}

Json::Value positionsJson(const ProgramModel& model, qint64 nowMs) {
    Json::Value doc(Json::objectValue);
    doc["instance"] = utf8(instanceLabel(model));
    doc["version"] = utf8(model.version());
    doc["takenAt"] = Json::Int64(nowMs);
    Json::Value positions(Json::arrayValue);
    // Positions count from 1 but the array from 0, so position 1 is at index 0; the number in each
    // card is the one to go by.
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        positions.append(positionJson(model, n));
    }
    doc["positions"] = positions;
    return doc;
}

Json::Value scheduleJson(const PositionModel& position) {
    const ScheduleModel schedule = scheduleOf(position);
    const auto& snapshot = schedule.snapshot();
    Json::Value doc(Json::objectValue);
    doc["position"] = position.position();
    // The time of the snapshot, not of this call, unlike takenAt in positionsJson, which is the
    // caller's nowMs. It shows how old the schedule's figures are.
    doc["takenAt"] = Json::Int64(position.snapshotAtMs());
    doc["robot"] = schedule.hasRobot();
    doc["ready"] = snapshot && snapshot->ready;
    doc["running"] = snapshot && snapshot->running;
    doc["state"] = utf8(position.isOpen() ? schedule.stateText() : QStringLiteral("未打开"));
    doc["await"] = awaitJson(snapshot);
    doc["awaitText"] = utf8(schedule.awaitText());
    doc["activityText"] = utf8(schedule.activityText());
    Json::Value tasks(Json::arrayValue);
    // Without a robot, `tasks` stays an empty array rather than null, so a client can loop over it
    // without a check.
    if (schedule.hasRobot()) {
        for (const SnapshotTask& task : schedule.tasks()) {
            Json::Value t(Json::objectValue);
            t["label"] = utf8(task.label);
            // The raw milliseconds go out beside the finished text, so a client can sort or count
            // down by itself and still show the wording of the views.
            t["dueInMs"] = task.dueInMs;
            t["countdown"] = utf8(ScheduleModel::countdownText(task.dueInMs));
            t["state"] = utf8(ScheduleModel::stateName(task.state));
            t["stateText"] = utf8(ScheduleModel::stateText(task.state));
            // A whole priority as a whole number (the usual case), else as it is.
            t["priority"] = task.priority == std::floor(task.priority) ? Json::Value(static_cast<int>(task.priority))
                                                                      : Json::Value(task.priority);
            t["code"] = task.code;
            t["quiet"] = task.quiet;
            tasks.append(t);
        }
    }
    doc["tasks"] = tasks;
    return doc;
}

Json::Value alertJson(const AlertEntry& alert) {
    Json::Value a(Json::objectValue);
    a["seq"] = Json::Int64(alert.seq);
    a["at"] = Json::Int64(alert.atMs);
    a["position"] = alert.position;
    a["kind"] = utf8(alert.kind);
    a["title"] = utf8(alert.title);
    a["text"] = utf8(alert.text);
    return a;
}

Json::Value alertsJson(const ProgramModel& model) {
    Json::Value alerts(Json::arrayValue);
    for (const AlertEntry& alert : model.alerts()) {
        alerts.append(alertJson(alert));
    }
    Json::Value doc(Json::objectValue);
    doc["alerts"] = alerts;
    return doc;
}

Json::Value logEventJson(int position, const LogEntry& entry) {
    Json::Value e(Json::objectValue);
    e["position"] = position;
    e["seq"] = Json::Int64(entry.seq);
    e["at"] = Json::Int64(entry.atMs);
    e["text"] = utf8(entry.text);
    return e;
}

// Takes the positions document ready-made, so the caller can use one build of it for other
// purposes too; only the schedules are built here.
Json::Value streamStateJson(const ProgramModel& model, const Json::Value& positions) {
    Json::Value doc(Json::objectValue);
    doc["positions"] = positions;
    Json::Value schedules(Json::objectValue);
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        if (model.position(n).isOpen()) {
            // Keyed by the position's number as a string, because JSON member names are strings.
            // With positions 1 and 4 open the keys are "1" and "4"; with none open the object is
            // empty.
            schedules[std::to_string(n)] = scheduleJson(model.position(n));
        }
    }
    doc["schedules"] = schedules;
    return doc;
}

}  // namespace norr::gui
