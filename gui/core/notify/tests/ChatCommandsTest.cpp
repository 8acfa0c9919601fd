// Commands from the chat against a local fake bot API and a local ntfy-style topic on real sockets:
// every command answered on the channel it came from, through the program's actions; a message from
// another chat dropped and logged once; a restart that does not run an old command again (the kept
// offset and since=); a flood cut by the rate limit; a pause that ends on the monotonic clock; and the
// closed set of words, which names no file, path or option. Every wait is bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "Clock.h"
#include "FakeChatServer.h"
#include "notify/ChatCommand.h"
#include "notify/ChatControl.h"
#include "notify/CommandRateLimit.h"
#include "notify/NotifySettings.h"
#include "state/ProgramModel.h"
#include "web/tests/WebFixture.h"

namespace norr::gui {

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using test::ChatMessage;
using test::FakeChatServer;

// The chat the settings allow; the tests send from kStranger to show that another chat gets no
// answer.
constexpr long long kChat = 424242;
constexpr long long kStranger = 777;
constexpr int kWaitLimitMs = 10000;

// Turns the event loop by hand between checks, since the chat control works through events and
// would stand still if the test merely slept. The condition is checked before the time limit, so a
// result already there returns true at once. Returns false when the limit passes, which callers
// turn into a failure with ASSERT_TRUE.
bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Turns the event loop for `ms` (to show that nothing more comes).
void settle(int ms) {
    // The condition can't come true, so the loop runs for the full time and the false result is
    // ignored.
    waitUntil([] { return false; }, ms);
}

QString text(const ChatMessage& m) { return QString::fromStdString(m.text); }

// With `answers` true this keeps the messages carrying the answer tag, with false the others.
// Commands and answers share one topic, so the tag is what tells them apart.
std::vector<ChatMessage> untagged(const std::vector<ChatMessage>& topic, bool answers) {
    std::vector<ChatMessage> out;
    for (const ChatMessage& m : topic) {
        if ((m.tags == "norrwisp-answer") == answers) out.push_back(m);
    }
    return out;
}

// Position 1 open with 北风 playing and one task due in 4:59; position 2 open without a robot.
void openTwoPositions(ProgramModel& model) {
        // The 299000 ms are the 4:59 that the expected countdowns start from, so a change here
        // means changing the status and schedule texts in the tests too.
        PositionModel& one = model.position(1);
        one.setOpen(true);
        ZDEng::PlayerInfo player;
        player.nickName = "北风";
        one.setPlayer(player, true);
        RobotSnapshot snapshot;
        snapshot.robotId = 1;
        snapshot.ready = true;
        snapshot.running = true;
        SnapshotTask tax;
        tax.label = QStringLiteral("内政征收");
        tax.dueInMs = 299000;
        snapshot.tasks = {tax};
        one.setSnapshot(snapshot, 0);
        model.position(2).setOpen(true);
}

// Joins a chat control to the fake server, a model with two open positions and recording actions.
// Each test holds its control in a local variable, so the control is gone before the members it
// uses: its log callback captures `this`, and its runner works on `actions` and `model`.
class ChatCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start shows up here and not as a row of timeouts.
        ASSERT_TRUE(server.running());
        openTwoPositions(model);
    }

    // Builds the feeds from settings, as for a user who filled them in. The state file has the
    // same path on every call within a test, which lets a second control find the place the first
    // one kept; the temporary directory keeps tests apart.
    ChatFeeds feeds(bool telegram, bool ntfy) const {
        NotifySettings settings;
        settings.telegramCommands = telegram;
        settings.telegramToken = QStringLiteral("123:abc");
        settings.telegramChatId = QString::number(kChat);
        settings.telegramApi = QString::fromStdString(server.url());
        if (ntfy) {
            settings.ntfyCommandUrl = QString::fromStdString(server.url("/cmds"));
            settings.ntfyCommandToken = QStringLiteral("cmd-token");
        }
        return ChatControl::feedsFrom(settings, {}, dir.filePath(QString::fromLatin1(ChatControl::kStateFileName)));
    }

    // The runner is moved into the control, so tests reach it through chat->runner(). Log lines
    // land in `logs` without their position number.
    std::unique_ptr<ChatControl> start(bool telegram, bool ntfy, ChatPollTiming timing = fastTiming()) {
        auto runner = std::make_unique<ChatCommandRunner>(actions, model, nullptr);
        return std::make_unique<ChatControl>(feeds(telegram, ntfy), std::move(runner),
                                             [this](int, const QString& line) { logs << line; }, timing);
    }

    // Short polls and pauses keep the tests quick. The rate of 100 per window is far above what
    // the ordinary tests send, so that only the flood test, which sets its own rate, meets the
    // limit.
    static ChatPollTiming fastTiming() {
        ChatPollTiming timing;
        timing.longPollS = 1;
        timing.nextPollMs = 20;
        timing.firstErrorPauseMs = 50;
        timing.ratePerWindow = 100;
        return timing;
    }

    int logCount(const QString& part) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const QString& l) { return l.contains(part); }));
    }

    // Token, topic and command token must match what feeds() puts into the settings.
    FakeChatServer server{"123:abc", "cmds", "cmd-token"};
    QTemporaryDir dir;
    ProgramModel model{QString(), QStringLiteral("1.0")};
    FakeActions actions;
    QStringList logs;
};

