// How the task families read a reply's outcome and report it: the "data" member of a data reply, and
// the envelope check of an envelope reply followed by its pair of lines (log line, then debug line).
// Runs on the dispatch thread, inside the engine lock (Reply is read there).
#pragma once

#include <json/value.h>

namespace ZDEng {

class Reply;
class TaskRobot;

// The lines a reply writes for one outcome, UTF-8 literals (sent as GBK); null writes no line.
struct OutcomeLines {
    const char* log = nullptr;
    const char* debug = nullptr;
};

// Writes the log line, then the debug line, of `lines` for the robot.
void writeOutcome(const TaskRobot& robot, const OutcomeLines& lines);

// Applies the envelope check (which writes "回复格式错误" on a malformed reply and nothing else). For a
// well-formed reply writes `succeeded` when "result" is 0, else `failed`. True only for a well-formed
// reply with "result" 0.
bool reportEnvelopeReply(const TaskRobot& robot, const Reply& reply, const OutcomeLines& succeeded,
                         const OutcomeLines& failed);


}  // namespace ZDEng
