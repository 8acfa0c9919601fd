// The settings window: its tabs and title, loading the position from the file, saving then sending on
// "保存", and leaving the file and the engine alone on "取消".
#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cerrno>
#include <optional>

#include "platform/DurableFile.h"
#include "settings/NorrConfigDlg.h"
#include "settings/SettingsPage.h"
#include "SettingsTestSupport.h"

namespace {

class NorrConfigDlgTest : public SettingsFileTest {
protected:
    // Shows the window without running a modal loop, so the test goes on and clicks the buttons
    // itself. The reporter is set before show(), and the read errors that tests expect right after
    // opening arrive in m_errors through it.
    std::unique_ptr<NorrConfigDlg> open(int position) {
        auto dialog = std::make_unique<NorrConfigDlg>(position, m_store);
        dialog->setErrorReporter([this](const QString& text) { m_errors.push_back(text); });
        dialog->show();
        return dialog;
    }
    // Looks inside one tab only and matches type as well as id, because ids repeat across the
    // tabs: "1100" is a check box on tab 4 and a number field on tab 3. Tab 0 is the state page,
    // so the settings pages start at 1.
    template <typename T>
    T* control(NorrConfigDlg& dialog, int tab, const char* id) {
        return dialog.tabs()->widget(tab)->findChild<T*>(QString::fromLatin1(id));
    }

    QStringList m_errors;
};

}  // namespace