// Checks the parser alone, without server or model. The rows fix the borders: position 5 is read
// but 0 and 6 are not, 48 hours are read but 0 and 49 are not, and extra words after a complete
// command make it unknown.
TEST(ChatCommandTest, ReadsTheClosedSetOfWords) {
    using Kind = ChatCommand::Kind;
    struct Case {
        const char* text;
        Kind kind;
        int position;
        int hours;
    };
    const std::vector<Case> cases = {
        {"状态", Kind::Status, 0, 0},          {"status", Kind::Status, 0, 0},
        {"/status@norr_bot", Kind::Status, 0, 0}, {" STATUS ", Kind::Status, 0, 0},
        {"日程 2", Kind::Schedule, 2, 0},      {"schedule 5", Kind::Schedule, 5, 0},
        {"开始 1", Kind::Start, 1, 0},         {"开始1", Kind::Start, 1, 0},
        {"start 3", Kind::Start, 3, 0},        {"停止 2", Kind::Stop, 2, 0},
        {"/stop 4", Kind::Stop, 4, 0},         {"重载 1", Kind::Reload, 1, 0},
        {"reload 5", Kind::Reload, 5, 0},      {"暂停 1 2小时", Kind::Pause, 1, 2},
        {"暂停 3 12 小时", Kind::Pause, 3, 12}, {"pause 2 2h", Kind::Pause, 2, 2},
        {"pause 2 48h", Kind::Pause, 2, 48},   {"帮助", Kind::Help, 0, 0},
        {"/help", Kind::Help, 0, 0},
        // Not commands: the help text answers them.
        {"pause 2 49h", Kind::Unknown, 0, 0},  {"pause 2 0h", Kind::Unknown, 2, 0},
        {"pause 2", Kind::Unknown, 0, 0},      {"start", Kind::Unknown, 0, 0},
        {"/start", Kind::Unknown, 0, 0},       {"start 6", Kind::Unknown, 0, 0},
        {"start 0", Kind::Unknown, 0, 0},      {"status 1", Kind::Unknown, 0, 0},
        {"reload 1 2h", Kind::Unknown, 0, 0},  {"settings 1", Kind::Unknown, 0, 0},
        {"copy-settings 1 2", Kind::Unknown, 0, 0}, {"quit", Kind::Unknown, 0, 0},
        {"reload ../data", Kind::Unknown, 0, 0}, {"start 1; quit", Kind::Unknown, 0, 0},
        {"", Kind::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        const ChatCommand command = parseChatCommand(QString::fromUtf8(c.text));
        EXPECT_EQ(command.kind, c.kind) << c.text;
        // For an unknown command only the kind matters, so the numbers in those rows are not
        // compared.
        if (c.kind != Kind::Unknown) {
            EXPECT_EQ(command.position, c.position) << c.text;
            EXPECT_EQ(command.pauseHours, c.hours) << c.text;
        }
    }
}

// Sends a list of commands in one go and pairs answer i with command i, so it also checks that
// answers keep the order of the commands.
TEST_F(ChatCommandsTest, EveryTelegramCommandIsAnsweredInTheChatThroughTheActions) {
    auto chat = start(true, false);
    ASSERT_TRUE(chat->running());
    // Each text is only the start of the expected answer. "4:5" matches any countdown from 4:59
    // down to 4:50, which leaves the test about nine seconds before it would fail on time alone.
    const std::vector<std::pair<std::string, QString>> commands = {
        // The countdowns move on while the test runs (the exact texts: the runner's test on the manual clock).
        {"状态", QStringLiteral("位置1 北风：挂机中，下一项 内政征收（4:5")},
        {"日程 1", QStringLiteral("位置1 日程（1项，挂机中）\n内政征收 4:5")},
        {"开始 1", QStringLiteral("autoplay 1 on")},
        {"stop 2", QStringLiteral("autoplay 2 off")},
        {"重载 1", QStringLiteral("reloaded 1")},
        {"reload 3", QStringLiteral("no position 3")},
        {"pause 1 2h", QStringLiteral("autoplay 1 off，")},
        {"帮助", chatHelpText()},
        {"rm -rf /", chatHelpText()},
    };
    for (const auto& [command, answer] : commands) server.telegramMessage(kChat, command);
    ASSERT_TRUE(waitUntil([&] { return server.telegramAnswers().size() >= commands.size(); }));
    // Waiting for enough answers would not notice one too many; this pause gives a surplus answer
    // time to arrive before the count is compared.
    settle(300);
    const std::vector<ChatMessage> answers = server.telegramAnswers();
    // Fatal on purpose: the loop below indexes both lists by the same number.
    ASSERT_EQ(answers.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(answers[i].chatOrId, kChat);
        EXPECT_TRUE(text(answers[i]).startsWith(QStringLiteral("Norrwisp\n") + commands[i].second))
            << commands[i].first << " -> " << answers[i].text;
    }
    // Status, schedule, help and unknown words call no action. "reload 3" does reach the actions,
    // and its "no position 3" is their answer; a pause is carried out as autoplay off.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"autoplay-on 1", "autoplay-off 2", "reload 1", "reload 3",
                                                       "autoplay-off 1"}));
    EXPECT_TRUE(chat->runner().paused(1));
}

