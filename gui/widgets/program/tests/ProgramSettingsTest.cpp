// The program settings window against a real norrwisp.ini: a change is saved with every comment and
// unknown key kept, a value a group's reader does not take is refused with that reader's own message and
// nothing is written, and the fresh file's commented defaults are the readers' own defaults.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "alerts/AlertSettings.h"
#include "config/AppOptions.h"
#include "notify/NotifySettings.h"
#include "plan/PlanSettings.h"
#include "program/ProgramKeys.h"
#include "program/ProgramSettingsDlg.h"
#include "schedule/SchedulePlacement.h"
#include "shell/ViewSettings.h"
#include "shell/WatchdogSettings.h"
#include "web/WebSettings.h"

namespace norr::gui {
namespace {

// A file that cannot be opened reads as empty, which then fails a comparison with expected text.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void. Its failure leaves only this helper; the calling
// test goes on.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Finds an editor by its "group/key" object name and its widget type. Asking for the wrong type
// gives null just as an unknown key does, and the tests use the result at once, so both must match
// what the dialog built.
template <typename Editor>
Editor* editor(ProgramSettingsDlg& dialog, const char* key) {
    auto* found = dialog.findChild<Editor*>(QString::fromLatin1(key));
    EXPECT_NE(found, nullptr) << key;
    return found;
}

// Holds one case of each thing a save must leave alone: comments in both styles, a group the test
// does not touch, an unknown key and a commented-out default. The alerts, view and plan groups are
// absent, so saving into them has to create them.
const QByteArray kMine =
    "; my notes on this machine\n"
    "[endpoints]\nentry_url=http://127.0.0.1:8000\n\n"
    "[web]\n# the phone reaches this one\nlisten=127.0.0.1:10080\nmy_own_key=kept\n\n"
    "[watchdog]\n; link_timeout_s=120\n";

// A rule with a ";", which QSettings alone would cut there.
const QString kRule = QStringLiteral("mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00");

// Changes one key of each sort of editor and place in the file: a line replaced, a line added to
// an existing group, and three groups that do not exist yet. The whole file is then compared byte
// for byte.
TEST(ProgramSettingsTest, ASaveKeepsCommentsAndUnknownKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kEndpointsFileName);
    put(path, kMine);
    {
        // The inner scope ends this window before the file is checked, so the later one can only
        // show what was read from disk.
        ProgramSettingsDlg dialog(path);
        EXPECT_EQ(editor<QLineEdit>(dialog, "web/listen")->text(), "127.0.0.1:10080");
        editor<QLineEdit>(dialog, "web/listen")->setText("127.0.0.1:10090");
        editor<QCheckBox>(dialog, "alerts/dailies_done")->setChecked(false);
        // The file has this key only as a comment, so the save has to add a line and leave the
        // comment standing.
        editor<QLineEdit>(dialog, "watchdog/link_timeout_s")->setText("90");
        editor<QComboBox>(dialog, "view/schedule")->setCurrentText("side");
        editor<QLineEdit>(dialog, "plan/position2")->setText(kRule);
        EXPECT_TRUE(dialog.save()) << dialog.status().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The listen line changes in place, link_timeout_s lands under its commented default, and the
    // new groups follow at the end, each after a blank line. The rule is quoted because of its
    // ";".
    EXPECT_EQ(bytesOf(path),
              "; my notes on this machine\n"
              "[endpoints]\nentry_url=http://127.0.0.1:8000\n\n"
              "[web]\n# the phone reaches this one\nlisten=127.0.0.1:10090\nmy_own_key=kept\n\n"
              "[watchdog]\n; link_timeout_s=120\nlink_timeout_s=90\n\n"
              "[alerts]\ndailies_done=false\n\n"
              "[view]\nschedule=side\n\n"
              "[plan]\nposition2=\"mon-fri 07:30-09:00,18:00-23:30; sat,sun 09:00-01:00\"\n");
    // The readers read what was saved, and the window shows it again.
    EXPECT_EQ(loadWatchdogSettings(readIniValues(path)).linkTimeoutS, 90);
    EXPECT_FALSE(loadAlertSettings(readIniValues(path)).dailiesDone);
    EXPECT_EQ(loadSchedulePlacement(readIniValues(path)), SchedulePlacement::Side);
    const PlanSettings plan = loadPlanSettings(readIniValues(path));
    // ruleTexts counts from 0 and plan() from 1, so both lines speak of position 2.
    EXPECT_EQ(plan.ruleTexts[1], kRule);
    EXPECT_TRUE(plan.plan(2).has_value());
    ProgramSettingsDlg again(path);
    EXPECT_EQ(editor<QLineEdit>(again, "plan/position2")->text(), kRule);
    EXPECT_EQ(editor<QLineEdit>(again, "web/listen")->text(), "127.0.0.1:10090");
    EXPECT_FALSE(editor<QCheckBox>(again, "alerts/dailies_done")->isChecked());
    // The directory must hold the ini file alone: a save may leave no temporary or backup file
    // behind, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{kEndpointsFileName});
}

// What the group's reader says of `key=value` in a file at `path`.
QString readerSays(const QString& path, const QString& key, const QString& value) {
    // Writes a small file with just this key and gives the first complaint found, or an empty text
    // when the value is taken. The web server is switched on so that its reader looks at its keys.
    // For a web key the file gets a second [web] header, and both parts have to be read as one
    // group.
    QFile::remove(path);
    put(path, QByteArray("[web]\nenabled=true\n[") + key.section('/', 0, 0).toUtf8() + "]\n" +
                  key.section('/', 1).toUtf8() + '=' + value.toUtf8() + '\n');
    WebSettings web;
    QString error;
    // The web reader stops at a fault and gives one error; the others return settings together
    // with a list of notices.
    if (!resolveWebSettings(readIniValues(path), kDefaultLinkPort, AppOptions(), web, error)) return error;
    const PlanSettings plan = loadPlanSettings(readIniValues(path));
    QStringList notices = loadNotifySettings(readIniValues(path)).notices + loadWatchdogSettings(readIniValues(path)).notices + plan.notices;
    // Added last, so the rule's own problem is returned only when there are no notices. Position 1
    // is enough, as it is the only rule among the cases.
    notices << plan.problemText(1);
    return notices.value(0);
}

// The expected message is taken from the reader and not spelled out here, so rewording it does not
// break the test, while a window that words it differently does.
TEST(ProgramSettingsTest, AValueTheReaderRefusesIsNotSaved) {
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"web/listen", "nowhere"},           {"web/session_hours", "0"},
        {"web/public_url", "ftp://x"},       {"web/token", "abc"},
        {"notify/webhook_url", "file:///x"}, {"notify/not_playing_minutes", "-1"},
        {"notify/kinds", "everything"},      {"watchdog/link_timeout_s", "0"},
        {"watchdog/give_up_after", "never"}, {"notify/digest_at", "25:99"},
        {"notify/ntfy_command_url", "ftp://x"}, {"plan/position1", "someday 25:00-26:00"},
        {"plan/pace_max_s", "-3"},             {"plan/pace_seed", "lucky"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QTemporaryDir dir;
        const QString path = dir.filePath(kEndpointsFileName);
        const QString said = readerSays(path, c.key, c.value);
        // Guards the case itself: with a value the reader accepts, there would be no refusal to
        // test.
        ASSERT_FALSE(said.isEmpty()) << "the reader takes " << c.value;
        // Switches the web server on in the old file too, so that its reader checks the web keys
        // during the save. The text "listen=" occurs once in kMine, so one line is added.
        const QByteArray old = QByteArray(kMine).replace("listen=", "enabled=true\nlisten=");
        put(path, old);
        ProgramSettingsDlg dialog(path);
        // All the keys in the table have a line edit; a switch or a choice would need another
        // editor type here.
        editor<QLineEdit>(dialog, c.key)->setText(c.value);
        EXPECT_FALSE(dialog.save());
        EXPECT_EQ(dialog.status(), QStringLiteral("未保存：") + said);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Byte equality shows that the refused save did not even rewrite the file with the same
        // settings in another form.
        EXPECT_EQ(bytesOf(path), old);
    }
}

// "soon" is no number of minutes, but the user did not touch it, so it is not among the changes.
// Only login_failed is saved, and the faulty line stays as it was.
TEST(ProgramSettingsTest, AFaultTheFileAlreadyHadDoesNotStopAnotherChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kEndpointsFileName);
    put(path, "[notify]\nnot_playing_minutes=soon\n");
    ProgramSettingsDlg dialog(path);
    editor<QCheckBox>(dialog, "alerts/login_failed")->setChecked(false);
    EXPECT_TRUE(dialog.save()) << dialog.status().toStdString();
    EXPECT_EQ(bytesOf(path), "[notify]\nnot_playing_minutes=soon\n\n[alerts]\nlogin_failed=false\n");
}

