// The settings pages: which control carries which key, the switch lists, number fields and their
// up-down controls, drop-down lists, option groups, the dungeon buttons and the state page.
#include <QButtonGroup>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <memory>

#include "settings/PageBasicPack.h"
#include "settings/PageFarmSetting.h"
#include "settings/PageHangOnState.h"
#include "settings/PageMilitarySetting.h"
#include "settings/PageSingleCopy.h"
#include "settings/PageTaskSystem.h"
#include "SettingsDocument.h"
#include "SettingsKeys.h"
#include "SettingsTestSupport.h"
#include "settings/UpDownControl.h"

namespace {

Json::Value save(SettingsPage& page) { return parsed(page.SaveSection()); }
// The key is written in UTF-8 and converted to the GBK form the sections use. A missing key also
// gives 0, so an expected 0 does not show that the key was written.
int at(const Json::Value& section, const char* utf8Key) { return section[g(utf8Key)].asInt(); }
// A failed ASSERT leaves only this helper; the calling test runs on with the controls as they
// were.
void load(SettingsPage& page, const std::string& utf8Json) { ASSERT_TRUE(page.LoadSection(g(utf8Json))); }

// Searches by type and id within one page, since an id means different things on different pages:
// "1044" is a check box on the basic page and an up-down control on the military one. A missing
// control is recorded as a failure and returned as null.
template <typename T>
T* control(QWidget& page, const char* id) {
    T* found = page.findChild<T*>(QString::fromLatin1(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
}

// The three states exclude each other in these tests: a Hidden box must still be enabled, and a
// Disabled one must not be hidden.
enum class Shown { Yes, Hidden, Disabled };
struct SwitchRow {
    const char* id;
    const char* key;
    Shown shown;
};
// Holds a factory instead of a page, so each test works on a new page with no state left over from
// another.
struct PageCase {
    const char* name;
    std::function<std::unique_ptr<SettingsPage>()> make;
    std::vector<SwitchRow> switches;  // in the page's switch order
};

// The order of the cases matters: the number field test picks its pages by index, 0 for basic, 1
// for military and 2 for single dungeon.
std::vector<PageCase> pageCases() {
    const Shown Y = Shown::Yes, H = Shown::Hidden, D = Shown::Disabled;
    return {
        {"basic", [] { return std::make_unique<PageBasicPack>(); },
         {{"1044", "自动内政征收", Y}, {"1045", "自动签到并领取活跃奖励", Y}, {"1046", "自动公会祈福", D},
          {"1047", "自动捐献", D}, {"1052", "声音提示", H}, {"1053", "出现黑屏时自动刷新", H},
          {"1060", "自动出售装备", Y}, {"1062", "自动使用血瓶", H}, {"1063", "自动出售符文", Y},
          {"1064", "自动使用战魂珠", H}, {"1065", "自动出售药水", Y}, {"1067", "自动分解装备", H},
          {"1034", "自动出售变身卡", H}, {"1069", "自动使用经验书", H}, {"1070", "自动出售征兵符", H},
          {"1071", "自动使用战场宝箱", H}, {"1041", "自动合成战场宝箱", H}, {"1013", "自动占星", H}}},
        {"military", [] { return std::make_unique<PageMilitarySetting>(); },
         {{"1082", "自动攻击野外金矿", H}, {"1083", "自动参加世界BOSS战斗", Y}, {"1084", "世界BOSS战自动使用礼金增加", H},
          {"1094", "世界BOSS死亡", H}, {"1095", "自动参加多人竞技场", Y}, {"1096", "自动参加战场战斗", H},
          {"1097", "参加战场战斗时自动运矿", Y}, {"1098", "自动打地下迷宫", Y}, {"1031", "迷宫剩余层数使用扫荡", H},
          {"1032", "自动公会秘境杀入侵者", D}, {"1033", "进入公会秘境停留", D}, {"1035", "战斗时模拟鼠标点击", H},
          {"1036", "自动攻击野外怪物", H}, {"1037", "自动攻击野外宝藏", H}, {"1038", "自动攻击野外玩家", H},
          {"1013", "自动战斗控制", D}}},
        {"single dungeon", [] { return std::make_unique<PageSingleCopy>(); },
         {{"1013", "体力多余自动打所选单人副本", Y}, {"1014", "体力不足自动使用体力药水", H}, {"1015", "自动开神秘宝箱", H},
          {"1016", "自动打巢穴", H}, {"1020", "自动打墓地", H}, {"1021", "自动神殿修行", Y}, {"1030", "使用扫荡功能", Y},
          {"1029", "自动选择适合我等级的副本", H}}},
        {"farm", [] { return std::make_unique<PageFarmSetting>(); },
         {{"1100", "自动收获农场", Y}, {"1101", "自动偷好友的菜", Y}, {"1102", "自动神树充能", Y},
          {"1103", "自动给好友充能", H}, {"1017", "自动神树收获", Y}, {"1018", "自动给好友除草除虫", Y},
          {"1019", "种植时如果种子不够自动购买种子", H}, {"1013", "自动好友神树充能", Y}, {"1014", "自动给自己除草除虫", Y}}},
        {"task system", [] { return std::make_unique<PageTaskSystem>(); },
         {{"1110", "自动提交已完成的主线/日常任务", Y}, {"1111", "自动交任务时不交黑暗结晶任务", H},
          {"1112", "自动完成更高悬赏任务", H}, {"1113", "当剩余时间多于25分钟时免费刷新悬赏任务", H},
          {"1114", "不自动完成杀怪类悬赏任务", H}, {"1115", "自动使用高级悬赏公文", H},
          {"1116", "自动完成以下每日活跃任务", Y}}},
    };
}

}  // namespace

TEST(SettingsPages, EachCheckBoxCarriesItsOwnSwitchKey) {
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SettingsPage> page = c.make();
        for (const SwitchRow& row : c.switches) {
            SCOPED_TRACE(row.id);
            // Clears the box checked in the round before, so that exactly one switch is on when
            // the section is saved.
            load(*page, "null");
            QCheckBox* box = control<QCheckBox>(*page, row.id);
            ASSERT_NE(box, nullptr);
            // isHidden() reads the control's own flag. The page itself is never shown, so
            // isVisible() would be false for each box.
            EXPECT_EQ(box->isHidden(), row.shown == Shown::Hidden);
            EXPECT_EQ(box->isEnabled(), row.shown != Shown::Disabled);
            box->setChecked(true);
            const Json::Value section = save(*page);
            // Looks at all the switches, not just the one set: if two boxes had their keys
            // swapped, the row of each would show a 1 under the other's key.
            for (const SwitchRow& other : c.switches) EXPECT_EQ(at(section, other.key), other.id == row.id ? 1 : 0) << other.key;
        }
    }
}

TEST(SettingsPages, DisabledAndHiddenSwitchesAreWrittenBackAsLoaded) {
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SettingsPage> page = c.make();
        // The same page takes 1 first and then 0, so the second load has to clear what the first
        // one set. On a new page a load that ignored the zeros would pass unnoticed.
        for (int value : {1, 0}) {
            Json::Value section(Json::objectValue);
            for (const SwitchRow& row : c.switches) section[g(row.key)] = value;
            ASSERT_TRUE(page->LoadSection(norr::writeJson(section)));
            const Json::Value saved = save(*page);
            for (const SwitchRow& row : c.switches) EXPECT_EQ(at(saved, row.key), value) << row.key;
        }
    }
}

