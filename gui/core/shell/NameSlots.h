// The character names the positions panel shows, one slot per position 1..5, each with a changed flag.
// Engine threads write a name when a player record arrives; the panel's 100 ms timer rebuilds the
// captions when any slot changed. Closing a position leaves its slot alone.
//
// Threads: any thread; m_lock guards the slots and flags.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "CWinCriticalLock.h"
#include "ThreadAnnotations.h"

namespace norr::gui {

class NameSlots {
public:
    static constexpr int kPositions = 5;
    using Captions = std::array<QString, kPositions>;

    // Ignores positions outside 1..5.
    void setName(int position, const QString& name);
    // The five button captions when any slot changed since the last call; clears every flag.
    std::optional<Captions> takeChangedCaptions();
    // The five captions as they stand now.
    Captions captions() const;

private:
    mutable CWinCriticalLock m_lock;
    std::array<QString, kPositions> m_names GUARDED_BY(m_lock);
    std::array<bool, kPositions> m_changed GUARDED_BY(m_lock){};
};

}  // namespace norr::gui
