// The push channels against a local receiver on real sockets: the exact request of each channel, a
// retry after the receiver was down, the answers that end a message (a 2xx, never sent again) and those
// that retry or fail it with one log line, the timeout, the chosen kinds and the test message, and the
// drain at shutdown that lets "program is stopping" go out. Every wait for the receiver is bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "TestReceiver.h"
#include "alerts/StoppingAlert.h"
#include "notify/Notifier.h"
#include "state/ProgramModel.h"

namespace norr::gui {
namespace {

using test::ReceivedRequest;
using test::TestReceiver;

// The longest schedule of pauses set here, five tries from 200 ms, takes 200+400+800+1600 ms = 3
// s, so this leaves room to spare.
constexpr int kWaitLimitMs = 10000;

// Runs the GUI thread's events until `done` or the bound.
bool waitUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs) {
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs) {
            return false;
        }
        // The notifiers under test live on this thread, so their timers and replies move on only
        // while events run here; the short sleep after it keeps the loop from spinning when there
        // are none.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Pauses double from 20 ms, so the default three tries wait only 20 and 40 ms in between. The 5 s
// timeout is meant not to be reached; tests about timeouts lower it. Fields not set here keep
// their defaults.
SendTiming fastTiming(int attempts = 3) {
    SendTiming timing;
    timing.attempts = attempts;
    timing.retryFirstMs = 20;
    timing.timeoutMs = 5000;
    return timing;
}

// The sink holds a pointer to this object, so it must neither move nor die before the notifier
// that writes to it. The tests declare it first, which destroys it last.
struct LogLines {
    std::vector<std::pair<int, QString>> lines;
    Notifier::LogSink sink() {
        return [this](int position, const QString& text) { lines.emplace_back(position, text); };
    }
};

// QDateTime takes this date and time as local, so the body's "2024-05-01 20:55:20" is expected
// whatever time zone the test runs in.
const qint64 kAlertTime = QDateTime(QDate(2024, 5, 1), QTime(20, 55, 20)).toMSecsSinceEpoch();

// The text holds what a careless body would break on: a quote and a line break that JSON must
// escape, characters outside ASCII, and a literal "{kind}" that must go out as it stands, not be
// filled in as a placeholder.
AlertEntry loginAlert() {
    return {1, kAlertTime, 2, QStringLiteral("login_failed"), QStringLiteral("Norrwisp 位置2 阿明"),
            QStringLiteral("登录失败（密码\"错\"\n{kind}）")};
}

std::string utf8(const QString& text) { return text.toStdString(); }

TEST(NotifierTest, EachChannelSendsItsExactRequestOnce) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    // ntfy and Telegram have no field for the instance, so it is expected behind the title; the
    // webhook's default body carries it as a field and keeps the title bare.
    const std::string titleWithInstance = utf8(QStringLiteral("Norrwisp 位置2 阿明 [farm]"));
    const std::string text = utf8(QStringLiteral("登录失败（密码\"错\"\n{kind}）"));
    // In a raw literal, \" and \n stay two characters each, which is how they look inside a JSON
    // string.
    const std::string escapedText = utf8(QStringLiteral(R"(登录失败（密码\"错\"\n{kind}）)"));
    // One channel's settings and the request they must lead to. The headers listed are those
    // compared, others may be present; the body is compared byte for byte.
    struct Case {
        const char* name;
        std::function<void(NotifySettings&)> configure;
        std::string path;
        std::map<std::string, std::string> headers;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"webhook, default body",
         [&](NotifySettings& s) { s.webhookUrl = QString::fromStdString(receiver.url("/hook")); },
         "/hook",
         {{"content-type", "application/json"}},
         utf8(QStringLiteral(R"({"title":"Norrwisp 位置2 阿明","text":")")) + escapedText +
             R"(","kind":"login_failed","position":2,"instance":"farm","time":"2024-05-01 20:55:20"})"},
        {"webhook, own template",
         [&](NotifySettings& s) {
             s.webhookUrl = QString::fromStdString(receiver.url("/own"));
             // {position} stands without quotes, so it becomes the number 2. A name that is no
             // placeholder, {nope}, stays as written, and so does the "{kind}" that comes in with
             // the text.
             s.webhookBody = QStringLiteral(R"({"msg":"{title}: {text}","n":{position},"x":"{nope}"})");
         },
         "/own",
         {{"content-type", "application/json"}},
         utf8(QStringLiteral(R"({"msg":"Norrwisp 位置2 阿明: )")) + escapedText + R"(","n":2,"x":"{nope}"})"},
        {"ntfy",
         [&](NotifySettings& s) {
             // The title travels in a header, so it is expected as a base64 encoded word in UTF-8.
             // The body is plain text, so its quote and line break go unescaped.
             s.ntfyUrl = QString::fromStdString(receiver.url("/phone"));
             s.ntfyToken = QStringLiteral("tk-ntfy");
         },
         "/phone",
         {{"content-type", "text/plain; charset=utf-8"},
          {"title", "=?UTF-8?B?" + QByteArray::fromStdString(titleWithInstance).toBase64().toStdString() + "?="},
          {"authorization", "Bearer tk-ntfy"}},
         text},
        {"telegram",
         [&](NotifySettings& s) {
             // An empty path gives the bare address without a final slash; the channel adds
             // "/bot", the token and "/sendMessage" itself.
             s.telegramApi = QString::fromStdString(receiver.url(""));
             s.telegramToken = QStringLiteral("123:bot-token");
             // An id that is a whole number goes into the JSON as a number, sign included; a name
             // such as "@room" goes as a string.
             s.telegramChatId = QStringLiteral("-100123");
         },
         "/bot123:bot-token/sendMessage",
         {{"content-type", "application/json"}},
         R"({"chat_id":-100123,"text":")" + titleWithInstance + "\\n" + escapedText + "\"}\n"},
    };
    // The cases share one receiver, which keeps all its records, so each case must add exactly one
    // to the count before it.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotifySettings settings;
        c.configure(settings);
        LogLines log;
        Notifier notifier(settings, QStringLiteral("farm"), log.sink(), fastTiming());
        // Only the channel the case configured may exist; a second one would add requests and
        // spoil the count below.
        ASSERT_EQ(notifier.channelCount(), 1);
        notifier.post(loginAlert());
        ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() == 1; }));
        // Sending is over after this, so the records read next are final.
        notifier.shutdown();

        const std::vector<ReceivedRequest> requests = receiver.requests();
        ASSERT_EQ(requests.size(), seen + 1);  // once, and no more after its 2xx
        const ReceivedRequest& got = requests.back();
        seen = requests.size();
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.path, c.path);
        for (const auto& [name, value] : c.headers) {
            EXPECT_EQ(got.header(name), value) << name;
        }
        // A missing header reads as "", so this shows that a channel without a token sends no
        // Authorization header.
        if (c.headers.count("authorization") == 0) {
            EXPECT_EQ(got.header("authorization"), "");
        }
        EXPECT_EQ(got.body, c.body);
        EXPECT_TRUE(log.lines.empty());
    }
}

