// Settings set from outside the window: a copy to other positions (the window's button, copy-settings)
// and the settings API's read and replacement. What they write is byte for byte what the window's save
// writes for the same values, in one write of the file, the other positions' members untouched; what
// the pages cannot take is refused with the key named and the file unchanged.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "settings/CopySettingsDialog.h"
#include "settings/NorrConfigDlg.h"
#include "settings/SettingsCopy.h"
#include "SettingsDocument.h"
#include "SettingsTestSupport.h"

namespace {

class SettingsCopyTest : public SettingsFileTest {
protected:
    // A window's save of position `position` with a few values changed, as a user would.
    void saveInWindow(int position) {
        NorrConfigDlg dialog(position, m_store);
        dialog.show();
        dialog.tabs()->widget(1)->findChild<QCheckBox*>("1044")->setChecked(true);
        dialog.tabs()->widget(1)->findChild<QLineEdit*>("1036")->setText("9");  // limited to 5
        dialog.tabs()->widget(2)->findChild<QLineEdit*>("1088")->setText("7");
        dialog.findChild<QPushButton*>("IDOK")->click();
    }
    std::string member(int position) { return norr::writeJson(parsed(fileBytes())[std::to_string(position)]); }
    int countWrites() {
        m_writes = 0;
        m_store.setCommitGate([this] {
            ++m_writes;
            return true;
        });
        return 0;
    }
    int m_writes = 0;
};

}  // namespace

TEST_F(SettingsCopyTest, ACopyWritesTheSourceAsTheWindowSavesItToEachTargetInOneWrite) {
    m_store.writeDefaultSettingsFile();
    saveInWindow(1);
    // Position 4 was edited by hand: a copy must not touch it, byte for byte.
    Json::Value root = parsed(fileBytes());
    root["4"][g("基本背包")][g("符文等级")] = 3;
    root["4"]["extra"] = "kept";
    writeFile(SettingsStore::settingsText(root));
    const std::string fourBefore = member(4), fiveBefore = member(5);
    countWrites();
    m_sent.clear();

    SettingsCopy copy(m_store);
    const SettingsCopy::Outcome outcome = copy.copyPosition(1, {2, 3});
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(m_writes, 1);
    EXPECT_EQ(member(2), member(1));
    EXPECT_EQ(member(3), member(1));
    EXPECT_EQ(member(4), fourBefore);
    EXPECT_EQ(member(5), fiveBefore);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[0], norr::settingsMessage(2, parsed(fileBytes())["1"]));
    EXPECT_EQ(m_sent[1], norr::settingsMessage(3, parsed(fileBytes())["1"]));
}

TEST_F(SettingsCopyTest, TheWindowsButtonCopiesWhatThePagesShowToTheChosenPositions) {
    m_store.writeDefaultSettingsFile();
    saveInWindow(5);  // the window's save of these values, for comparison
    const std::string saved = member(5);
    const std::string oneBefore = member(1);
    countWrites();
    m_sent.clear();

    NorrConfigDlg dialog(1, m_store);
    dialog.show();
    dialog.tabs()->widget(1)->findChild<QCheckBox*>("1044")->setChecked(true);
    dialog.tabs()->widget(1)->findChild<QLineEdit*>("1036")->setText("9");
    dialog.tabs()->widget(2)->findChild<QLineEdit*>("1088")->setText("7");
    int askedFor = 0;
    dialog.setCopyTargetChooser([&](int from) {
        askedFor = from;
        return std::vector<int>{2, 4};
    });
    dialog.findChild<QPushButton*>("copyButton")->click();
    EXPECT_EQ(askedFor, 1);
    EXPECT_EQ(m_writes, 1);
    EXPECT_EQ(member(2), saved);
    EXPECT_EQ(member(4), saved);
    EXPECT_EQ(member(1), oneBefore);  // this position is saved by "保存" only
    EXPECT_EQ(m_sent.size(), 2u);
}

TEST_F(SettingsCopyTest, APutIsCheckedAsThePagesTakeItAndWrittenAsTheWindowSaves) {
    m_store.writeDefaultSettingsFile();
    saveInWindow(3);
    const std::string windowSaved = member(3);
    SettingsCopy copy(m_store);

    struct Refusal {
        const char* body;
        const char* error;
    };
    const std::vector<Refusal> refusals = {
        {R"({"基本背包":{"符文等级":9}})", R"("基本背包"."符文等级": 9 is out of range (1 to 5))"},
        {R"({"基本背包":{"捐献黄金最小值":-3}})", R"("基本背包"."捐献黄金最小值": -3 is out of range (0 and up))"},
        {R"({"基本背包":{"不存在":1}})", R"("基本背包"."不存在" is not a key of the settings)"},
        {R"({"其他":{}})", R"("其他" is not a section of the settings)"},
        {R"({"基本背包":{"自动内政征收":2}})", R"("基本背包"."自动内政征收": must be 0 or 1)"},
        {R"({"军事设置":{"进入公会秘境小时":"7"}})", R"("军事设置"."进入公会秘境小时": must be a whole number)"},
        {R"({"军事设置":{"自动单人挑战":5}})", R"("军事设置"."自动单人挑战": 5 is out of range (-1 to 4))"},
        {R"({"基本背包":{"出售装备等级":4}})", R"("基本背包"."出售装备等级": 4 is out of range (0 to 3))"},
        {R"({"基本背包":[]})", R"("基本背包" must be an object)"},
        {R"([1])", "the body must be a JSON object of sections, such as {\"基本背包\":{\"自动内政征收\":1}}"},
    };
    const std::string before = fileBytes();
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.body);
        const SettingsCopy::Outcome outcome = copy.put(2, r.body);
        EXPECT_EQ(outcome.kind, SettingsCopy::Outcome::Kind::Invalid);
        EXPECT_EQ(outcome.error, r.error);
        EXPECT_EQ(fileBytes(), before);
    }
    EXPECT_TRUE(m_sent.empty() || m_sent.size() == 1u);  // the window's save sent one

    // The same values as the window's save of position 3: the same bytes.
    m_sent.clear();
    const SettingsCopy::Outcome saved =
        copy.put(2, R"({"基本背包":{"自动内政征收":1,"符文等级":5},"军事设置":{"进入公会秘境小时":7}})");
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(member(2), windowSaved);
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(saved.document, SettingsCopy::recoded(parsed(fileBytes())["2"], &norr::fromGbk));

    // What a read gives can be put back as it is (a default document too).
    const SettingsCopy::Outcome read = copy.read(4);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.document, SettingsCopy::recoded(norr::defaultSettingsDocument(), &norr::fromGbk));
    EXPECT_TRUE(copy.put(4, norr::writeJson(read.document)).ok());
}

TEST(CopySettingsDialogTest, OffersTheOtherPositionsAndGivesThoseChecked) {
    CopySettingsDialog dialog(3);
    QStringList captions;
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>()) captions << box->text();
    EXPECT_EQ(captions, QStringList({"位置1", "位置2", "位置4", "位置5"}));
    EXPECT_TRUE(dialog.chosen().empty());
    dialog.findChild<QCheckBox*>("copyTo5")->setChecked(true);
    dialog.findChild<QCheckBox*>("copyTo1")->setChecked(true);
    EXPECT_EQ(dialog.chosen(), (std::vector<int>{1, 5}));
    dialog.findChild<QPushButton*>("copyOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
