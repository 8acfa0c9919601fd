#include "shell/NameSlots.h"

#include <algorithm>

namespace norr::gui {
namespace {

// The first three prefixes use a full-width colon, the last two an ASCII one, as the panel always had.
const std::array<QString, NameSlots::kPositions> kPrefixes = {
    QStringLiteral("位置一： "), QStringLiteral("位置二： "), QStringLiteral("位置三： "),
    QStringLiteral("位置四: "),  QStringLiteral("位置五: "),
};

}  // namespace

void NameSlots::setName(int position, const QString& name) {
    if (position < 1 || position > kPositions) {
        return;
    }
    ScopedLock hold(m_lock);
    m_names[position - 1] = name;
    m_changed[position - 1] = true;
}

std::optional<NameSlots::Captions> NameSlots::takeChangedCaptions() {
    ScopedLock hold(m_lock);
    if (std::none_of(m_changed.begin(), m_changed.end(), [](bool c) { return c; })) {
        return std::nullopt;
    }
    m_changed.fill(false);
    return captions();
}

NameSlots::Captions NameSlots::captions() const {
    ScopedLock hold(m_lock);
    Captions out;
    for (int i = 0; i < kPositions; ++i) {
        out[i] = kPrefixes[i] + m_names[i];
    }
    return out;
}

}  // namespace norr::gui