TEST(NotifierTest, ARefusedFirstTryIsRetriedAndDeliveredOnceTheReceiverIsUp) {
    // The probe has let go of this port again, so the first try finds nobody listening there.
    const int port = TestReceiver::freePort();
    ASSERT_GT(port, 0);
    NotifySettings settings;
    settings.ntfyUrl = QStringLiteral("http://127.0.0.1:%1/phone").arg(port);
    SendTiming timing = fastTiming(5);
    timing.retryFirstMs = 200;  // tries at 0, 0.2, 0.6, 1.4 and 3 s: time enough to start the receiver
    LogLines log;
    Notifier notifier(settings, QString(), log.sink(), timing);
    QStringList reasons;
    // Connected before the post, so the first refusal cannot be missed. It is the signal to wait
    // for, since the failure count rises only when a message is given up.
    QObject::connect(&notifier, &Notifier::attemptFailed, [&](const QString&, const QString& reason) { reasons << reason; });

    notifier.post(loginAlert());
    ASSERT_TRUE(waitUntil([&] { return !reasons.isEmpty(); }));
    EXPECT_EQ(reasons.front(), QStringLiteral("连接被拒绝"));
    // Started only after a refusal was seen, so the delivery below must come from a retry.
    TestReceiver receiver(port);
    ASSERT_TRUE(receiver.running());
    ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() == 1; }));
    notifier.shutdown();

    // Refused tries never reached a receiver, so only the one that got through is on record.
    EXPECT_EQ(receiver.requests().size(), 1u);
    EXPECT_EQ(notifier.failedCount(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

// 429 and the 5xx answers are worth another try; 404 and 301 end the message at once, so a
// redirect is not followed. Any 2xx delivers it.
TEST(NotifierTest, AnswersDecideBetweenDoneRetryAndOneFailureLine) {
    // The statuses the receiver gives in order, and how the message must end after them.
    struct Case {
        std::vector<int> answers;
        std::size_t requests;
        bool delivered;
        QString logLine;  // empty: none
    };
    // After its list the receiver answers 200, so one try too many would turn an expected failure
    // into a delivery. For {500, 502, 500} all three tries are used up and the single line names
    // 500, not the 502 in between.
    const std::vector<Case> cases = {
        {{200}, 1, true, {}},
        {{204}, 1, true, {}},
        {{500, 200}, 2, true, {}},
        {{429, 503, 201}, 3, true, {}},
        {{500, 502, 500}, 3, false, QStringLiteral("通知发送失败: webhook (HTTP 500)")},
        {{404}, 1, false, QStringLiteral("通知发送失败: webhook (HTTP 404)")},
        {{301}, 1, false, QStringLiteral("通知发送失败: webhook (HTTP 301)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.answers));
        // A new receiver for each case, so no unused status or old record carries over.
        TestReceiver receiver;
        ASSERT_TRUE(receiver.running());
        receiver.answerWith(c.answers);
        NotifySettings settings;
        settings.webhookUrl = QString::fromStdString(receiver.url("/hook"));
        LogLines log;
        Notifier notifier(settings, QString(), log.sink(), fastTiming(3));
        notifier.post(loginAlert());
        // One message ends exactly once, as delivered or as failed, so the sum reaches 1 either
        // way.
        ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() + notifier.failedCount() == 1; }));
        notifier.shutdown();

        EXPECT_EQ(receiver.requests().size(), c.requests);
        EXPECT_EQ(notifier.deliveredCount(), c.delivered ? 1u : 0u);
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].first, 2);  // the alert's position
            EXPECT_EQ(log.lines[0].second, c.logLine);
        }
    }
}

