#include "program/ProgramSettingsSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "config/AppOptions.h"
#include "config/IniFile.h"
#include "config/IniValues.h"
#include "notify/NotifySettings.h"
#include "plan/PlanSettings.h"
#include "program/ProgramKeys.h"
#include "shell/WatchdogSettings.h"
#include "web/WebSettings.h"

namespace norr::gui {
namespace {

// The notices of `now` that `before` did not give: a fault the file already had does not stop a save.
QStringList newNotices(const QStringList& before, const QStringList& now) {
    QStringList added;
    for (const QString& notice : now) {
        if (!before.contains(notice)) added << notice;
    }
    return added;
}

// What the readers say of the settings in `candidate` that they did not say of `current`; messages name
// `shownPath`.
QStringList readersRefuse(const QString& currentPath, const QString& candidatePath, const QString& shownPath) {
    const IniValues current = readIniValues(currentPath);
    const IniValues candidate = readIniValues(candidatePath);
    QStringList refusals;
    WebSettings web;
    QString error;
    if (!resolveWebSettings(candidate, kDefaultLinkPort, AppOptions(), web, error)) {
        refusals << error.replace(candidatePath, shownPath);
    }
    refusals << newNotices(loadNotifySettings(current).notices, loadNotifySettings(candidate).notices);
    refusals << newNotices(loadWatchdogSettings(current).notices, loadWatchdogSettings(candidate).notices);
    const PlanSettings planBefore = loadPlanSettings(current);
    const PlanSettings plan = loadPlanSettings(candidate);
    QStringList planSays = plan.notices;
    QStringList planSaid = planBefore.notices;
    for (int n = 1; n <= PlanSettings::kPositions; ++n) {
        planSays << plan.problemText(n);
        planSaid << planBefore.problemText(n);
    }
    planSays.removeAll(QString());
    refusals << newNotices(planSaid, planSays);
    return refusals;
}

}  // namespace

QString saveProgramSettings(const QString& iniPath, const QList<QPair<QString, QVariant>>& changes) {
    if (changes.isEmpty()) {
        return {};
    }
    // The copy may hold tokens: it lives in a folder of the user's own, removed at the end.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return scratch.errorString();
    }
    const QString candidate = scratch.filePath(QFileInfo(iniPath).fileName());
    if (QFile::exists(iniPath) && !QFile::copy(iniPath, candidate)) {
        return QStringLiteral("%1 could not be read").arg(iniPath);
    }
    if (const QString why = writeIniValues(candidate, changes, freshIniText()); !why.isEmpty()) {
        return why;
    }
    if (const QStringList refusals = readersRefuse(iniPath, candidate, iniPath); !refusals.isEmpty()) {
        return refusals.join(QLatin1Char('\n'));
    }
    return writeIniValues(iniPath, changes, freshIniText());
}

}  // namespace norr::gui