TEST(SettingsPages, DefaultsLoadAndSaveBackExceptTheKeysTheWindowDerives) {
    const Json::Value defaults = norr::defaultSettingsDocument();
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<SettingsPage> page = c.make();
        const Json::Value section = defaults[page->section()];
        // Asked for before anything is loaded, and compared with the section of the default
        // document, so the two sources of defaults must agree.
        EXPECT_EQ(parsed(page->DefaultSection()), section);
        ASSERT_TRUE(page->LoadSection(page->DefaultSection()));
        Json::Value expected = section;
        // The refresh group is never restored, and "CampaignId" follows the selected dungeon (none).
        if (expected.isMember(g("自动刷新ID"))) expected[g("自动刷新ID")] = -1;
        // Asks first whether the key is there, because assigning through [] would add it to the
        // sections of the other pages and make the comparison fail.
        if (expected.isMember("CampaignId")) expected["CampaignId"] = -1;
        EXPECT_EQ(save(*page), expected);
    }
}

TEST(SettingsPages, NumberFieldsAreLimitedToTheirRangesWhenSaved) {
    // Each text is parsed first and limited afterwards: " 2500gold" skips the blank, stops at the
    // g and gives 2500, while "abc" gives 0. For the field with the range 1 to 5, "9" is saved as
    // 5 and "0" as 1.
    const struct {
        std::function<std::unique_ptr<SettingsPage>()> make;
        const char* field;
        const char* text;
        const char* key;
        int saved;
    } cases[] = {
        {pageCases()[0].make, "1036", "9", "符文等级", 5},
        {pageCases()[0].make, "1036", "0", "符文等级", 1},
        {pageCases()[0].make, "1037", "3", "药水等级", 3},
        {pageCases()[0].make, "1035", "-3", "捐献黄金最小值", 0},
        {pageCases()[0].make, "1035", " 2500gold", "捐献黄金最小值", 2500},
        {pageCases()[0].make, "1081", "77", "金币多于百分比", 77},
        {pageCases()[0].make, "1085", "abc", "占星黄金最小值", 0},
        {pageCases()[1].make, "1087", "101", "打地下迷宫到达层数", 100},
        {pageCases()[1].make, "1088", "24", "进入公会秘境小时", 23},
        {pageCases()[1].make, "1089", "-1", "进入公会秘境分钟", 0},
        {pageCases()[1].make, "1100", "45", "进入公会秘境停留时间", 45},
        {pageCases()[2].make, "1100", "30", "体力多余值", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        const std::unique_ptr<SettingsPage> page = c.make();
        load(*page, "null");
        control<QLineEdit>(*page, c.field)->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(at(save(*page), c.key), c.saved);
    }
}

TEST(SettingsPages, LoadingShowsStoredNumbersUnlimited) {
    PageBasicPack page;
    // The 9 is above the field's upper limit of 5 but is shown as stored; the limit applies when
    // the page is saved. The second value is a string where a number belongs and therefore reads
    // as 0.
    load(page, R"({"符文等级":9,"捐献黄金最小值":"many"})");
    EXPECT_EQ(control<QLineEdit>(page, "1036")->text(), "9");
    EXPECT_EQ(control<QLineEdit>(page, "1035")->text(), "0");
}

TEST(SettingsPages, TheUpDownControlStepsTheFieldWithinItsRange) {
    PageMilitarySetting page;
    QLineEdit* hour = control<QLineEdit>(page, "1088");
    UpDownControl* spin = control<UpDownControl>(page, "1044");
    const struct {
        const char* text;
        bool up;
        const char* shown;
    } cases[] = {{"23", true, "23"}, {"0", false, "0"}, {"7", true, "8"}, {"30", false, "22"}, {"x", true, "1"}};
    // Each step starts from the text in the field, not from the last result. "30" is limited to 23
    // and then goes down to 22, "x" counts as 0 and goes up to 1, and at either end of 0 to 23 the
    // text stays as it is.
    for (const auto& c : cases) {
        hour->setText(QString::fromUtf8(c.text));
        (c.up ? spin->upButton() : spin->downButton())->click();
        EXPECT_EQ(hour->text(), c.shown) << c.text;
    }
    EXPECT_FALSE(spin->isHidden());
}

TEST(SettingsPages, DropDownListsAreZeroOrOneBased) {
    PageBasicPack page;
    QComboBox* sellStars = control<QComboBox>(page, "1147");
    EXPECT_FALSE(sellStars->isEnabled());
    // Code can still select an entry in a disabled list; being disabled only stops the user. This
    // entry is the third, index 2, and the list is one-based, so 3 is saved.
    sellStars->setCurrentText(QStringLiteral("紫色"));
    EXPECT_EQ(at(save(page), "出售星星等级"), 3);

    load(page, R"({"出售星星等级":1,"捐献/占星":0,"出售装备等级":3,"保留星星等级":5})");
    EXPECT_EQ(sellStars->currentText(), "绿色");
    EXPECT_EQ(control<QComboBox>(page, "1146")->currentText(), "占星");
    EXPECT_EQ(control<QComboBox>(page, "1149")->currentText(), "蓝色");
    EXPECT_EQ(control<QComboBox>(page, "1148")->currentText(), "金色");

    // One step outside at either end, or far below: no entry is selected then, instead of the
    // nearest one.
    load(page, R"({"出售星星等级":0,"捐献/占星":2,"出售装备等级":4,"保留星星等级":-7})");
    for (const char* id : {"1147", "1146", "1149", "1148"}) EXPECT_EQ(control<QComboBox>(page, id)->currentIndex(), -1) << id;
    const Json::Value saved = save(page);
    // With nothing selected the index is -1. A one-based list saves that plus one, which is 0, and
    // a zero-based list saves -1 itself.
    EXPECT_EQ(at(saved, "出售星星等级"), 0);
    EXPECT_EQ(at(saved, "捐献/占星"), -1);
}

TEST(SettingsPages, RestoringAnOptionGroupClearsAnEarlierSelection) {
    PageMilitarySetting page;
    const char* const ids[] = {"1136", "1137", "1138", "1139", "1140"};
    auto checked = [&] {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i)
            if (control<QRadioButton>(page, ids[i])->isChecked()) on.push_back(i);
        return on;
    };
    // Gives the load an earlier choice to replace; index 0 must be off once index 2 is restored.
    control<QRadioButton>(page, "1136")->setChecked(true);
    load(page, R"({"自动单人挑战":2})");
    EXPECT_EQ(checked(), std::vector<int>{2});
    EXPECT_EQ(at(save(page), "自动单人挑战"), 2);
    // Five buttons have the indices 0 to 4, so 5 is just past the end. Clearing is a case of its
    // own because Qt does not let the checked button of an exclusive group be unchecked directly.
    // The first round has to remove the selection of index 2 left from above.
    for (const char* stored : {R"({"自动单人挑战":-1})", R"({"自动单人挑战":5})"}) {
        load(page, stored);
        EXPECT_TRUE(checked().empty()) << stored;
        EXPECT_EQ(at(save(page), "自动单人挑战"), -1);
    }
}