TEST(NotifierTest, ASilentServerTimesOutAndTheFailureNamesNoAddress) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    // Six times the 100 ms limit set below, so both tries time out well before an answer.
    receiver.delayAnswers(std::chrono::milliseconds(600));
    NotifySettings settings;
    settings.telegramApi = QString::fromStdString(receiver.url(""));
    settings.telegramToken = QStringLiteral("123:bot-token");
    settings.telegramChatId = QStringLiteral("@room");
    SendTiming timing = fastTiming(2);
    timing.timeoutMs = 100;
    LogLines log;
    Notifier notifier(settings, QString(), log.sink(), timing);
    notifier.post(loginAlert());
    ASSERT_TRUE(waitUntil([&] { return notifier.failedCount() == 1; }));
    notifier.shutdown();

    // The receiver records a request before it delays the answer, so tries that timed out are
    // counted too.
    EXPECT_EQ(receiver.requests().size(), 2u);
    ASSERT_EQ(log.lines.size(), 1u);
    // Telegram's address contains the bot token; the line gives just the channel and the reason,
    // so the token stays out of the log.
    EXPECT_EQ(log.lines[0].second, QStringLiteral("通知发送失败: telegram (超时)"));
    // rfind at position 0 tests for a prefix: the body must begin with the chat id, here a quoted
    // string because "@room" is no number.
    EXPECT_EQ(receiver.requests()[0].body.rfind(R"({"chat_id":"@room",)", 0), 0u);
}

