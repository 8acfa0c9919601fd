/*
 * Builds a form from the table of program keys and writes back what the user altered. The
 * constructor reads the ini file once and makes one editor per key, remembering in m_fields the
 * value each editor first showed. On save, changes() compares the editors with those remembered
 * values and hands only the differences to saveProgramSettings. An empty answer closes the window;
 * a reason is shown and leaves it open for another try.
 */
#include "program/ProgramSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/IniValues.h"
#include "plan/PlanSettings.h"
#include "program/ProgramKeys.h"
#include "program/ProgramSettingsSave.h"
#include "config/IniSwitch.h"

namespace norr::gui {
namespace {

// The file's text of a key: a value QSettings read as a list ("a, b") shown as it was written.
QString textOf(const IniGroup& file, const QString& key) {
    // The parts are joined with ", " whatever spacing the file had, so "a,b" read as a list shows
    // as "a, b".
    const QVariant value = file.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", ")) : value.toString();
}

}  // namespace

ProgramSettingsDlg::ProgramSettingsDlg(const QString& iniPath, QWidget* parent) : QDialog(parent), m_iniPath(iniPath) {
    setObjectName(QStringLiteral("programSettings"));
    setWindowTitle(QStringLiteral("程序设置"));
    const IniValues values = readIniValues(iniPath);
    const PlanSettings plan = loadPlanSettings(values);
    auto* tabs = new QTabWidget(this);
    for (const ProgramGroup& group : programGroups()) {
        const IniGroup file = values.group(group.group);
        auto* page = new QWidget(tabs);
        auto* form = new QFormLayout(page);
        auto* when = new QLabel(group.when, page);
        when->setObjectName(group.group + QStringLiteral("/when"));
        when->setWordWrap(true);
        form->addRow(when);
        for (const ProgramKey& key : group.keys) {
            const QString name = group.group + QLatin1Char('/') + key.key;
            // Each case below has to set both the editor and the shown value: the code after the
            // switch uses the editor without a null check.
            Field field{name, nullptr, {}};
            switch (key.kind) {
                case ProgramKey::Kind::Switch: {
                    auto* box = new QCheckBox(page);
                    // The switch as the readers read one; anything else shows the default.
                    box->setChecked(iniSwitch(file, key.key, key.defaultText == QLatin1String("true")));
                    field.editor = box;
                    // Taken from the box, not from the file, so a text that is no valid switch and
                    // shows the default does not count as a change by the user.
                    field.shown = box->isChecked();
                    break;
                }
                case ProgramKey::Kind::Choice: {
                    auto* combo = new QComboBox(page);
                    combo->addItems(key.choices);
                    const QString value = file.text(key.key);
                    // indexOf gives -1 for a missing or unknown value, which max turns into 0, the
                    // first choice. The file keeps its own text until the user picks another
                    // entry.
                    combo->setCurrentIndex(std::max<int>(0, key.choices.indexOf(value)));
                    field.editor = combo;
                    field.shown = combo->currentText();
                    break;
                }
                case ProgramKey::Kind::Text:
                case ProgramKey::Kind::Secret:
                case ProgramKey::Kind::Rule: {
                    // Rules come from the plan's reader, as a rule may hold a ";" that a plain
                    // read would cut at. The key must end in its position's digit, counted from 1:
                    // "position2" takes ruleTexts[1].
                    const QString text = key.kind == ProgramKey::Kind::Rule
                                             ? plan.ruleTexts[static_cast<size_t>(key.key.back().digitValue() - 1)]
                                             : textOf(file, key.key);
                    auto* line = new QLineEdit(text, page);
                    line->setPlaceholderText(key.defaultText.isEmpty() ? QStringLiteral("（无）") : key.defaultText);
                    // The secret is readable only while it is being edited.
                    if (key.kind == ProgramKey::Kind::Secret) line->setEchoMode(QLineEdit::PasswordEchoOnEdit);
                    line->setMinimumWidth(320);
                    field.editor = line;
                    field.shown = line->text();
                    break;
                }
            }
            // The "group/key" name lets an editor be found with findChild, as the tests do.
            field.editor->setObjectName(name);
            field.editor->setToolTip(name);
            form->addRow(key.label, field.editor);
            m_fields.push_back(field);
        }
        tabs->addTab(page, group.title);
    }
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* saveButton = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("save"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Goes to save() and not straight to accept(), so that a refused value keeps the window open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("保存在 ") + iniPath + QStringLiteral("，其中的注释和其它设置保持不变"), this));
    layout->addWidget(tabs);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
}

// The last cast is unchecked: it relies on the constructor making nothing but check boxes, combo
// boxes and line edits. A new kind of editor needs its own branch here.
QVariant ProgramSettingsDlg::valueOf(const Field& field) const {
    if (const auto* box = qobject_cast<const QCheckBox*>(field.editor)) return box->isChecked();
    if (const auto* combo = qobject_cast<const QComboBox*>(field.editor)) return combo->currentText();
    return static_cast<const QLineEdit*>(field.editor)->text();
}

QList<QPair<QString, QVariant>> ProgramSettingsDlg::changes() const {
    QList<QPair<QString, QVariant>> changed;
    for (const Field& field : m_fields) {
        const QVariant value = valueOf(field);
        // Both sides come from the same editor, so the types agree: bool for a check box, text for
        // the others. A value changed and then put back is not saved.
        if (value == field.shown) continue;
        // Switches are handed on as the words "true" and "false", the spelling the file uses.
        changed.append({field.key, value.typeId() == QMetaType::Bool
                                       ? QVariant(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                       : value});
    }
    return changed;
}

// The shown values stay as they were after a refusal, so the next try sends all the differences
// again, not just the corrected one.
bool ProgramSettingsDlg::save() {
    const QString why = saveProgramSettings(m_iniPath, changes());
    m_status->setText(why.isEmpty() ? QString() : QStringLiteral("未保存：") + why);
    if (why.isEmpty()) accept();
    return why.isEmpty();
}

QString ProgramSettingsDlg::status() const { return m_status->text(); }

}  // namespace norr::gui