// The web switch is replaced first, while its line is still a comment; after the general
// replacement that text would no longer be found. The general one then turns each "; key=value"
// line into "key=value".
TEST(ProgramSettingsTest, TheFreshFilesCommentedDefaultsAreTheReadersDefaults) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kEndpointsFileName);
    // Every commented-out default taken in (the server on, so that its reader looks at every key): the
    // readers must read exactly their defaults, and give no notice.
    put(path, freshIniText().replace("[web]\n; enabled=false", "[web]\nenabled=true").replace("\n; ", "\n"));
    WebSettings web;
    QString error;
    ASSERT_TRUE(resolveWebSettings(readIniValues(path), kDefaultLinkPort, AppOptions(), web, error)) << error.toStdString();
    EXPECT_TRUE(web.enabled);
    EXPECT_EQ(web.host, "127.0.0.1");
    EXPECT_EQ(web.port, defaultWebPort(kDefaultLinkPort));
    EXPECT_EQ(web.sessionHours, kDefaultSessionHours);
    const NotifySettings notify = loadNotifySettings(readIniValues(path));
    // A default-constructed struct holds the reader's built-in defaults, so the comparisons follow
    // when one of them changes.
    const NotifySettings notifyDefaults;
    EXPECT_EQ(notify.notices, QStringList());
    EXPECT_EQ(notify.webhookBody, notifyDefaults.webhookBody);
    EXPECT_EQ(notify.telegramApi, notifyDefaults.telegramApi);
    EXPECT_TRUE(notify.kinds.isEmpty());
    EXPECT_EQ(notify.notPlayingMinutes, notifyDefaults.notPlayingMinutes);
    EXPECT_EQ(notify.startupFailed, notifyDefaults.startupFailed);
    for (const QStringList& own : notify.channelKinds) EXPECT_TRUE(own.isEmpty()) << "an empty list: every kind";
    EXPECT_EQ(notify.digestAtMinute, notifyDefaults.digestAtMinute);
    EXPECT_EQ(notify.telegramCommands, notifyDefaults.telegramCommands);
    EXPECT_TRUE(notify.ntfyCommandUrl.isEmpty());
    const AlertSettings alerts = loadAlertSettings(readIniValues(path));
    EXPECT_TRUE(alerts.loginFailed && alerts.stoppedPlaying && alerts.dailiesDone);
    const WatchdogSettings watchdog = loadWatchdogSettings(readIniValues(path));
    const WatchdogSettings watchdogDefaults;
    EXPECT_EQ(watchdog.notices, QStringList());
    EXPECT_EQ(watchdog.enabled, watchdogDefaults.enabled);
    EXPECT_EQ(watchdog.linkTimeoutS, watchdogDefaults.linkTimeoutS);
    EXPECT_EQ(watchdog.relinkTimeoutS, watchdogDefaults.relinkTimeoutS);
    EXPECT_EQ(watchdog.replyTimeoutS, watchdogDefaults.replyTimeoutS);
    EXPECT_EQ(watchdog.backoffFirstS, watchdogDefaults.backoffFirstS);
    EXPECT_EQ(watchdog.backoffMaxS, watchdogDefaults.backoffMaxS);
    EXPECT_EQ(watchdog.giveUpAfter, watchdogDefaults.giveUpAfter);
    // The placement has no settings struct to compare with, so its default is named here.
    EXPECT_EQ(loadSchedulePlacement(readIniValues(path)), SchedulePlacement::Tab);
    const PlanSettings plan = loadPlanSettings(readIniValues(path));
    EXPECT_EQ(plan.notices, QStringList());
    // Positions count from 1. A rule at its default must give no plan and also no problem, as an
    // unset rule is not a fault.
    for (int n = 1; n <= PlanSettings::kPositions; ++n) {
        EXPECT_FALSE(plan.plan(n).has_value()) << n;
        EXPECT_EQ(plan.problemText(n), QString()) << n;
    }
    EXPECT_EQ(plan.paceMaxS, 0);
    EXPECT_EQ(plan.startJitterMin, 0);
    // The seed's default line must count as no seed given.
    EXPECT_FALSE(plan.seedGiven);
    const ViewSettings view = loadViewSettings(readIniValues(path));
    const ViewSettings viewDefaults;
    EXPECT_EQ(view.restore, viewDefaults.restore);
    EXPECT_EQ(view.closeToTray, viewDefaults.closeToTray);
    EXPECT_EQ(loadEndpoints(readIniValues(path)).linkPort, kDefaultLinkPort);
}

}  // namespace
}  // namespace norr::gui