// The allowed "status" goes last as a marker: once it is answered, the strangers' messages before
// it have had their turn. Sender 777 writes twice and must give one log line, while 778 gets a
// line of its own.
TEST_F(ChatCommandsTest, AnotherChatIsIgnoredAndLoggedOncePerSender) {
    auto chat = start(true, false);
    server.telegramMessage(kStranger, "stop 1");
    server.telegramMessage(kStranger, "reload 1");
    server.telegramMessage(kStranger + 1, "status");
    server.telegramMessage(kChat, "status");
    ASSERT_TRUE(waitUntil([&] { return !server.telegramAnswers().empty(); }));
    settle(300);
    EXPECT_EQ(server.telegramAnswers().size(), 1u);
    EXPECT_TRUE(actions.calls.empty());
    EXPECT_EQ(logCount(QStringLiteral("已忽略来自 telegram 777 的消息")), 1) << logs.join('\n').toStdString();
    EXPECT_EQ(logCount(QStringLiteral("已忽略来自 telegram 778 的消息")), 1);
}

// Runs two controls one after the other on the same state file and server. The first leaves its
// place on both channels, and the second must go on from there, so that each command runs once
// over both lives.
TEST_F(ChatCommandsTest, ARestartRunsNoOldCommandAgain) {
    server.telegramMessage(kChat, "reload 1");
    server.ntfyMessage("reload 2");
    {
        auto chat = start(true, true);
        ASSERT_TRUE(waitUntil([&] { return actions.calls.size() >= 1 && !server.telegramAnswers().empty(); }));
        // ntfy without a kept place reads only what comes after it: the message before the start is old,
        // and so would be one sent before the stream is open.
        ASSERT_TRUE(waitUntil([&] { return !server.sincesAsked().empty(); }));
        // Sent only after the stream was asked for, since this first run has no kept place on the
        // topic and would miss an earlier message.
        server.ntfyMessage("stop 2");
        ASSERT_TRUE(waitUntil([&] { return actions.calls.size() >= 2; }));
        settle(300);
    }
    // "reload 1" was waiting on Telegram before the start and still runs; "reload 2", equally old
    // on the topic, does not.
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"reload 1", "autoplay-off 2"}));
    QFile state(dir.filePath(QString::fromLatin1(ChatControl::kStateFileName)));
    // The state file must not be readable by group or others.
    EXPECT_EQ(state.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The answer to "stop 2" (m3) is the last place on the topic.
    EXPECT_EQ(state.readAll(), QByteArray("telegram_offset=2\nntfy_since=m3\n"));
    state.close();
    // The server's lists go on growing over both runs, so these counts are the indexes of the
    // second run's first poll and first stream request.
    const size_t polls = server.offsetsAsked().size();
    const size_t streams = server.sincesAsked().size();

    auto again = start(true, true);
    ASSERT_TRUE(waitUntil([&] { return server.offsetsAsked().size() > polls && server.sincesAsked().size() > streams; }));
    server.telegramMessage(kChat, "start 4");
    ASSERT_TRUE(waitUntil([&] { return actions.calls.size() >= 3; }));
    settle(300);
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"reload 1", "autoplay-off 2", "autoplay-on 4"}));
    const std::vector<long long> offsets = server.offsetsAsked();
    // With no kept offset the first poll asks with -1, which in the Bot API means the newest
    // waiting update.
    EXPECT_EQ(offsets.front(), -1);
    // The second run's first poll starts from the offset in the state file, past "reload 1".
    EXPECT_EQ(offsets[polls], 2);
    // "start 4" was update 2, so the polls after it ask from 3.
    EXPECT_EQ(offsets.back(), 3);
    EXPECT_EQ(server.sincesAsked().front(), "");
    EXPECT_EQ(server.sincesAsked()[streams], "m3");
}