// A receiver that takes the message but answers after the sender's limit: the sender cannot know it
// arrived, so it tries once more (the webhook with the same Idempotency-Key), and no more than that.
TEST(NotifierTest, AMessageWhoseTryTimedOutGoesAtMostTwiceWithOneIdempotencyKey) {
    // `keyed` tells whether the channel sends an Idempotency-Key; of the three only the webhook
    // does.
    struct Case {
        const char* name;
        std::function<void(NotifySettings&, const TestReceiver&)> configure;
        bool keyed;
    };
    const std::vector<Case> cases = {
        {"webhook", [](NotifySettings& s, const TestReceiver& r) { s.webhookUrl = QString::fromStdString(r.url("/hook")); }, true},
        {"ntfy", [](NotifySettings& s, const TestReceiver& r) { s.ntfyUrl = QString::fromStdString(r.url("/phone")); }, false},
        {"telegram",
         [](NotifySettings& s, const TestReceiver& r) {
             s.telegramApi = QString::fromStdString(r.url(""));
             s.telegramToken = QStringLiteral("123:bot-token");
             s.telegramChatId = QStringLiteral("42");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReceiver receiver;
        ASSERT_TRUE(receiver.running());
        receiver.delayAnswers(std::chrono::milliseconds(700));
        NotifySettings settings;
        c.configure(settings, receiver);
        // Five tries are allowed, so stopping at two can only come from the rule for timeouts, not
        // from the attempts running out.
        SendTiming timing = fastTiming(5);
        timing.timeoutMs = 150;
        LogLines log;
        Notifier notifier(settings, QString(), log.sink(), timing);
        notifier.post(loginAlert());
        notifier.post(loginAlert());  // a second message has a key of its own
        // A channel finishes one message before it starts the next, so requests 0 and 1 belong to
        // the first message and 2 and 3 to the second.
        ASSERT_TRUE(waitUntil([&] { return notifier.failedCount() == 2; }));
        notifier.shutdown();

        const std::vector<ReceivedRequest> requests = receiver.requests();
        ASSERT_EQ(requests.size(), 4u);  // two tries of each of the two messages, not five
        const std::string key = requests[0].header("idempotency-key");
        if (c.keyed) {
            // 36 characters is the length of a UUID written without braces: 32 hex digits and 4
            // hyphens.
            EXPECT_EQ(key.size(), 36u) << key;
            EXPECT_EQ(requests[1].header("idempotency-key"), key);
            EXPECT_EQ(requests[2].header("idempotency-key"), requests[3].header("idempotency-key"));
            EXPECT_NE(requests[2].header("idempotency-key"), key);
        } else {
            for (const ReceivedRequest& got : requests) {
                EXPECT_EQ(got.header("idempotency-key"), "");
            }
        }
        EXPECT_EQ(log.lines.size(), 2u);
    }
}

TEST(NotifierTest, TelegramsRetryAfterIsTheLeastPauseBeforeTheRetry) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    // One 429, then 200 for the retry.
    receiver.answerWith({429});
    // This body goes with every answer, the 200 included. The message still counts as delivered,
    // so the status decides and not the "ok" field.
    receiver.answerBody(R"({"ok":false,"error_code":429,"description":"Too Many Requests: retry after 1",)"
                        R"("parameters":{"retry_after":1}})");
    NotifySettings settings;
    settings.telegramApi = QString::fromStdString(receiver.url(""));
    settings.telegramToken = QStringLiteral("123:bot-token");
    settings.telegramChatId = QStringLiteral("42");
    Notifier notifier(settings, QString(), {}, fastTiming(3));  // its own pause would be 20 ms
    notifier.post(loginAlert());
    ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() == 1; }));
    notifier.shutdown();

    const std::vector<ReceivedRequest> requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    // Each request is stamped on a steady clock as it comes in, so the gap is the real pause:
    // retry_after 1 means at least 1000 ms.
    EXPECT_GE(requests[1].at - requests[0].at, std::chrono::milliseconds(1000));
}