TEST(SettingsPages, TheRefreshGroupIsSavedButNeverRestored) {
    PageBasicPack page;
    load(page, R"({"自动刷新ID":2})");
    EXPECT_EQ(at(save(page), "自动刷新ID"), -1);
    // Selects index 1 in code, as the button is hidden from the user. The load of 3 that follows
    // must leave it alone, so the save still gives 1, neither the loaded index nor -1.
    control<QRadioButton>(page, "1055")->setChecked(true);
    EXPECT_TRUE(control<QRadioButton>(page, "1055")->isHidden());
    load(page, R"({"自动刷新ID":3})");
    EXPECT_EQ(at(save(page), "自动刷新ID"), 1);
}

TEST(SettingsPages, ThePlantingGroupSelectsOnlyIndicesItHas) {
    PageFarmSetting page;
    load(page, R"({"自动种植ID":1})");
    EXPECT_TRUE(control<QRadioButton>(page, "1145")->isChecked());
    // Starts with index 1 checked, so the first value must clear it. The group has three buttons,
    // which makes 3 the first index it lacks, and an index it lacks is saved as -1, not as the
    // number that was stored.
    for (const char* stored : {R"({"自动种植ID":-1})", R"({"自动种植ID":3})"}) {
        load(page, stored);
        for (const char* id : {"1144", "1145", "1104"}) EXPECT_FALSE(control<QRadioButton>(page, id)->isChecked()) << stored;
        EXPECT_EQ(at(save(page), "自动种植ID"), -1);
    }
}