// Answers are posted to the topic the commands are read from. If the control took its own answers
// for commands, it would answer them with the help text and the topic would fill without end;
// exactly three answers show that it skips them.
TEST_F(ChatCommandsTest, NtfyCommandsAreAnsweredOnTheTopicWithoutReadingTheAnswers) {
    auto chat = start(false, true);
    ASSERT_TRUE(waitUntil([&] { return !server.sincesAsked().empty(); }));
    settle(100);  // the stream is open
    server.ntfyMessage("status");
    server.ntfyMessage("开始 2");
    server.ntfyMessage("what");
    ASSERT_TRUE(waitUntil([&] { return untagged(server.ntfyTopic(), true).size() >= 3; }));
    settle(600);  // a stream reopened in between would read the answers again if they counted
    const std::vector<ChatMessage> answers = untagged(server.ntfyTopic(), true);
    ASSERT_EQ(answers.size(), 3u);
    // Unlike the Telegram answers, those on the topic do not begin with a "Norrwisp" line.
    EXPECT_TRUE(text(answers[0]).startsWith(QStringLiteral("位置1 北风：挂机中")));
    EXPECT_EQ(text(answers[1]), QStringLiteral("autoplay 2 on"));
    EXPECT_EQ(text(answers[2]), chatHelpText());
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"autoplay-on 2"}));
    EXPECT_EQ(server.refused(), 0);
}

// Of 20 equal commands five run and are answered, the sixth gets the one refusal, and the other 14
// are dropped in silence: 6 answers, 5 calls, 1 log line.
TEST_F(ChatCommandsTest, AFloodIsCutByTheRateLimitWithOneAnswer) {
    ChatPollTiming timing = fastTiming();
    // Puts the program's own limits back in place of the generous test rate.
    timing.ratePerWindow = CommandRateLimit::kPerWindow;
    timing.rateWindowMs = CommandRateLimit::kWindowMs;
    auto chat = start(true, false, timing);
    for (int i = 0; i < 20; ++i) server.telegramMessage(kChat, "reload 1");
    ASSERT_TRUE(waitUntil([&] { return server.telegramAnswers().size() >= 6; }));
    settle(500);
    const std::vector<ChatMessage> answers = server.telegramAnswers();
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(actions.calls.size(), 5u);
    EXPECT_TRUE(text(answers.back()).contains(QStringLiteral("命令太多")));
    EXPECT_EQ(logCount(QStringLiteral("命令太多")), 1);
}

