#include "alerts/ChoreTally.h"

#include <utility>

#include "Clock.h"

namespace norr::gui {

// Packs the date into one comparable number: 2 March 2026 gives 20260000 + 300 + 2 = 20260302.
int todayKey() {
    const norr::LocalTime now = norr::localTime();
    return now.year * 10000 + now.month * 100 + now.day;
}

void ChoreTally::record(int position, EngineLine kind, const QString& text) {
    if (const auto outcome = classifyEngineLine(kind, text)) {
        count(position, *outcome);
    }
}

void ChoreTally::count(int position, const ChoreOutcome& outcome) {
    if (position < 1 || position > kPositions || !outcome.success) {
        return;
    }
    const int today = todayKey();
    ScopedLock hold(m_lock);
    Slot& slot = m_slots[static_cast<size_t>(position - 1)];
    if (slot.day != today) {
        slot.day = today;
        slot.successes.clear();
    }
    ++slot.successes[outcome.chore];
    slot.changed = true;
}

std::optional<ChoreTally::Counts> ChoreTally::takeChanged(int position) {
    if (position < 1 || position > kPositions) {
        return std::nullopt;
    }
    const int today = todayKey();
    ScopedLock hold(m_lock);
    Slot& slot = m_slots[static_cast<size_t>(position - 1)];
    // The exchange stands first so that the mark is cleared even when the day has turned.
    if (!std::exchange(slot.changed, false) || slot.day != today) {
        return std::nullopt;
    }
    return slot.successes;
}

}  // namespace norr::gui