TEST(SettingsPages, SwitchesLoadTheJsonTruthOfTheirValues) {
    PageTaskSystem page;
    QCheckBox* handIn = control<QCheckBox>(page, "1110");
    // Any number other than zero counts as true, negative or fractional ones included. For strings
    // and arrays only emptiness counts, so [0] checks the box although its one element is 0.
    const struct {
        const char* value;
        bool checked;
    } cases[] = {{"1", true}, {"0", false}, {"-2", true}, {"0.5", true}, {"true", true}, {"false", false},
                 {R"("x")", true}, {R"("")", false}, {"[0]", true}, {"{}", false}, {"null", false}};
    for (const auto& c : cases) {
        load(page, std::string(R"({"自动提交已完成的主线/日常任务":)") + c.value + "}");
        EXPECT_EQ(handIn->isChecked(), c.checked) << c.value;
    }
}

TEST(SettingsPages, TextThatIsNotJsonChangesNothing) {
    PageTaskSystem page;
    QCheckBox* handIn = control<QCheckBox>(page, "1110");
    // Checked beforehand because a load that took the broken text for null would clear the box,
    // which on an untouched page could not be noticed.
    handIn->setChecked(true);
    EXPECT_FALSE(page.LoadSection("{\"a\":"));
    EXPECT_TRUE(handIn->isChecked());
}

