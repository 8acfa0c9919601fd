// Which engine line tells that a chore succeeded, failed or had been done already. The engine reports
// outcomes only as its fixed texts; this is the one table that reads them: (line kind, exact text) ->
// (chore family, result). Each outcome is read from the kind of line on which its text is unambiguous:
// the levy, the quest rewards and the mine write the same log line for both outcomes but distinct debug
// lines, the single dungeon the reverse, and a guild realm that cannot be entered writes a debug line
// only. The sign-in's execution has no reply, so its request going out is its success; the activity
// reward counts as taken whatever the reply says, as the engine takes it. The sign-in's question
// answered "already signed" ("已经签到": the day's sign-in was done before, by an earlier run or by
// hand) is a result of its own, Already: every start asks again, and that answer is no second
// sign-in. Queries (prayer count, maze state), stop steps (leaving astrology or the temple) and the
// backpack's setting step are no chores of their own.
//
// Threads: any thread (the table is built once and only read).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace norr::gui {

enum class EngineLine { Log, Debug };

// As the history stores it (outcomes.success): 0, 1, 2.
enum class ChoreResult { Failure = 0, Success = 1, Already = 2 };

struct ChoreOutcome {
    QString chore;
    ChoreResult result = ChoreResult::Failure;
};

// The outcome that an engine line (converted from GBK) reports, if any.
std::optional<ChoreOutcome> classifyEngineLine(EngineLine kind, const QString& text);

// Whether an engine line, still in GBK, can report an outcome at all, decided on its length alone, so
// that the many long lines (packet dumps) need no conversion to be passed over: a GBK character is one
// or two bytes and one UTF-16 unit, and a broken byte one '?' (Gbk.h), so a line longer than twice the
// longest outcome text plus one byte converts to a text longer than any outcome. Null: false.
bool mayBeOutcome(const char* gbk);

// Every chore family, in the order the statistics list them.
const QStringList& choreFamilies();

// "success", "failure" or "already": the result's name in the metrics, the CSV export and the web API.
QString choreResultName(ChoreResult result);
// The result a stored value stands for (0, 1, 2; anything else is read as a failure).
ChoreResult storedChoreResult(int stored);

}  // namespace norr::gui