// Two runs per 1000 ms, traced: runs at 0 and 500, then one refusal that is told and one silent
// drop. At 1000 only the run from 500 still counts, so another may go; refused commands take up no
// room in the window. That run also makes the next refusal a told one again.
TEST(CommandRateLimitTest, RunsAgainOnceTheWindowHasMoved) {
    norr::ManualClock clock;
    norr::ScopedClock use(clock);
    CommandRateLimit limit(2, 1000);
    using V = CommandRateLimit::Verdict;
    EXPECT_EQ(limit.admit(), V::Run);
    clock.advance(500);
    EXPECT_EQ(limit.admit(), V::Run);
    EXPECT_EQ(limit.admit(), V::RefuseAndSay);
    EXPECT_EQ(limit.admit(), V::Drop);
    clock.advance(500);  // the first one left the window
    EXPECT_EQ(limit.admit(), V::Run);
    EXPECT_EQ(limit.admit(), V::RefuseAndSay);
}

// Calls the runner directly on a manual clock, so whole texts with exact countdowns can be
// compared. The fourth argument supplies a rest text for position 2 and nothing for the others.
TEST(ChatCommandRunnerTest, StatusAndScheduleNameEachOpenPosition) {
    norr::ManualClock clock;
    norr::ScopedClock use(clock);
    ProgramModel model{QString(), QStringLiteral("1.0")};
    FakeActions actions;
    ChatCommandRunner runner(actions, model, nullptr, [](int n) { return n == 2 ? QStringLiteral("休息中，18:00 开始") : QString(); });
    EXPECT_EQ(runner.run(QStringLiteral("status")), QStringLiteral("没有打开的位置"));
    openTwoPositions(model);
    // 299000 ms less 1000 is 298000, shown as 4:58.
    clock.advance(1000);
    EXPECT_EQ(runner.run(QStringLiteral("状态")),
              QStringLiteral("位置1 北风：挂机中，下一项 内政征收（4:58）\n位置2 -：未连接，休息中，18:00 开始，下一项 无"));
    EXPECT_EQ(runner.run(QStringLiteral("日程 1")), QStringLiteral("位置1 日程（1项，挂机中）\n内政征收 4:58 等待"));
    EXPECT_EQ(runner.run(QStringLiteral("schedule 4")), QStringLiteral("no position 4"));
    EXPECT_TRUE(runner.run(QStringLiteral("pause 1 1h")).startsWith(QStringLiteral("autoplay 1 off，")));
    EXPECT_TRUE(runner.run(QStringLiteral("status")).startsWith(QStringLiteral("位置1 北风：挂机中，暂停至")));
    // Only the pause reached the actions; status and schedule leave them alone, even for a
    // position that isn't open.
    EXPECT_TRUE(actions.calls == std::vector<std::string>{"autoplay-off 1"});
}

// Nothing resumes by itself here: the test moves the clock and calls resumeDue, so the end of a
// pause can be checked to the millisecond.
TEST(ChatCommandRunnerTest, APauseEndsOnTheMonotonicClock) {
    norr::ManualClock clock;
    norr::ScopedClock use(clock);
    ProgramModel model{QString(), QStringLiteral("1.0")};
    FakeActions actions;
    QStringList logs;
    ChatCommandRunner runner(actions, model, [&](int n, const QString& line) { logs << QString::number(n) + line; });
    EXPECT_TRUE(runner.run(QStringLiteral("暂停 3 2小时")).startsWith(QStringLiteral("autoplay 3 off，")));
    // One millisecond short of two hours, so the resume must not come yet.
    clock.advance(2 * 3600 * 1000 - 1);
    runner.resumeDue();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"autoplay-off 3"}));
    clock.advance(1);
    runner.resumeDue();
    EXPECT_EQ(actions.calls, (std::vector<std::string>{"autoplay-off 3", "autoplay-on 3"}));
    EXPECT_FALSE(runner.paused(3));
    EXPECT_EQ(logs, QStringList{QStringLiteral("3聊天命令: 暂停结束 (autoplay 3 on)")});
    // A start ends a pause early: nothing is switched on after it.
    runner.run(QStringLiteral("pause 2 1h"));
    runner.run(QStringLiteral("start 2"));
    clock.advance(3600 * 1000);
    runner.resumeDue();
    EXPECT_EQ(actions.calls.back(), "autoplay-on 2");
    // Off and on for position 3, then off and on for position 2. A pause that outlived the start
    // would add a fifth call, which the check on the last call alone would not show.
    EXPECT_EQ(actions.calls.size(), 4u);
}

}  // namespace
}  // namespace norr::gui
