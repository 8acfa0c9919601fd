/*
 * The lowest-numbered open position with a fault decides the answer, and within it the link comes
 * before the settings and the settings before play: with position 1 not playing and position 2 not
 * linked, the reason names position 1.
 */
#include "web/WebReadiness.h"

namespace norr::gui {

Readiness readinessOf(const ProgramModel& model) {
    int open = 0;
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        const PositionModel& p = model.position(n);
        if (!p.isOpen()) continue;
        ++open;
        if (!p.linked()) return {false, QStringLiteral("position %1 is not linked").arg(n)};
        if (!p.settingsSent()) {
            return {false, QStringLiteral("position %1 has no settings (%2)")
                               .arg(n)
                               .arg(p.settingsProblem().isEmpty() ? QStringLiteral("not sent yet") : p.settingsProblem())};
        }
        if (!p.running()) return {false, QStringLiteral("position %1 is not playing").arg(n)};
    }
    if (open == 0) return {false, QStringLiteral("no position is open")};
    return {true, QString()};
}

}  // namespace norr::gui