TEST(NotifierTest, OnlyChosenKindsGoOutAndTheTestMessageGoesToEveryChannel) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    NotifySettings settings;
    settings.webhookUrl = QString::fromStdString(receiver.url("/hook"));
    settings.webhookBody = QStringLiteral(R"({"kind":"{kind}","title":"{title}","text":"{text}","position":{position}})");
    settings.ntfyUrl = QString::fromStdString(receiver.url("/phone"));
    // The test message is of kind "test", which is not listed here, and must go out all the same.
    settings.kinds = QStringList{QStringLiteral("stopping")};
    LogLines log;
    Notifier notifier(settings, QString(), log.sink(), fastTiming());

    notifier.post(loginAlert());  // not chosen
    // Returns how many channels the message was queued for, here the webhook and ntfy.
    EXPECT_EQ(notifier.sendTest(), 2);
    ASSERT_TRUE(waitUntil([&] { return notifier.deliveredCount() == 2; }));
    notifier.shutdown();

    const std::vector<ReceivedRequest> requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The two channels send independently, so either request may come first; the path tells them
    // apart.
    for (const ReceivedRequest& got : requests) {
        if (got.path == "/hook") {
            EXPECT_EQ(got.body, utf8(QStringLiteral(
                                    R"({"kind":"test","title":"Norrwisp 测试通知","text":"这是一条测试通知，推送已设置好","position":0})")));
        } else {
            EXPECT_EQ(got.path, "/phone");
            EXPECT_EQ(got.body, utf8(QStringLiteral("这是一条测试通知，推送已设置好")));
        }
    }
    // Without a channel there is nobody to send to, and the count says so.
    EXPECT_EQ(Notifier(NotifySettings{}, QString(), {}).sendTest(), 0);
}

TEST(NotifierTest, TheStoppingAlertGoesOutWithinTheShutdownsDrain) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    NotifySettings settings;
    settings.webhookUrl = QString::fromStdString(receiver.url("/hook"));
    settings.webhookBody = QStringLiteral(R"({"kind":"{kind}","title":"{title}","text":"{text}","position":{position}})");
    ProgramModel model(QString(), QStringLiteral("2.02"));
    LogLines log;
    // It shares the log with the notifier, so the final comparison covers both: one line for the
    // alert and none for a failed push.
    StoppingAlert stopping(model, log.sink());
    Notifier notifier(settings, QString(), log.sink(), fastTiming());
    // Must come before the announcement. Nothing is posted by hand here, so the alert can reach
    // the notifier only through the model.
    notifier.watch(model);

    model.announceStopping();
    notifier.shutdown();  // no event loop ran in between: the drain alone sends it

    const std::vector<ReceivedRequest> requests = receiver.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body,
              utf8(QStringLiteral(R"({"kind":"stopping","title":"Norrwisp","text":"程序正在退出","position":0})")));
    EXPECT_EQ(notifier.deliveredCount(), 1u);
    EXPECT_EQ(log.lines, (std::vector<std::pair<int, QString>>{{0, QStringLiteral("提醒: 程序正在退出")}}));
}

TEST(NotifierTest, TheDrainEndsAtItsLimitWhateverTheServerDoes) {
    TestReceiver receiver;
    ASSERT_TRUE(receiver.running());
    // Longer than the drain's 200 ms and shorter than the 5 s timeout, so neither an answer nor a
    // timeout can end the drain early.
    receiver.delayAnswers(std::chrono::milliseconds(2000));
    NotifySettings settings;
    settings.ntfyUrl = QString::fromStdString(receiver.url("/phone"));
    Notifier notifier(settings, QString(), {}, fastTiming());
    notifier.post(loginAlert());
    // Makes sure that shutdown finds a request on its way and not just a message still waiting in
    // the queue.
    ASSERT_TRUE(waitUntil([&] { return receiver.requests().size() == 1; }));

    QElapsedTimer elapsed;
    elapsed.start();
    notifier.shutdown(std::chrono::milliseconds(200));
    EXPECT_LT(elapsed.elapsed(), 2000);  // it did not wait for the answer
    EXPECT_EQ(notifier.deliveredCount(), 0u);
    notifier.post(loginAlert());  // after the end: nothing is sent
    EXPECT_EQ(receiver.requests().size(), 1u);
}

}  // namespace
}  // namespace norr::gui
