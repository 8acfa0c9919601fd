/*
 * Reads, writes and copies the settings of positions for callers that expect an answer instead of
 * a window. Each action checks the position numbers first, then gets the shared SettingsCopy from
 * copier, and last turns its Outcome into an ActionResult or, through answerOf, a SettingsAnswer.
 * With no store, copier returns null and the actions answer with a failure.
 */
#include "shell/ShellSettingsActions.h"

#include <QStringList>
#include <vector>

#include "JsonWriter.h"
#include "settings/SettingsCopy.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

SettingsAnswer answerOf(const SettingsCopy::Outcome& outcome) {
    SettingsAnswer answer;
    switch (outcome.kind) {
    case SettingsCopy::Outcome::Kind::Done: answer.kind = SettingsAnswer::Kind::Done; break;
    case SettingsCopy::Outcome::Kind::Invalid: answer.kind = SettingsAnswer::Kind::Invalid; break;
    case SettingsCopy::Outcome::Kind::Failed: answer.kind = SettingsAnswer::Kind::Failed; break;
    }
    answer.error = QString::fromStdString(outcome.error);
    // The document is written out only for a successful outcome; otherwise json stays empty and
    // error carries the outcome's text. One trailing newline is dropped, so "{}\n" becomes "{}".
    if (outcome.ok()) {
        answer.json = writeJson(outcome.document);
        if (!answer.json.empty() && answer.json.back() == '\n') answer.json.pop_back();
    }
    return answer;
}

SettingsAnswer noPosition(int position) {
    return {SettingsAnswer::Kind::NoPosition, QStringLiteral("no position %1").arg(position), {}};
}

}  // namespace

ShellSettingsActions::ShellSettingsActions(SettingsStore* store) : m_store(store) {}
// Defined here because the header only declares SettingsCopy, and unique_ptr needs the full type
// to delete it.
ShellSettingsActions::~ShellSettingsActions() = default;

SettingsCopy* ShellSettingsActions::copier() {
    if (!m_copy && m_store) m_copy = std::make_unique<SettingsCopy>(*m_store);
    return m_copy.get();
}

ActionResult ShellSettingsActions::copySettings(int from, const QList<int>& to) {
    QStringList targets;
    std::vector<int> positions;
    for (const int n : to) {
        targets << QString::number(n);
        positions.push_back(n);
    }
    if (!ProgramModel::isPosition(from)) return {false, QStringLiteral("no position %1").arg(from)};
    // The whole target list is checked before anything is copied: with from 1 and to 2,1 the
    // request is refused at the 1 and position 2 stays as it was. An empty list passes these
    // checks and reaches copyPosition.
    for (const int n : to) {
        if (!ProgramModel::isPosition(n)) return {false, QStringLiteral("no position %1").arg(n)};
        if (n == from) return {false, QStringLiteral("copy-settings cannot copy position %1 onto itself").arg(n)};
    }
    SettingsCopy* copy = copier();
    if (!copy) return {false, QStringLiteral("copy-settings failed (no settings file)")};
    const SettingsCopy::Outcome outcome = copy->copyPosition(from, positions);
    if (!outcome.ok()) return {false, QStringLiteral("copy-settings failed (%1)").arg(QString::fromStdString(outcome.error))};
    return {true, QStringLiteral("copy-settings %1 -> %2").arg(from).arg(targets.join(QLatin1Char(',')))};
}

SettingsAnswer ShellSettingsActions::positionSettings(int position) {
    if (!ProgramModel::isPosition(position)) return noPosition(position);
    SettingsCopy* copy = copier();
    if (!copy) return {SettingsAnswer::Kind::Failed, QStringLiteral("no settings file"), {}};
    return answerOf(copy->read(position));
}

SettingsAnswer ShellSettingsActions::putPositionSettings(int position, const std::string& body) {
    if (!ProgramModel::isPosition(position)) return noPosition(position);
    SettingsCopy* copy = copier();
    if (!copy) return {SettingsAnswer::Kind::Failed, QStringLiteral("no settings file"), {}};
    return answerOf(copy->put(position, body));
}

}  // namespace norr::gui
