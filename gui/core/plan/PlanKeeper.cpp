#include "plan/PlanKeeper.h"

#include <algorithm>

#include "Clock.h"
#include "schedule/ScheduleModel.h"

namespace norr::gui {

PlanKeeper::PlanKeeper(const PlayPlan& plan, int startJitterMin, std::uint32_t seed)
    : m_plan(plan), m_startJitterMin(startJitterMin), m_random(seed) {}

std::optional<std::int32_t> PlanKeeper::startWaitMs() const {
    if (!m_startAt || m_done) return std::nullopt;
    const std::int32_t left = -elapsedSince(*m_startAt);
    return left > 0 ? std::optional<std::int32_t>(left) : std::nullopt;
}

QString PlanKeeper::shownStatus() const {
    const auto wait = startWaitMs();
    return wait ? statusText() + QStringLiteral(" · 延迟开始 ") + ScheduleModel::countdownText(*wait) : statusText();
}

PlanKeeper::Action PlanKeeper::look(bool ready, bool running) {
    const LocalTime now = localTime();
    const PlanMoment moment = evaluatePlan(m_plan, now);
    if (!m_known || moment.inside != m_moment.inside || moment.stretch != m_moment.stretch) {
        // An edge (or the first look): the user's switch held until here.
        m_known = true;
        m_override = false;
        m_done = false;
        m_startAt.reset();
        if (moment.inside && m_startJitterMin > 0) {
            std::int64_t mostMs = std::int64_t{m_startJitterMin} * 60000;
            if (moment.minutesToEdge) {
                // Never past the window's end: start at the latest a second before it.
                const std::int64_t toEnd = std::int64_t{*moment.minutesToEdge} * 60000 - now.second * 1000 - 1000;
                mostMs = std::min(mostMs, std::max<std::int64_t>(toEnd, 0));
            }
            std::uniform_int_distribution<std::int64_t> draw(0, mostMs);
            m_startAt = tickCount() + static_cast<std::uint32_t>(draw(m_random));
        }
    }
    m_moment = moment;
    if (!ready || m_override || m_done) return {};
    if (moment.inside) {
        if (m_startAt && elapsedSince(*m_startAt) < 0) return {};
        m_done = true;
        Action action;
        if (!running) action.run = true;
        action.log = moment.edgeMinuteOfDay ? QStringLiteral("计划: 挂机至") + clockText(*moment.edgeMinuteOfDay)
                                            : QStringLiteral("计划: 挂机");
        return action;
    }
    m_done = true;
    Action action;
    if (running) action.run = false;
    action.log = moment.edgeMinuteOfDay ? QStringLiteral("计划: 休息至") + clockText(*moment.edgeMinuteOfDay)
                                        : QStringLiteral("计划: 休息（七天内无时段）");
    return action;
}

}  // namespace norr::gui