TEST(SingleDungeonPage, SavesTheSelectedDungeonAndItsGameIdentifier) {
    PageSingleCopy page;
    load(page, R"({"使用扫荡功能":1,"单人副本ID":-1})");
    Json::Value saved = save(page);
    EXPECT_EQ(at(saved, "单人副本ID"), -1);
    EXPECT_EQ(saved["CampaignId"].asInt(), -1);

    QRadioButton* temple = control<QRadioButton>(page, "1043");
    EXPECT_EQ(temple->text(), "帝迦神殿（36-38）");
    // click() does nothing on a disabled button, so this relies on the sweep switch loaded as 1
    // above, which enables the dungeon buttons.
    temple->click();
    saved = save(page);
    // The index counts through the ranges of identifiers: the first two hold 7 each, so index 18
    // is the fifth entry of the third range, 1201 + 4 = 1205.
    EXPECT_EQ(at(saved, "单人副本ID"), 18);
    EXPECT_EQ(saved["CampaignId"].asInt(), 1205);
}

TEST(SingleDungeonPage, AStoredGameIdentifierIsIgnoredAndReplaced) {
    PageSingleCopy page;
    // The stored identifier contradicts the stored index on purpose. The index wins: 5 is the
    // sixth dungeon, 1001 + 5 = 1006, and the 1602 is lost at the save.
    load(page, R"({"使用扫荡功能":1,"单人副本ID":5,"CampaignId":1602})");
    EXPECT_TRUE(control<QRadioButton>(page, "1027")->isChecked());
    EXPECT_EQ(save(page)["CampaignId"].asInt(), 1006);
}

TEST(SingleDungeonPage, NullSelectsTheFirstDungeonWithTheButtonsDisabledUntilSweepIsChecked) {
    PageSingleCopy page;
    // Set before the load, so that null is seen to reset a control and not just to leave a new
    // page at its initial state.
    control<QCheckBox>(page, "1021")->setChecked(true);
    load(page, "null");
    const QList<QAbstractButton*> buttons = page.findChild<QRadioButton*>("1022")->group()->buttons();
    ASSERT_EQ(buttons.size(), 45);
    // A missing index reads as 0, which is the first dungeon; only a stored -1 means that none is
    // selected. The button is checked even though the whole group is disabled.
    EXPECT_TRUE(control<QRadioButton>(page, "1022")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(page, "1021")->isChecked());
    EXPECT_EQ(control<QLineEdit>(page, "1100")->text(), "0");
    for (QAbstractButton* button : buttons) EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    QCheckBox* sweep = control<QCheckBox>(page, "1030");
    sweep->click();
    for (QAbstractButton* button : buttons) EXPECT_TRUE(button->isEnabled());
    sweep->click();
    for (QAbstractButton* button : buttons) EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(page, "1022")->isChecked());  // the selection stays
}

