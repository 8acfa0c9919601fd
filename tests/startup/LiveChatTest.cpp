// The running program takes commands from a Telegram-compatible bot (a local fake bot API): `status`
// names position 1, `stop 1` goes through the program's actions (position 1's page never loads, so
// there is no robot to switch), a stranger's message is dropped with one line in the log, and after a
// restart the old commands are not run again (the kept offset). Every wait is bounded.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "FakeChatServer.h"
#include "ProcessOutput.h"

namespace {

using norr::e2e::ChildProcess;
using norr::gui::test::FakeChatServer;

constexpr int kUpLimitMs = 90000;
constexpr long long kChat = 5150;

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool startProgram(ChildProcess& program, const QString& work, const QString& runtime) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.remove("NORRWISP_TRACE");
    return program.start(QStringLiteral(NORRWISP_BIN),
                         {"--headless", "--workdir", work, "--positions", "1", "--entry-url",
                          "http://127.0.0.1:9/entry.html", "--link-port", QString::number(freePort())},
                         environment);
}

// Waits, bounded, until the fake bot has `count` answers (the program's output gathered meanwhile).
bool waitForAnswers(ChildProcess& program, const FakeChatServer& bot, size_t count) {
    return program.waitUntil([&](const QString&) { return bot.telegramAnswers().size() >= count; }, kUpLimitMs) ||
           bot.telegramAnswers().size() >= count;
}

TEST(LiveChatTest, TheRunningProgramAnswersItsChatAndRunsNoCommandTwice) {
    FakeChatServer bot("42:secret", "unused", "unused");
    ASSERT_TRUE(bot.running());
    QTemporaryDir work, runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    QFile ini(work.filePath("norrwisp.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[notify]\ntelegram_api=%1\ntelegram_token=42:secret\ntelegram_chat_id=%2\n"
                             "telegram_commands=true\nkinds=startup_failed\n")
                  .arg(QString::fromStdString(bot.url()))
                  .arg(kChat)
                  .toUtf8());
    ini.close();

    bot.telegramMessage(999, "stop 1");
    bot.telegramMessage(999, "reload 1");
    bot.telegramMessage(kChat, "status");
    bot.telegramMessage(kChat, "stop 1");
    {
        ChildProcess program;
        ASSERT_TRUE(startProgram(program, work.path(), runtime.path()));
        ASSERT_TRUE(waitForAnswers(program, bot, 2)) << program.errorTail(20).toStdString();
        const auto answers = bot.telegramAnswers();
        EXPECT_EQ(answers[0].chatOrId, kChat);
        EXPECT_EQ(answers[0].text.rfind("Norrwisp\n位置1 ", 0), 0u) << answers[0].text;
        EXPECT_EQ(answers[1].text, "Norrwisp\nnot linked 1");
        EXPECT_TRUE(program.waitForText(QStringLiteral("聊天命令 (telegram): stop 1"), 10000))
            << program.output().toStdString();
        EXPECT_EQ(norr::e2e::countOccurrences(program.output(), QStringLiteral("已忽略来自 telegram 999 的消息")), 1)
            << program.output().toStdString();
        EXPECT_EQ(program.terminate(30000), 0) << program.errorTail(20).toStdString();
    }
    QFile state(work.filePath("norrwisp-chat.state"));
    EXPECT_EQ(state.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    const size_t polls = bot.offsetsAsked().size();
    bot.telegramMessage(kChat, "help");
    ChildProcess again;
    ASSERT_TRUE(startProgram(again, work.path(), runtime.path()));
    ASSERT_TRUE(waitForAnswers(again, bot, 3)) << again.errorTail(20).toStdString();
    EXPECT_EQ(bot.offsetsAsked().at(polls), 5);  // the four old updates are behind the kept offset
    EXPECT_EQ(bot.telegramAnswers()[2].text.rfind("Norrwisp\nNorrwisp 命令", 0), 0u) << bot.telegramAnswers()[2].text;
    EXPECT_EQ(norr::e2e::countOccurrences(again.output(), QStringLiteral("聊天命令 (telegram)")), 1)
        << again.output().toStdString();
    EXPECT_EQ(again.terminate(30000), 0) << again.errorTail(20).toStdString();
    EXPECT_EQ(bot.telegramAnswers().size(), 3u);
}

}  // namespace
