/*
 * Gives the settings pages their shared machinery. The make functions and setSwitchList record
 * controls with their JSON keys in four lists: switches, number fields, combo boxes and option
 * groups. LoadSection, SaveSection and checkSection then walk those lists, so a page has to
 * register a control before it can be stored. What the lists cannot express goes through the hooks
 * saveMore, loadMore and checkMore.
 */
#include "settings/SettingsPage.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cassert>

#include "Gbk.h"
#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "settings/UpDownControl.h"

namespace {

// Looks a key up without inserting it. A missing key or a section that is no object yields a
// shared null value; otherwise the reference points into section and lives only as long as it
// does.
const Json::Value& memberOf(const Json::Value& section, const char* key) {
    static const Json::Value none;
    if (!section.isObject()) return none;
    const Json::Value* found = section.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : none;
}

// A switch is on when its stored value is true in the JSON sense.
bool storedTruth(const Json::Value& value) {
    switch (value.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
        return value.asDouble() != 0.0;
    case Json::booleanValue:
        return value.asBool();
    case Json::stringValue:
        // Any text that is not empty counts as on, even "0".
        return !value.asString().empty();
    case Json::arrayValue:
    case Json::objectValue:
        return value.size() > 0;
    case Json::nullValue:
        break;
    }
    return false;
}

// Drops one trailing newline that the writer may leave, so the section's text ends with its JSON.
std::string compact(const Json::Value& value) {
    std::string text = norr::writeJson(value);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

// Keeps the pointer to the section name, not a copy, so the string must outlive the page.
SettingsPage::SettingsPage(const char* section, QWidget* parent) : BackgroundPage(parent), m_section(section) {}

int SettingsPage::storedInt(const Json::Value& section, const char* key) {
    return norr::settingInt(memberOf(section, key));
}

std::string SettingsPage::DefaultSection() const {
    return compact(memberOf(norr::defaultSettingsDocument(), m_section));
}

QCheckBox* SettingsPage::makeCheckBox(const char* id, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), this);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

QLineEdit* SettingsPage::makeNumberField(const char* editId, const char* spinId, const char* key, NumberRange range) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(editId));
    edit->setFixedWidth(56);
    auto* upDown = new UpDownControl(this);
    upDown->setObjectName(QString::fromLatin1(spinId));
    m_numbers.push_back({edit, upDown, key, range, 0});
    // The handler captures the index, not a reference, because a later push_back can move the
    // elements of m_numbers.
    const std::size_t index = m_numbers.size() - 1;
    connect(upDown, &UpDownControl::stepped, this, [this, index](int direction) { step(m_numbers[index], direction); });
    return edit;
}

// Returns null for an edit that was not made by makeNumberField; addLine uses this to tell the two
// apart.
UpDownControl* SettingsPage::upDownOf(QLineEdit* field) const {
    for (const NumberField& number : m_numbers)
        if (number.edit == field) return number.upDown;
    return nullptr;
}

void SettingsPage::step(NumberField& field, int direction) {
    // Starts from the text in the edit, not from field.value, so a number just typed is what gets
    // stepped.
    field.value = stepNumberText(field.edit->text(), field.range, direction);
    field.edit->setText(QString::number(field.value));
}

QComboBox* SettingsPage::makeList(const char* id, const QStringList& entries, const char* key, bool oneBased) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(id));
    list->addItems(entries);
    // addItems selects the first entry of an empty list; this undoes it, so that nothing counts as
    // chosen before a load.
    list->setCurrentIndex(-1);
    if (key) m_lists.push_back({list, key, oneBased});
    return list;
}

std::vector<QRadioButton*> SettingsPage::makeOptionGroup(std::span<const char* const> ids,
                                                         std::span<const char* const> captions, const char* key,
                                                         bool restoredOnLoad) {
    assert(ids.size() == captions.size());
    auto* group = new QButtonGroup(this);
    std::vector<QRadioButton*> buttons;
    auto caption = captions.begin();
    for (const char* id : ids) {
        auto* button = new QRadioButton(QString::fromUtf8(*caption++), this);
        button->setObjectName(QString::fromLatin1(id));
        // Ids run from 0 in the order given; checkedIndex returns them and they are the values
        // stored under the key.
        group->addButton(button, static_cast<int>(buttons.size()));
        buttons.push_back(button);
    }
    m_groups.push_back({group, key, restoredOnLoad, -1});
    return buttons;
}

// Compares pointers, not text: pass the very pointer given to makeOptionGroup. Returns null when
// no group matches.
QButtonGroup* SettingsPage::groupOf(const char* key) const {
    for (const OptionGroup& group : m_groups)
        if (group.key == key) return group.group;
    return nullptr;
}

int SettingsPage::checkedIndex(const QButtonGroup* group) { return group->checkedId(); }

void SettingsPage::selectExactly(QButtonGroup* group, int index) {
    // An exclusive group will not let its last checked button go; lift that while clearing.
    group->setExclusive(false);
    const QList<QAbstractButton*> buttons = group->buttons();
    // An index that fits no button, such as -1 or one past the last, leaves the whole group
    // unchecked.
    for (QAbstractButton* button : buttons) button->setChecked(group->id(button) == index);
    group->setExclusive(true);
}

// Pairs boxes and keys by position and replaces any earlier list, so a page makes one call with
// all its switches. Both must have the same length, as the loop takes one key per box.
void SettingsPage::setSwitchList(std::initializer_list<QCheckBox*> boxes, std::span<const char* const> keys) {
    assert(boxes.size() == keys.size());
    m_switches.clear();
    auto key = keys.begin();
    for (QCheckBox* box : boxes) m_switches.push_back({box, *key++});
}

void SettingsPage::disableFixed(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls) {
        control->setEnabled(false);
        control->setToolTip(kFixedReason);
    }
}