TEST_F(NorrConfigDlgTest, FirstOpeningCreatesTheFileAndShowsTheDefaults) {
    const auto dialog = open(4);
    EXPECT_EQ(dialog->windowTitle(), "配置窗口 - 位置 4");
    QStringList captions;
    for (int i = 0; i < dialog->tabs()->count(); ++i) captions << dialog->tabs()->tabText(i);
    EXPECT_EQ(captions, QStringList({"挂机状态", "基本/背包", "军事设置", "单人副本", "农场设置", "任务系统"}));
    EXPECT_EQ(dialog->tabs()->currentIndex(), 0);
    EXPECT_TRUE(fileExists());
    EXPECT_EQ(control<QLineEdit>(*dialog, 2, "1087")->text(), "100");
    EXPECT_EQ(control<QLineEdit>(*dialog, 1, "1035")->text(), "1000");
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(NorrConfigDlgTest, TheTabStripShowsOnePageAtATime) {
    const auto dialog = open(1);
    dialog->tabs()->setCurrentIndex(3);
    // isVisible() is true only when the ancestors are visible too, so this check depends on open()
    // having shown the window.
    for (int i = 0; i < dialog->tabs()->count(); ++i) EXPECT_EQ(dialog->tabs()->widget(i)->isVisible(), i == 3) << i;
}

TEST_F(NorrConfigDlgTest, SavingRewritesThePositionThenSendsIt) {
    std::string fileWhenSent;
    // The sender takes a copy of the file at the moment a message goes out. If sending came before
    // the write, that copy would hold the old bytes and differ from the file compared with it
    // below.
    SettingsStore store(path(), [&](const std::string& message) {
        m_sent.push_back(message);
        fileWhenSent = fileBytes();
    });
    auto watched = std::make_unique<NorrConfigDlg>(2, store);
    watched->show();
    const std::string before = fileBytes();
    control<QCheckBox>(*watched, 5, "1110")->setChecked(true);
    // Outside the field's range of 1 to 5, so the save must write 5; the 9 must not reach the
    // file.
    control<QLineEdit>(*watched, 1, "1036")->setText("9");
    watched->findChild<QPushButton*>("IDOK")->click();

    EXPECT_EQ(watched->result(), QDialog::Accepted);
    const Json::Value file = parsed(fileBytes());
    EXPECT_EQ(file["2"][g("任务系统")][g("自动提交已完成的主线/日常任务")].asInt(), 1);
    EXPECT_EQ(file["2"][g("基本背包")][g("符文等级")].asInt(), 5);
    for (const char* other : {"1", "3", "4", "5"}) EXPECT_EQ(file[other], parsed(before)[other]) << other;
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(fileWhenSent, fileBytes());
    // The expected message is built from the file's own member for position 2, so what is sent has
    // to match what was stored, byte for byte.
    EXPECT_EQ(m_sent[0], norr::writeJson([&] {
                  Json::Value message;
                  message["cmd"] = 4;
                  message["confs"] = file["2"];
                  message["robotId"] = 2;
                  return message;
              }()));
}

TEST_F(NorrConfigDlgTest, CancelLeavesTheFileAndTheEngineAlone) {
    const auto dialog = open(3);
    const std::string before = fileBytes();
    // Both controls have the id "1100" but sit on different tabs. Each is changed so that a save
    // by mistake would alter the file.
    control<QCheckBox>(*dialog, 4, "1100")->setChecked(true);
    control<QLineEdit>(*dialog, 3, "1100")->setText("55");
    dialog->findChild<QPushButton*>("IDCANCEL")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(NorrConfigDlgTest, AnUnreadableFileIsReportedKeptAndTheWindowShowsZeros) {
    const std::string unreadable = "{\n  \"1\": {}, \"2\": {}\n}\n";
    writeFile(unreadable);
    const auto dialog = open(1);
    // The message names the copy of the old file, which holds it byte for byte.
    ASSERT_EQ(m_errors.size(), 1);
    const QStringList lines = m_errors[0].split('\n');
    ASSERT_EQ(lines.size(), 2) << m_errors[0].toStdString();
    EXPECT_EQ(lines[0], "读取配置信息错误！");
    ASSERT_TRUE(lines[1].startsWith("原来的文件已另存为 ")) << lines[1].toStdString();
    const QString kept = lines[1].mid(QStringLiteral("原来的文件已另存为 ").size());
    EXPECT_TRUE(QFileInfo(kept).fileName().startsWith("data.bad-")) << kept.toStdString();
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll().toStdString(), unreadable);
    EXPECT_EQ(control<QLineEdit>(*dialog, 2, "1087")->text(), "0");

    dialog->findChild<QPushButton*>("IDOK")->click();
    // Saving reads the file again and meets the same error, so the same text comes twice, with the
    // same name for the kept copy.
    EXPECT_EQ(m_errors, QStringList({m_errors[0], m_errors[0]}));
    const Json::Value file = parsed(fileBytes());
    // Position 2 stood in the old text but is gone now: the save starts from an empty document
    // when the old one could not be read, and adds only its own position.
    EXPECT_EQ(file.getMemberNames(), std::vector<std::string>{"1"});
    EXPECT_EQ(m_sent.size(), 1u);
}

TEST_F(NorrConfigDlgTest, AFileThatCannotBeReadIsNamedAndLeftAlone) {
    const QString data = QString::fromStdString(path());
    ASSERT_TRUE(QDir().mkdir(data));  // unreadable as a file for root too
    const auto dialog = open(1);
    const QString named = QStringLiteral("读取配置信息错误！\n无法读取文件 %1，它不会被覆盖。").arg(QFileInfo(data).absoluteFilePath());
    EXPECT_EQ(m_errors, QStringList({named}));
    dialog->findChild<QPushButton*>("IDOK")->click();
    // The save tries to read again, which repeats the first message, and then gives up with its
    // own. No copy is kept here and nothing is sent, unlike the case where the file's bytes could
    // be read.
    EXPECT_EQ(m_errors, QStringList({named, named, QStringLiteral("保存配置信息失败！")}));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(NorrConfigDlgTest, AMissingSectionLoadsAsZeros) {
    writeFile(g(R"({"2":{"军事设置":{"打地下迷宫到达层数":40}}})"));
    const auto dialog = open(2);
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(control<QLineEdit>(*dialog, 2, "1087")->text(), "40");
    // A missing section gives 0, not the default, and the field shows it although its range starts
    // at 1, because loading does not limit numbers.
    EXPECT_EQ(control<QLineEdit>(*dialog, 1, "1036")->text(), "0");
}

TEST_F(NorrConfigDlgTest, ASaveThatCannotReachTheDiskIsReportedWithItsReason) {
    struct Case {
        const char* name;
        std::string data;           // the settings file's path
        std::optional<int> fault;   // an error the disk gives while the new file is written
        QString text;
    };
    // The text in brackets is the system's own description of the error: ENOSPC in the first case,
    // a missing folder in the second.
    const Case cases[] = {
        {"a full disk", path(), ENOSPC, QStringLiteral("保存配置信息失败！（No space left on device）")},
        {"no such folder", m_dir.filePath(QStringLiteral("missing/data")).toStdString(), std::nullopt,
         QStringLiteral("保存配置信息失败！（No such file or directory）")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(g(R"({"1":{"a":1},"2":{"b":2}})"));
        const std::string before = fileBytes();
        SettingsStore store(c.data, [this](const std::string& message) { m_sent.push_back(message); });
        NorrConfigDlg dialog(1, store);
        QStringList echoed;
        // m_errors belongs to the fixture and lives through both cases, while echoed is new in
        // each; without the clear their comparison would fail in the second case.
        m_errors.clear();
        dialog.setErrorReporter([this](const QString& text) { m_errors.push_back(text); });
        dialog.setErrorEcho([&](const QString& text) { echoed.push_back(text); });
        dialog.show();
        // Set only after the window has opened, so that the fault meets the save, and destroyed at
        // the end of each round, before the next case writes its file.
        std::optional<norr::gui::ScopedWriteFault> fault;
        if (c.fault) fault.emplace(norr::gui::WriteStep::Write, *c.fault);
        dialog.findChild<QPushButton*>("IDOK")->click();
        ASSERT_FALSE(m_errors.isEmpty());
        EXPECT_EQ(m_errors.back(), c.text);  // after the read errors of a file that is not there
        EXPECT_EQ(echoed, m_errors);
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"data"});  // no temporary left
    }
}