// The order of the table is part of the file format, since a section stores the position in it.
// Moving or inserting an entry would make stored positions point at other dungeons. The ranges
// hold 7, 7, 7, 8, 7, 7 and 2 entries, 45 in all, as many as the page has buttons.
TEST(SingleDungeonPage, TheGameIdentifiersRunInSevenRanges) {
    std::vector<int> expected;
    for (const auto& [first, last] : {std::pair{1001, 1007}, {1101, 1107}, {1201, 1207}, {1301, 1308}, {1401, 1407},
                                      {1501, 1507}, {1601, 1602}})
        for (int id = first; id <= last; ++id) expected.push_back(id);
    std::vector<int> actual;
    for (const PageSingleCopy::Dungeon& dungeon : PageSingleCopy::kDungeons) actual.push_back(dungeon.campaignId);
    EXPECT_EQ(actual, expected);
}

TEST(StatePage, ShowsEachFigureOfTheRecordItIsHanded) {
    PageHangOnState page;
    EXPECT_EQ(control<QLabel>(page, "1150")->text(), "点击开始挂机这里才会显示您的相关数据");
    EXPECT_EQ(control<QLabel>(page, "1119")->text(), "Static");

    // All the figures differ from one another, so a label wired to the wrong member shows a wrong
    // text and fails.
    ZDEng::PlayerInfo info;
    info.nickName = "北风";  // UTF-8, as the game client reports it
    info.grades = 37;
    info.gold = 125000;
    info.hp = 900;
    info.waterCrystal = 12;
    info.weary = 88;
    info.poputlation = 3400;
    info.strategy = 56;
    info.point = 7;
    info.maxHP = 1000;
    info.maxExp = 54321;
    page.showRecord(info);
    const std::pair<const char*, const char*> shown[] = {
        {"1150", "北风"}, {"1040", "37"}, {"1119", "125000"}, {"1122", "900"}, {"1120", "12"}, {"1123", "88"},
        {"1118", "3400"}, {"1121", "56"}, {"1141", "7"},     {"1143", "1000"}, {"1142", "54321"},
    };
    for (const auto& [id, text] : shown) EXPECT_EQ(control<QLabel>(page, id)->text(), QString::fromUtf8(text)) << id;

    // A newer record replaces every figure.
    info.gold = 5;
    info.nickName = "南风";
    page.showRecord(info);
    EXPECT_EQ(control<QLabel>(page, "1119")->text(), "5");
    EXPECT_EQ(control<QLabel>(page, "1150")->text(), "南风");
}

TEST(StatePage, ANameWithMarkupIsShownAsTypedAndLoadsNothing) {
    // A tall picture on the local disk: a label that read the name as rich text would load it and grow.
    QTemporaryDir dir;
    const QString picture = dir.filePath("tall.png");
    // Only the height matters, as the pixels are never looked at. The file must really exist, or a
    // label that reads markup would have nothing to load and might stay small.
    QImage(8, 600, QImage::Format_RGB32).save(picture);
    const QString name = QStringLiteral("<img src=\"%1\"><b>x</b>").arg(picture);
    // Makes sure that Qt would take this name for rich text if the label were left to decide;
    // otherwise the checks below would prove nothing.
    ASSERT_TRUE(Qt::mightBeRichText(name));

    PageHangOnState page;
    ZDEng::PlayerInfo info;
    info.nickName = name.toStdString();
    page.showRecord(info);
    QLabel* label = control<QLabel>(page, "1150");
    EXPECT_EQ(label->text(), name);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // One line of plain text stays far below 100 pixels, while the picture alone would bring the
    // label to about 600.
    EXPECT_LT(label->sizeHint().height(), 100);
}
