#include "plan/PlanSettings.h"

#include <QBuffer>
#include <QRandomGenerator>

#include "schedule/ScheduleModel.h"

namespace norr::gui {
namespace {

// Whole numbers from 0 up to `most`; `fallback` for anything else, which a notice names.
int countValue(const IniGroup& file, const QString& key, int most, int fallback, QStringList& notices) {
    const QString text = file.text(key);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value >= 0 && value <= most) return value;
    if (!text.isEmpty()) {
        notices << file.notice(key, QStringLiteral("is not a whole number from 0 to %1; %2 is used").arg(most).arg(fallback));
    }
    return fallback;
}

// The raw values of "positionN=" in group [plan], as the file's lines hold them (QSettings would end
// them at the first ";").
std::array<QString, PlanSettings::kPositions> ruleLines(const QByteArray& text) {
    std::array<QString, PlanSettings::kPositions> rules;
    QBuffer file;
    file.setData(text);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return rules;
    bool inPlan = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inPlan = line.compare(QLatin1String("[plan]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inPlan || equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
            value = value.mid(1, value.size() - 2);
        }
        for (int n = 1; n <= PlanSettings::kPositions; ++n) {
            if (key == QStringLiteral("position%1").arg(n)) rules[static_cast<size_t>(n - 1)] = value;
        }
    }
    return rules;
}

}  // namespace

QString PlanSettings::problemText(int position) const {
    const size_t i = static_cast<size_t>(position - 1);
    if (ruleProblems[i].isEmpty()) return {};
    return QStringLiteral("计划: 位置%1 的规则无法读取: %2 (%3)").arg(position).arg(ruleTexts[i], ruleProblems[i]);
}

QString pacingText(int paceMaxS, int waiting, int nextInMs) {
    if (paceMaxS <= 0) return {};
    QString text = QStringLiteral("请求随机等待 0-%1秒").arg(paceMaxS);
    if (waiting > 0) {
        text += QStringLiteral(" · %1个请求等待中，下一个 %2").arg(waiting).arg(ScheduleModel::countdownText(nextInMs));
    }
    return text;
}

PlanSettings loadPlanSettings(const IniValues& values) {
    PlanSettings settings;
    settings.ruleTexts = ruleLines(values.text);
    for (size_t i = 0; i < settings.plans.size(); ++i) {
        QString why;
        settings.plans[i] = parsePlayPlan(settings.ruleTexts[i], why);
        settings.ruleProblems[i] = why;
    }
    const IniGroup file = values.group(QStringLiteral("plan"));
    settings.paceMaxS = countValue(file, QStringLiteral("pace_max_s"), 3600, 0, settings.notices);
    settings.startJitterMin = countValue(file, QStringLiteral("start_jitter_min"), 24 * 60, 0, settings.notices);
    bool ok = false;
    const qulonglong seed = file.text(QStringLiteral("pace_seed")).toULongLong(&ok);
    settings.seedGiven = ok && seed <= 0xffffffffULL;
    if (!settings.seedGiven && !file.text(QStringLiteral("pace_seed")).isEmpty()) {
        settings.notices << file.notice(QStringLiteral("pace_seed"),
                                        QStringLiteral("is not a whole number from 0 to 4294967295; a new seed is used"));
    }
    settings.seed = settings.seedGiven ? static_cast<std::uint32_t>(seed) : QRandomGenerator::system()->generate();
    return settings;
}

}  // namespace norr::gui
