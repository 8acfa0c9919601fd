#include "plan/PlayPlan.h"

#include <QStringList>
#include <array>

namespace norr::gui {
namespace {

constexpr int kDayMinutes = 24 * 60;
const std::array<QLatin1String, 7> kDays = {QLatin1String("mon"), QLatin1String("tue"), QLatin1String("wed"),
                                            QLatin1String("thu"), QLatin1String("fri"), QLatin1String("sat"),
                                            QLatin1String("sun")};

// 0 = Monday, or -1.
int dayIndex(const QString& word) {
    for (int i = 0; i < 7; ++i) {
        if (word == kDays[static_cast<size_t>(i)]) return i;
    }
    return -1;
}

// The days of "mon-fri,sun" or "daily", Monday first; false with `why` set when a word is no day.
bool parseDays(const QString& text, std::array<bool, 7>& days, QString& why) {
    if (text == QLatin1String("daily")) {
        days.fill(true);
        return true;
    }
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QStringList ends = item.trimmed().split(QLatin1Char('-'));
        const int first = dayIndex(ends.front().trimmed());
        const int last = ends.size() == 2 ? dayIndex(ends.back().trimmed()) : first;
        if (ends.size() > 2 || first < 0 || last < 0) {
            why = QStringLiteral("unknown days \"%1\"").arg(item.trimmed());
            return false;
        }
        for (int d = first;; d = (d + 1) % 7) {
            days[static_cast<size_t>(d)] = true;
            if (d == last) break;
        }
    }
    return true;
}

// Minutes after midnight of "HH:MM" (00:00 to 23:59), or -1.
int parseClock(const QString& text) {
    if (text.size() != 5 || text[2] != QLatin1Char(':')) return -1;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = text.left(2).toInt(&hoursOk);
    const int minutes = text.right(2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk || !text[0].isDigit() || !text[3].isDigit() || hours > 23 || minutes > 59) return -1;
    return hours * 60 + minutes;
}

// Sets the minutes of one rule: its times on each of its days.
bool addRule(const QString& rule, PlayPlan& plan, QString& why) {
    // The days are everything before the first digit, the times the rest.
    qsizetype split = 0;
    while (split < rule.size() && !rule[split].isDigit()) ++split;
    const QString dayText = rule.left(split).trimmed();
    const QString timeText = rule.mid(split).trimmed();
    if (dayText.isEmpty() || timeText.isEmpty()) {
        why = QStringLiteral("\"%1\" is not days and times").arg(rule);
        return false;
    }
    std::array<bool, 7> days{};
    if (!parseDays(dayText, days, why)) return false;
    for (const QString& range : timeText.split(QLatin1Char(','))) {
        const QStringList ends = range.trimmed().split(QLatin1Char('-'));
        const int start = ends.size() == 2 ? parseClock(ends[0].trimmed()) : -1;
        const int end = ends.size() == 2 ? parseClock(ends[1].trimmed()) : -1;
        if (start < 0 || end < 0) {
            why = QStringLiteral("bad time range \"%1\"").arg(range.trimmed());
            return false;
        }
        const int length = end > start ? end - start : end + kDayMinutes - start;
        for (int d = 0; d < 7; ++d) {
            if (!days[static_cast<size_t>(d)]) continue;
            for (int m = 0; m < length; ++m) {
                plan.minutes.set(static_cast<size_t>((d * kDayMinutes + start + m) % PlayPlan::kWeekMinutes));
            }
        }
    }
    return true;
}

bool playsAt(const PlayPlan& plan, int minute) {
    return plan.minutes.test(static_cast<size_t>(((minute % PlayPlan::kWeekMinutes) + PlayPlan::kWeekMinutes) %
                                                 PlayPlan::kWeekMinutes));
}

}  // namespace

std::optional<PlayPlan> parsePlayPlan(const QString& text, QString& why) {
    why.clear();
    if (text.trimmed().isEmpty()) return std::nullopt;
    PlayPlan plan;
    for (const QString& rule : text.split(QLatin1Char(';'))) {
        if (rule.trimmed().isEmpty()) continue;  // a trailing ";" says nothing
        if (!addRule(rule.trimmed().toLower(), plan, why)) return std::nullopt;
    }
    return plan;
}

int minuteOfWeek(const LocalTime& time) {
    const int day = (time.dayOfWeek + 6) % 7;  // Monday first
    return day * kDayMinutes + time.hour * 60 + time.minute;
}

PlanMoment evaluatePlan(const PlayPlan& plan, const LocalTime& now) {
    PlanMoment moment;
    const int at = minuteOfWeek(now);
    moment.inside = playsAt(plan, at);
    // The last edge before now: the stretch began where the state last changed, within the week.
    for (int back = 0; back < PlayPlan::kWeekMinutes; ++back) {
        if (playsAt(plan, at - back - 1) != moment.inside) {
            moment.stretch = ((at - back) % PlayPlan::kWeekMinutes + PlayPlan::kWeekMinutes) % PlayPlan::kWeekMinutes;
            break;
        }
    }
    // The next edge after now, within seven days.
    for (int ahead = 1; ahead <= PlayPlan::kWeekMinutes; ++ahead) {
        if (playsAt(plan, at + ahead) != moment.inside) {
            moment.edgeMinuteOfDay = (at + ahead) % kDayMinutes;
            moment.minutesToEdge = ahead;
            break;
        }
    }
    return moment;
}

QString clockText(int minuteOfDay) {
    return QStringLiteral("%1:%2").arg(minuteOfDay / 60, 2, 10, QLatin1Char('0')).arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

QString planStatusText(const PlanMoment& moment) {
    const QString state = moment.inside ? QStringLiteral("计划中") : QStringLiteral("休息中");
    if (!moment.edgeMinuteOfDay) return state;
    return state + QStringLiteral("，%1 %2").arg(clockText(*moment.edgeMinuteOfDay),
                                                moment.inside ? QStringLiteral("结束") : QStringLiteral("开始"));
}

}  // namespace norr::gui