QLabel* SettingsPage::makeLabel(const char* caption) { return new QLabel(QString::fromUtf8(caption), this); }

QLabel* SettingsPage::makeHeading(const char* caption) {
    QLabel* heading = makeLabel(caption);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

void SettingsPage::addLine(QVBoxLayout* column, std::initializer_list<QWidget*> widgets, bool visible) {
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    for (QWidget* widget : widgets) {
        std::vector<QWidget*> parts{widget};
        // A number field brings its stepper along, so pages name only the edit.
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && upDownOf(edit)) parts.push_back(upDownOf(edit));
        for (QWidget* part : parts) {
            line->addWidget(part);
            // An explicit hide is needed: otherwise the child would appear together with its page.
            if (!visible) part->hide();
        }
    }
    line->addStretch(1);
    column->addLayout(line);
}

// Defaults for pages with no extra keys; with checkMore returning nullopt, an unregistered key is
// reported as unknown.
void SettingsPage::saveMore(Json::Value&) const {}
void SettingsPage::loadMore(const Json::Value&) {}
std::optional<std::string> SettingsPage::checkMore(const std::string&, const Json::Value&) const { return std::nullopt; }

// Returns an empty string when each key present is acceptable, otherwise the first problem found.
// Missing keys are no error, so a partial section passes.
std::string SettingsPage::checkSection(const Json::Value& section) const {
    // Whole numbers only; a boolean is no number here.
    const auto within = [](const Json::Value& value, long long lower, long long upper) -> std::string {
        if (!value.isInt() || value.isBool()) return "must be a whole number";
        const long long number = value.asInt();
        if (number >= lower && number <= upper) return {};
        // For a range of 0 to 23, the value 24 gives "24 is out of range (0 to 23)"; an upper
        // limit of INT_MAX reads "and up".
        return std::to_string(number) + " is out of range (" + std::to_string(lower) +
               (upper == INT_MAX ? std::string(" and up") : " to " + std::to_string(upper)) + ")";
    };
    for (const std::string& key : section.getMemberNames()) {
        const Json::Value& value = section[key];
        // Unset means no control owns the key, empty means the value is accepted, and text is the
        // reason against it.
        std::optional<std::string> why;
        for (const Switch& item : m_switches) {
            // Takes true, false, 0 or 1; a number such as 2 is refused, although LoadSection would
            // show it as on.
            if (key == item.key) why = value.isBool() ? std::string() : within(value, 0, 1).empty() ? std::string() : "must be 0 or 1";
        }
        for (const NumberField& field : m_numbers) {
            if (key == field.key) why = within(value, field.range.lower, field.range.upper);
        }
        for (const ListField& item : m_lists) {
            // For three entries, a one-based list takes 0 to 3 with 0 for no choice, and a
            // zero-based one takes -1 to 2 with -1 for no choice.
            if (key == item.key) why = item.oneBased ? within(value, 0, item.list->count()) : within(value, -1, item.list->count() - 1);
        }
        for (const OptionGroup& group : m_groups) {
            if (key == group.key) why = within(value, -1, static_cast<long long>(group.group->buttons().size()) - 1);
        }
        if (!why) why = checkMore(key, value);
        // Section and key names are held in GBK, while the message is UTF-8.
        const std::string name = "\"" + norr::fromGbk(m_section) + "\".\"" + norr::fromGbk(key) + "\"";
        if (!why) return name + " is not a key of the settings";
        if (!why->empty()) return name + ": " + *why;
    }
    return {};
}

std::string SettingsPage::SaveSection() {
    Json::Value section(Json::objectValue);
    for (const Switch& item : m_switches) section[item.key] = item.box->isChecked() ? 1 : 0;
    for (const OptionGroup& group : m_groups) section[group.key] = checkedIndex(group.group);
    for (NumberField& field : m_numbers) {
        // The limited number goes to field.value and the section; the edit keeps the text as
        // typed.
        field.value = limitNumber(parseNumberText(field.edit->text()), field.range);
        section[field.key] = field.value;
    }
    // With nothing selected currentIndex is -1, stored as 0 in a one-based list and as -1
    // otherwise.
    for (const ListField& item : m_lists) section[item.key] = item.list->currentIndex() + (item.oneBased ? 1 : 0);
    // Runs last, so a page can derive its own keys from controls already saved and may override
    // what was written above.
    saveMore(section);
    return compact(section);
}

bool SettingsPage::LoadSection(const std::string& text) {
    Json::Value section;
    // Text that does not parse returns before any control is touched.
    if (!norr::parseJson(text, section)) return false;
    for (const Switch& item : m_switches) item.box->setChecked(storedTruth(memberOf(section, item.key)));
    for (NumberField& field : m_numbers) {
        // Shown as stored: the range applies when the user steps or saves.
        field.value = storedInt(section, field.key);
        field.edit->setText(QString::number(field.value));
    }
    for (const ListField& item : m_lists) {
        // Reverses the shift made on saving: in a one-based list 3 selects index 2 and 0 selects
        // nothing. The wider type keeps the subtraction from overflowing at the smallest int.
        const long long index = static_cast<long long>(storedInt(section, item.key)) - (item.oneBased ? 1 : 0);
        item.list->setCurrentIndex(index >= 0 && index < item.list->count() ? static_cast<int>(index) : -1);
    }
    for (OptionGroup& group : m_groups) {
        // A group not marked for restoring keeps its present choice through a load, yet
        // SaveSection still stores it.
        if (!group.restoredOnLoad) continue;
        group.index = storedInt(section, group.key);
        selectExactly(group.group, group.index);
    }
    // Called once the registered controls hold the loaded values, so a page can adjust its other
    // controls to them.
    loadMore(section);
    return true;
}
