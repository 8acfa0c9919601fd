#include "schedule/PositionGlance.h"

#include "schedule/ScheduleModel.h"

namespace norr::gui {

QString glanceText(const GlanceFacts& facts) {
    if (!facts.open) {
        return QStringLiteral("未打开");
    }
    QString state = !facts.linked           ? QStringLiteral("未连接")
                    : facts.settingsProblem ? QStringLiteral("配置文件无法读取")
                    : facts.running         ? QStringLiteral("挂机中")
                                            : QStringLiteral("已连接");
    // A linked position that does not play has nothing due: its queue waits for the run button, and a
    // countdown would only grow overdue.
    if (facts.linked && !facts.running) {
        state += QStringLiteral(" · 未开始挂机");
    } else if (facts.linked && facts.next) {
        state += QStringLiteral(" · %1 %2").arg(facts.next->label, ScheduleModel::countdownText(facts.next->dueInMs));
    }
    if (!facts.plan.isEmpty()) {
        state += QLatin1Char('\n') + facts.plan;
    }
    if (!facts.hasPlayer) {
        return state;
    }
    return QStringLiteral("等级 %1  金币 %2\n").arg(facts.level).arg(facts.gold) + state;
}

}  // namespace norr::gui
