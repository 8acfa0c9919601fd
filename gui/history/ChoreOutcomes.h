// Which engine line tells that a chore succeeded or failed. The engine reports outcomes only as its
// fixed texts; this is the one table that reads them: (line kind, exact text) -> (chore family,
// success). Each outcome is read from the kind of line on which its text is unambiguous: the levy, the
// quest rewards and the mine write the same log line for both outcomes but distinct debug lines, the
// single dungeon the reverse, and a guild realm that cannot be entered writes a debug line only. The
// sign-in's execution has no reply, so its request going out is its success; the activity reward counts
// as taken whatever the reply says, as the engine takes it. Queries (prayer count, maze state), stop
// steps (leaving astrology or the temple) and the backpack's setting step are no chores of their own.
//
// Threads: any thread (the table is built once and only read).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace norr::gui {

enum class EngineLine { Log, Debug };

struct ChoreOutcome {
    QString chore;
    bool success = false;
};

// The outcome that an engine line (converted from GBK) reports, if any.
std::optional<ChoreOutcome> classifyEngineLine(EngineLine kind, const QString& text);

// Every chore family, in the order the statistics list them.
const QStringList& choreFamilies();

}  // namespace norr::gui
