// The JSON documents the web server answers with, built from the program's state model: the positions
// (GET /api/v1/positions), a position's schedule (.../schedule), the recent alerts, one alert and one
// log line as server-sent events, and the stream's once-a-second state. Every text the game or a page
// supplied goes through the JSON writer (common/JsonWriter.h), which escapes it.
//
// Threads: GUI thread (they read the model); the texts they return are handed to the HTTP threads.
#pragma once

#include <json/value.h>

#include <QtGlobal>
#include <string>

#include "state/ProgramModel.h"

namespace norr::gui {

// "default" for the unnamed program, else the instance's name.
QString instanceLabel(const ProgramModel& model);

Json::Value positionJson(const ProgramModel& model, int position);
// {"instance","version","takenAt","positions":[P1..P5]}
Json::Value positionsJson(const ProgramModel& model, qint64 nowMs);
Json::Value scheduleJson(const PositionModel& position);
Json::Value alertJson(const AlertEntry& alert);
// {"alerts":[...]}, newest last.
Json::Value alertsJson(const ProgramModel& model);
// {"position","seq","at","text"}
Json::Value logEventJson(int position, const LogEntry& entry);
// {"positions":<positionsJson, given>,"schedules":{"N":<scheduleJson>} for the open positions}
Json::Value streamStateJson(const ProgramModel& model, const Json::Value& positions);

}  // namespace norr::gui
