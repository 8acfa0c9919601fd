// norrwisp.ini as a start reads it: every group from the one reading, and for each group a value it does
// not take, with the exact text that names it and the default taken instead.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/ProgramIni.h"
#include "web/WebSettings.h"

namespace norr::gui {
namespace {

QString put(const QTemporaryDir& dir, const QByteArray& text) {
    const QString path = dir.filePath(QString::fromLatin1(kEndpointsFileName));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    return path;
}

// What [web] of the reading says when the start resolves it without options (empty when it starts).
QString webSays(const ProgramIni& ini) {
    WebSettings web;
    QString error;
    return resolveWebSettings(ini.file, kDefaultLinkPort, AppOptions(), web, error) ? QString() : error;
}

TEST(ProgramIniTest, EveryGroupComesFromTheOneReading) {
    QTemporaryDir dir;
    const QString path = put(dir,
                             "[endpoints]\nentry_url=http://127.0.0.1:8000\nlink_port=10100\n"
                             "[watchdog]\nlink_timeout_s=90\n[alerts]\ndailies_done=off\n"
                             "[view]\nrestore=false\nopen_positions=2,4\n[history]\nretention_days=7\n"
                             "[plan]\nposition2=mon 07:30-09:00; tue 10:00-11:00\npace_max_s=5\n"
                             "[notify]\nntfy_url=https://ntfy.example/t\n[web]\nenabled=true\nlisten=127.0.0.1:10190\n");
    const ProgramIni ini = readProgramIni(path);
    // Gone after the reading: whatever a start takes comes from it, nothing reads the file again.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(ini.endpoints.entryUrl, "http://127.0.0.1:8000");
    EXPECT_EQ(ini.endpoints.linkPort, 10100);
    EXPECT_TRUE(ini.endpoints.writeError.isEmpty());
    EXPECT_EQ(ini.watchdog.linkTimeoutS, 90);
    EXPECT_FALSE(ini.alerts.dailiesDone);
    EXPECT_FALSE(ini.view.restore);
    EXPECT_EQ(ini.view.lastExit.open, (std::vector<int>{2, 4}));
    EXPECT_EQ(ini.history.retentionDays, 7);
    EXPECT_EQ(ini.plan.ruleTexts[1], "mon 07:30-09:00; tue 10:00-11:00");
    EXPECT_TRUE(ini.plan.plan(2).has_value());
    EXPECT_EQ(ini.plan.paceMaxS, 5);
    EXPECT_EQ(ini.notify.ntfyUrl, "https://ntfy.example/t");
    WebSettings web;
    QString error;
    ASSERT_TRUE(resolveWebSettings(ini.file, ini.endpoints.linkPort, AppOptions(), web, error)) << error.toStdString();
    EXPECT_TRUE(web.enabled);
    EXPECT_EQ(web.port, 10190);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ProgramIniTest, AFileItRefusesIsReadAsEmptyWithItsReason) {
    QTemporaryDir dir;
    const QString path = put(dir, "[watchdog]\nlink_timeout_s=90\n[endpoints]\nlink_port=@Variant(\\0\\0\\0\\x7f)\n");
    const ProgramIni ini = readProgramIni(path);
    EXPECT_EQ(ini.file.refusal, "line 4 holds a serialized value (@Variant)");
    EXPECT_TRUE(ini.file.values.isEmpty());
    EXPECT_TRUE(ini.file.text.isEmpty());
    EXPECT_EQ(ini.watchdog.linkTimeoutS, WatchdogSettings().linkTimeoutS);
    EXPECT_TRUE(ini.endpoints.badLinkPort.isEmpty());
}

// One value a group does not take: the text that names it, and the default the group goes on with.
TEST(ProgramIniTest, EachGroupNamesAValueItDoesNotTakeAndTakesItsDefault) {
    struct Case {
        const char* ini;
        std::function<QString(const ProgramIni&)> said;  // the whole text, FILE for the file's path
        QString text;
        std::function<bool(const ProgramIni&)> defaulted;
    };
    const auto first = [](const QStringList& notices) { return notices.value(0) + (notices.size() > 1 ? "+" : ""); };
    const std::vector<Case> cases = {
        {"[endpoints]\nlink_port=ten\n", [](const ProgramIni& i) { return i.endpoints.badLinkPortText; },
         "Norrwisp: link_port in FILE is not a port from 1 to 65535: ten",
         [](const ProgramIni& i) { return i.endpoints.linkPort == kDefaultLinkPort; }},
        {"[watchdog]\nreply_timeout_s=0\n", [&](const ProgramIni& i) { return first(i.watchdog.notices); },
         "Norrwisp: [watchdog] reply_timeout_s is not a whole number of seconds from 1; 600 is used",
         [](const ProgramIni& i) { return i.watchdog.replyTimeoutS == 600; }},
        {"[watchdog]\ngive_up_after=-2\n", [&](const ProgramIni& i) { return first(i.watchdog.notices); },
         "Norrwisp: [watchdog] give_up_after is not a whole number from 0; 0 is used",
         [](const ProgramIni& i) { return i.watchdog.giveUpAfter == 0; }},
        {"[plan]\nstart_jitter_min=1441\n", [&](const ProgramIni& i) { return first(i.plan.notices); },
         "Norrwisp: [plan] start_jitter_min is not a whole number from 0 to 1440; 0 is used",
         [](const ProgramIni& i) { return i.plan.startJitterMin == 0; }},
        {"[plan]\npace_seed=4294967296\n", [&](const ProgramIni& i) { return first(i.plan.notices); },
         "Norrwisp: [plan] pace_seed is not a whole number from 0 to 4294967295; a new seed is used",
         [](const ProgramIni& i) { return !i.plan.seedGiven; }},
        {"[notify]\ndigest_at=7pm\n", [&](const ProgramIni& i) { return first(i.notify.notices); },
         "Norrwisp: [notify] digest_at is not a time HH:MM; there is no digest",
         [](const ProgramIni& i) { return i.notify.digestAtMinute == -1; }},
        {"[notify]\ntelegram_commands=true\n", [&](const ProgramIni& i) { return first(i.notify.notices); },
         "Norrwisp: [notify] telegram_commands needs the Telegram channel; commands from it are off",
         [](const ProgramIni& i) { return !i.notify.telegramCommands; }},
        {"[notify]\nntfy_command_url=ftp://x\n", [&](const ProgramIni& i) { return first(i.notify.notices); },
         "Norrwisp: [notify] ntfy_command_url is not an http(s) address; that channel is off",
         [](const ProgramIni& i) { return i.notify.ntfyCommandUrl.isEmpty(); }},
        {"[web]\nenabled=true\nlisten=nowhere\n", webSays, "Norrwisp: listen in [web] of FILE is not ADDR:PORT: nowhere",
         [](const ProgramIni&) { return true; }},
        // [alerts], [view] and [history] take their defaults without a word.
        {"[alerts]\nlogin_failed=maybe\n[view]\nrestore=2\n[history]\nretention_days=-1\n",
         [&](const ProgramIni& i) { return first(i.watchdog.notices + i.plan.notices + i.notify.notices); }, "",
         [](const ProgramIni& i) { return i.alerts.loginFailed && i.view.restore && i.history.retentionDays == 30; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        QTemporaryDir dir;
        const QString path = put(dir, c.ini);
        const ProgramIni ini = readProgramIni(path);
        EXPECT_EQ(c.said(ini), QString(c.text).replace(QStringLiteral("FILE"), path));
        EXPECT_TRUE(c.defaulted(ini));
    }
}

TEST(ProgramIniTest, AMissingFileIsWrittenFreshAndItsDefaultsGiveNoNotice) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kEndpointsFileName));
    const ProgramIni ini = readProgramIni(path);
    EXPECT_TRUE(ini.endpoints.writeError.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(ini.file.values.value(QStringLiteral("endpoints/entry_url")), QVariant(QString()));
    EXPECT_EQ(ini.watchdog.notices, QStringList());
    EXPECT_EQ(ini.notify.notices, QStringList());
    EXPECT_EQ(ini.plan.notices, QStringList());
}

}  // namespace
}  // namespace norr::gui
