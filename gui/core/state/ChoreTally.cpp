/*
 * Counts chore outcomes in a running hash that is never cleared and, unless they failed, in a
 * per-position day slot. Each access to a slot goes through today(), which replaces a stale one
 * before handing it out, so no timer is needed at midnight. A counted outcome marks its slot
 * changed until takeChanged() reads it.
 */
#include "state/ChoreTally.h"

#include <utility>

#include "history/HistoryTime.h"

namespace norr::gui {

int todayKey() { return dayKeyOf(historyNow()); }

ChoreTally::Slot* ChoreTally::today(int position) {
    if (position < 1 || position > kPositions) {
        return nullptr;
    }
    Slot& slot = m_slots[static_cast<size_t>(position - 1)];
    const int day = todayKey();
    if (slot.day != day) {
        // The alert flag goes with the old counts, so a new day can be alerted again.
        slot = Slot{day, {}, false, false};
    }
    return &slot;
}

QString ChoreTally::keyText(int position, const QString& family, ChoreResult result) {
    // The two-argument arg() fills %2 and %3 in one pass, so a percent mark inside the family text
    // is not taken for a placeholder.
    return QStringLiteral("%1|%2|%3").arg(position).arg(family, choreResultName(result));
}

void ChoreTally::count(int position, const ChoreOutcome& outcome) {
    ++m_sinceStart[keyText(position, outcome.chore, outcome.result)];
    if (outcome.result == ChoreResult::Failure) {
        return;
    }
    Slot* slot = today(position);
    if (!slot) {
        return;
    }
    if (outcome.result == ChoreResult::Success) {
        ++slot->chores.successes[outcome.chore];
    } else {
        slot->chores.already.insert(outcome.chore);
    }
    slot->changed = true;
}

std::optional<DayChores> ChoreTally::takeChanged(int position) {
    Slot* slot = today(position);
    // Reading clears the flag, so a second call with nothing counted between gives nullopt.
    if (!slot || !std::exchange(slot->changed, false)) {
        return std::nullopt;
    }
    return slot->chores;
}

void ChoreTally::restore(const DailyDoneDay& done) {
    for (int position = 1; position <= kPositions; ++position) {
        Slot* slot = today(position);
        // The slot is never null for 1..5, and one foreign day ends the whole restore.
        if (slot->day != done.day) {
            return;
        }
        const DayChores& kept = done.chores[static_cast<size_t>(position - 1)];
        for (auto it = kept.successes.cbegin(); it != kept.successes.cend(); ++it) {
            // Adds rather than assigns: 2 kept and 1 already counted give 3, so restoring the same
            // day twice would double its successes.
            slot->chores.successes[it.key()] += it.value();
        }
        slot->chores.already.unite(kept.already);
        slot->alerted = slot->alerted || done.alerted[static_cast<size_t>(position - 1)];
    }
}

bool ChoreTally::alerted(int position) {
    const Slot* slot = today(position);
    return slot && slot->alerted;
}

void ChoreTally::markAlerted(int position) {
    if (Slot* slot = today(position)) {
        slot->alerted = true;
    }
}

}  // namespace norr::gui
