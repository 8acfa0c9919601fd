// A page of the settings window that owns one section of the settings document and turns it into
// controls and back: its switch list (check boxes in the section's switch order), number fields with a
// separate up-down control, option groups and drop-down lists. Concrete pages build their controls with
// the make* helpers and name each control by its id (the object name).
//
// GUI thread only. Section texts are compact JSON in GBK bytes, as the settings file holds them.
#pragma once

#include <json/value.h>

#include <QStringList>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/BackgroundPage.h"
#include "settings/NumberRule.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;
class UpDownControl;

class SettingsPage : public BackgroundPage {
    Q_OBJECT
public:
    // `section` is the section's key (GBK) from SettingsKeys.
    explicit SettingsPage(const char* section, QWidget* parent = nullptr);

    const char* section() const { return m_section; }

    // The section with every switch at 0 and every value at its default. Touches no control.
    std::string DefaultSection() const;
    // The section built from the controls; number fields are parsed and limited to their ranges.
    std::string SaveSection();

    // Why a grey control cannot be changed, in its tooltip.
    static inline const QString kFixedReason =
        QStringLiteral("此项在本程序中不能更改：显示设置文件中的值，保存时原样保留");
    // Sets the controls from a section text; null loads like an object without members. False, with
    // nothing changed, when the text is not JSON.
    bool LoadSection(const std::string& text);
    // Whether `section` (an object with GBK keys, from outside the window: the settings API) holds only
    // values a save of this page's controls can write: each key one of the page's, a switch 0 or 1 (or
    // a JSON truth value), a number field's whole number within its range, a list's or option group's
    // index within it. Empty when it does; otherwise why not, naming the first key that fails (UTF-8).
    std::string checkSection(const Json::Value& section) const;

protected:
    QCheckBox* makeCheckBox(const char* id, const char* caption);
    // A number field and its up-down control; returns the field.
    QLineEdit* makeNumberField(const char* editId, const char* spinId, const char* key, NumberRange range);
    QComboBox* makeList(const char* id, const QStringList& entries, const char* key, bool oneBased);
    // The buttons of an option group, in index order. A group that is not restored on load is still
    // saved (the index of its checked button, or -1).
    std::vector<QRadioButton*> makeOptionGroup(std::span<const char* const> ids, std::span<const char* const> captions,
                                               const char* key, bool restoredOnLoad);
    std::vector<QRadioButton*> makeOptionGroup(std::initializer_list<const char*> ids,
                                               std::initializer_list<const char*> captions, const char* key,
                                               bool restoredOnLoad) {
        return makeOptionGroup(std::span(ids.begin(), ids.size()), std::span(captions.begin(), captions.size()), key,
                               restoredOnLoad);
    }
    // The page's switch list: its check boxes in the order of `keys`, the section's switch keys.
    void setSwitchList(std::initializer_list<QCheckBox*> boxes, std::span<const char* const> keys);

    // Greys out controls that this program never lets the user change; each one's tooltip says so
    // (kFixedReason). They still show and save the stored value.
    static void disableFixed(std::initializer_list<QWidget*> controls);

    QLabel* makeLabel(const char* caption);
    QLabel* makeHeading(const char* caption);
    // Lays `widgets` out as one line of `column` (a number field brings its up-down control along). A
    // line that is not visible keeps its controls, hidden: they still load and save.
    void addLine(QVBoxLayout* column, std::initializer_list<QWidget*> widgets, bool visible = true);

    // What a page adds to the common rules.
    virtual void saveMore(Json::Value& section) const;
    virtual void loadMore(const Json::Value& section);
    // checkSection for a key the page writes itself in saveMore: nullopt when `key` is none of those,
    // else empty or why `value` cannot be taken.
    virtual std::optional<std::string> checkMore(const std::string& key, const Json::Value& value) const;

    // The field's up-down control, for a page that lays it out.
    UpDownControl* upDownOf(QLineEdit* field) const;
    // The button index of the checked button of a group made here, or -1.
    static int checkedIndex(const QButtonGroup* group);
    // Checks exactly the button at `index`, or none when it is outside the group.
    static void selectExactly(QButtonGroup* group, int index);
    QButtonGroup* groupOf(const char* key) const;

    // A stored integer as the pages read it: a missing key or another JSON type gives 0.
    static int storedInt(const Json::Value& section, const char* key);

private:
    struct Switch {
        QCheckBox* box;
        const char* key;
    };
    struct NumberField {
        QLineEdit* edit;
        UpDownControl* upDown;
        const char* key;
        NumberRange range;
        int value;  // the value last parsed, stepped or loaded
    };
    struct ListField {
        QComboBox* list;
        const char* key;
        bool oneBased;
    };
    struct OptionGroup {
        QButtonGroup* group;
        const char* key;
        bool restoredOnLoad;
        int index;  // the index last loaded; -1 until then
    };

    void step(NumberField& field, int direction);

    const char* m_section;
    std::vector<Switch> m_switches;
    std::vector<NumberField> m_numbers;
    std::vector<ListField> m_lists;
    std::vector<OptionGroup> m_groups;
};
