// The JSON API, the control endpoints, the event stream, /metrics, /healthz and /readyz over real HTTP.
#include <QDateTime>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <mutex>

#include "JsonWriter.h"
#include "DamagedPages.h"
#include "HistoryFixture.h"
#include "PrometheusScrape.h"
#include "WebFixture.h"
#include "history/ChoreOutcomes.h"
#include "history/HistoryWriter.h"

namespace norr::gui {
namespace {

// Records a failure with the text when it does not parse and still returns a value, so the
// caller's comparison fails as well. EXPECT is used because gtest's ASSERT macros need a function
// that returns void.
Json::Value parsed(const std::string& text) {
    Json::Value value;
    EXPECT_TRUE(parseJson(text, value)) << text;
    return value;
}

Json::Value parsedLiteral(const char* text) { return parsed(text); }

class WebApiTest : public WebFixture {};

TEST_F(WebApiTest, PositionsAndSchedule) {
    openPlayingPosition(1, "北风", 35, 120000);
    // Kept for its time, which the expected answer needs as lastChoreAt.
    const LogEntry chore = model.appendLog(1, QStringLiteral("正在执行签到"));
    model.raiseAlert(1, QStringLiteral("login_failed"), QStringLiteral("登录失败"), QStringLiteral("密码错误"));
    startServer();

    const auto res = get("/api/v1/positions");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const Json::Value doc = parsed(res->body);
    EXPECT_EQ(doc["instance"].asString(), "default");
    EXPECT_EQ(doc["version"].asString(), "2.02");
    EXPECT_TRUE(doc["takenAt"].isInt64());
    // Closed positions are listed too: only position 1 was opened, yet there are 5 entries, and
    // entry 0 is position 1.
    ASSERT_EQ(doc["positions"].size(), 5u);

    // The whole object is compared, so a missing, extra or renamed field fails the test. The next
    // task is due in 299000 ms, which the glance shows as 4:59. The query task in the schedule
    // below is due sooner, in 12000 ms, but is marked quiet and is not the one named here.
    Json::Value first = parsedLiteral(R"({"position":1,"open":true,"name":"北风","level":35,"gold":120000,
        "hasPlayer":true,"linked":true,"robot":1,"ready":true,"running":true,"state":"挂机中","stateName":"playing",
        "await":null,"next":{"label":"内政征收","dueInMs":299000,"state":"waiting"},
        "glance":"等级 35  金币 120000\n挂机中 · 内政征收 4:59",
        "watchdog":{"state":"linked","restarts":0,"nextPauseS":0},"logLines":1,"settingsProblem":null,"plan":null,
        "alerts":[{"seq":1,"position":1,"kind":"login_failed","title":"登录失败","text":"密码错误"}]})");
    // Times taken from the clock are known only now, so they are filled in after the literal is
    // parsed. Json::Int64 matters because Json values are equal only when their types are equal
    // too.
    first["lastChoreAt"] = Json::Int64(chore.atMs);
    first["alerts"][0]["at"] = Json::Int64(model.alerts().front().atMs);
    EXPECT_EQ(doc["positions"][0], first) << writeJson(doc["positions"][0]);
    // A position that was never opened keeps every field: what is unknown is null (robot, next,
    // lastChoreAt), while name, level and gold are empty or 0 and hasPlayer tells that they mean
    // nothing.
    const Json::Value closed = parsedLiteral(R"({"position":2,"open":false,"name":"","level":0,"gold":0,
        "hasPlayer":false,"linked":false,"robot":null,"ready":false,"running":false,"state":"未打开",
        "stateName":"closed","await":null,"next":null,"glance":"未打开",
        "watchdog":{"state":"loading","restarts":0,"nextPauseS":0},"lastChoreAt":null,"logLines":0,"settingsProblem":null,"plan":null,"alerts":[]})");
    EXPECT_EQ(doc["positions"][1], closed) << writeJson(doc["positions"][1]);

    const auto schedule = get("/api/v1/positions/1/schedule");
    ASSERT_TRUE(schedule);
    // The snapshot carries a fixed time, so this body needs no filling in. Countdowns are minutes
    // and seconds: 12000 ms is 0:12 and 299000 ms is 4:59. Both tasks are listed, the quiet one
    // included.
    EXPECT_EQ(parsed(schedule->body), parsedLiteral(R"({"position":1,"takenAt":1700000000000,"robot":true,
        "ready":true,"running":true,"state":"挂机中","await":null,"awaitText":"",
        "activityText":"上次请求 3 秒前 · 上次回复 1 秒前","tasks":[
        {"label":"查询","dueInMs":12000,"countdown":"0:12","state":"waiting","stateText":"等待","priority":0,
         "code":4001,"quiet":true},
        {"label":"内政征收","dueInMs":299000,"countdown":"4:59","state":"waiting","stateText":"等待","priority":5,
         "code":4131,"quiet":false}]})"))
        << schedule->body;
    // Position 7 is past the 5 the model has.
    const auto missing = get("/api/v1/positions/7/schedule");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(parsed(missing->body), parsedLiteral(R"({"ok":false,"error":"no position 7"})"));

    const auto alerts = get("/api/v1/alerts");
    ASSERT_TRUE(alerts);
    // The list of all alerts has the same entries, in the same form, as the position's own list,
    // since the one alert raised belongs to position 1.
    EXPECT_EQ(parsed(alerts->body)["alerts"], Json::Value(first["alerts"]));
}

TEST_F(WebApiTest, HistoryOfAPosition) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.db");
    {
        // The writer lives in its own block, so it has flushed its rows and is destroyed before
        // the server opens the file.
        HistoryWriter::Options writerOptions;
        writerOptions.path = path;
        HistoryWriter writer(writerOptions);
        ZDEng::PlayerInfo player;
        player.nickName = "南风";
        player.grades = 12;
        player.gold = 345;
        writer.recordFigures(2, player, true);
        // This line is known as a chore and must appear both in the log and in the chores; the
        // next one is plain text and appears in the log alone. The line for position 1 must not
        // appear at all, which leaves 2 log lines and 1 chore.
        recordEngineLog(writer, 2, QStringLiteral("已经签到"));
        recordEngineLog(writer, 2, QStringLiteral("第二行"));
        recordEngineLog(writer, 1, QStringLiteral("别的位置"));
        writer.flush();
    }
    WebServer::Options options;
    options.historyPath = path;
    startServer(QString::fromLatin1(kToken), options);
    const auto res = get("/api/v1/positions/2/history?hours=2");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const Json::Value doc = parsed(res->body);
    EXPECT_EQ(doc["position"].asInt(), 2);
    // hours=2 sets the width of the window exactly: 2 * 3600 * 1000 = 7200000 ms.
    EXPECT_EQ(doc["to"].asInt64() - doc["from"].asInt64(), 2 * 3600 * 1000);
    ASSERT_EQ(doc["figures"].size(), 1u);
    EXPECT_EQ(doc["figures"][0]["name"].asString(), "南风");
    EXPECT_EQ(doc["figures"][0]["level"].asInt(), 12);
    EXPECT_EQ(doc["figures"][0]["gold"].asInt(), 345);
    ASSERT_EQ(doc["log"].size(), 2u);
    EXPECT_EQ(doc["log"][0]["text"].asString(), "已经签到");
    EXPECT_EQ(doc["log"][1]["text"].asString(), "第二行");
    ASSERT_EQ(doc["chores"].size(), 1u);
    EXPECT_EQ(doc["chores"][0]["family"].asString(), "签到");
    // A sign-in found done already: no success, a result of its own.
    EXPECT_FALSE(doc["chores"][0]["success"].asBool());
    EXPECT_EQ(doc["chores"][0]["result"].asString(), "already");
    // Only what came after `since`.
    const auto later = get("/api/v1/positions/2/history?since=" + std::to_string(doc["to"].asInt64() + 1));
    ASSERT_TRUE(later);
    EXPECT_EQ(parsed(later->body)["log"].size(), 0u);
}

TEST_F(WebApiTest, AHistoryThatCannotBeReadIsAServerError) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.db");
    {
        // A good database with one row is written first, and the writer is destroyed before the
        // file is copied.
        HistoryWriter::Options writerOptions;
        writerOptions.path = good;
        HistoryWriter writer(writerOptions);
        recordEngineLog(writer, 2, QStringLiteral("贡献成功"));
    }
    const QString damaged = dir.filePath("history.db");
    // The server is given the damaged copy, so the file exists and the failure comes from reading
    // its content.
    ASSERT_TRUE(test::copyWithDamagedPages(good, damaged));
    WebServer::Options options;
    options.historyPath = damaged;
    startServer(QString::fromLatin1(kToken), options);
    const auto res = get("/api/v1/positions/2/history");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 500);
    const Json::Value doc = parsed(res->body);
    EXPECT_FALSE(doc["ok"].asBool());
    // The member names come sorted, and there are exactly two: no half-read figures or log lines
    // are sent along with the error.
    EXPECT_EQ(doc.getMemberNames(), (std::vector<std::string>{"error", "ok"}));
    // rfind with position 0 matches only at the start, so this compares the beginning of the
    // message and leaves open what follows SQLite's own words.
    EXPECT_EQ(doc["error"].asString().rfind("cannot read " + damaged.toStdString() + " (database disk image is malformed", 0), 0u)
        << res->body;
}

TEST_F(WebApiTest, ControlEndpointsCallTheActions) {
    startServer();
    // One request and what it must lead to: the status, the JSON answer, and the call the
    // recording actions must have seen, or nullptr when the request must be refused before any
    // action is called.
    struct Case {
        const char* path;
        const char* body;
        int status;
        const char* answer;
        const char* call;
    };
    // The two kinds of 404 differ: for position 3 the action is called and itself reports no such
    // position, while position 9 is refused before the action. The body {"on":1} is refused as
    // well, since 1 is a number and not a boolean. A notify test belongs to no position and is
    // recorded with 0.
    const std::vector<Case> cases = {
        {"/api/v1/positions/1/reload", "", 200, R"({"ok":true,"result":"reloaded 1"})", "reload 1"},
        {"/api/v1/positions/3/reload", "", 404, R"({"ok":false,"error":"no position 3"})", "reload 3"},
        {"/api/v1/positions/2/open", "", 200, R"({"ok":true,"result":"opened 2"})", "open 2"},
        {"/api/v1/positions/2/close", "", 200, R"({"ok":true,"result":"closed 2"})", "close 2"},
        {"/api/v1/positions/4/autoplay", R"({"on":true})", 200, R"({"ok":true,"result":"autoplay 4 on"})",
         "autoplay-on 4"},
        {"/api/v1/positions/4/autoplay", R"({"on":false})", 200, R"({"ok":true,"result":"autoplay 4 off"})",
         "autoplay-off 4"},
        {"/api/v1/positions/4/autoplay", R"({"on":1})", 400,
         R"({"ok":false,"error":"the body must be {\"on\":true} or {\"on\":false}"})", nullptr},
        {"/api/v1/positions/9/open", "", 404, R"({"ok":false,"error":"no position 9"})", nullptr},
        {"/api/v1/notify-test", "", 200, R"({"ok":true,"result":"notify-test sent 1"})", "notify-test 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Emptied for each case, so that a call left from the one before cannot pass for this
        // one's.
        actions.calls.clear();
        const auto res = post(c.path, c.body, {});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(parsed(res->body), parsedLiteral(c.answer));
        EXPECT_EQ(actions.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

// Reads the endless stream on a second thread while this thread changes the model and turns the
// event loop. The line logged before the server starts must arrive as backlog, the later ones as
// they happen.
TEST_F(WebApiTest, EventStreamDeliversStateBacklogAndNewLines) {
    openPlayingPosition(1, "北风", 35, 120000);
    model.appendLog(1, QStringLiteral("旧的一行"));
    startServer();

    std::mutex mutex;
    std::string received;
    std::atomic<bool> stop{false};
    auto reader = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(10));
        return client.Get("/api/v1/events", {{"Authorization", std::string("Bearer ") + kToken}},
                          [&](const char* data, size_t length) {
                              std::lock_guard<std::mutex> lock(mutex);
                              received.append(data, length);
                              // Returning false makes the client drop the connection, the only way
                              // for this endless Get to end before its read timeout. It is asked
                              // only when data arrives.
                              return !stop.load();
                          });
    });
    // Takes the mutex because the reader thread may be appending, which can move the string's
    // buffer.
    const auto has = [&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        return received.find(text) != std::string::npos;
    };
    // The text is the last field and an empty line ends an event, so finding this means the
    // backlog line has arrived complete.
    ASSERT_TRUE(pumpUntil([&] { return has("\"text\":\"旧的一行\"}\n\n"); })) << received;
    EXPECT_TRUE(has("event: state\ndata: {\"positions\":{"));
    EXPECT_EQ(received.rfind("event: state\n", 0), 0u) << "the state comes first";

    const LogEntry entry = model.appendLog(1, QStringLiteral("新的一行 <b>x</b>"));
    // Fields are in alphabetical order, and the markup in the text must arrive as it was logged,
    // neither escaped nor stripped.
    const std::string line = "event: log\ndata: {\"at\":" + std::to_string(entry.atMs) +
                             ",\"position\":1,\"seq\":" + std::to_string(entry.seq) +
                             ",\"text\":\"新的一行 <b>x</b>\"}\n\n";
    EXPECT_TRUE(pumpUntil([&] { return has(line); })) << received;
    model.raiseAlert(1, QStringLiteral("test"), QStringLiteral("测试"), QStringLiteral("一条"));
    EXPECT_TRUE(pumpUntil([&] { return has("event: alert\ndata: {\"at\":"); }));
    stop = true;
    // Keeps the event loop turning while the reader ends, as the server may need this thread to
    // answer it. Blocking on the future here could hold both up.
    pumpUntil([&] { return reader.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
}

// Scrapes twice: first for the values of a fresh model, then after some changes, to see that
// counters grow and that closing a position removes its figures but not its counts.
TEST_F(WebApiTest, MetricsParseAndCountersGrow) {
    openPlayingPosition(2, "西风", 20, 500);
    model.position(3).setOpen(true);  // open, never linked: no figures yet
    startServer();
    const auto before = get("/metrics");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const auto first = scrapePrometheus(before->body);
    EXPECT_EQ(first.at(R"(norrwisp_position_open{norrwisp_instance="default",position="2"})"), 1);
    // A closed position is still reported as open = 0, unlike its level and gold, which are left
    // out.
    EXPECT_EQ(first.at(R"(norrwisp_position_open{norrwisp_instance="default",position="1"})"), 0);
    EXPECT_EQ(first.at(R"(norrwisp_position_gold{norrwisp_instance="default",position="2"})"), 500);
    EXPECT_EQ(first.at(R"(norrwisp_position_level{norrwisp_instance="default",position="2"})"), 20);
    EXPECT_EQ(first.at(R"(norrwisp_link_connections_total{norrwisp_instance="default",position="2"})"), 1);
    EXPECT_GT(first.at(R"(process_resident_memory_bytes{norrwisp_instance="default"})"), 0);
    // Only its presence is checked, since a process that has just started may have used next to no
    // CPU time.
    EXPECT_TRUE(first.count(R"(process_cpu_seconds_total{norrwisp_instance="default"})"));
    // This test's process started a moment ago.
    const double started = first.at(R"(process_start_time_seconds{norrwisp_instance="default"})");
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // The current time is cut to whole seconds while the start time may have a fraction, hence the
    // 1 s of slack. The 600 s below rule out a value in another unit or counted from another
    // origin.
    EXPECT_LE(started, now + 1);
    EXPECT_GT(started, now - 600);
    for (const auto& [series, value] : first) {
        // Prometheus's own label and series stay Prometheus's.
        EXPECT_EQ(series.find("{instance="), std::string::npos) << series;
        EXPECT_EQ(series.find(",instance="), std::string::npos) << series;
        EXPECT_EQ(series.rfind("norrwisp_up", 0), std::string::npos) << series;
        // A position without figures (closed, or open and never linked) has no level or gold, not 0.
        if (series.rfind("norrwisp_position_level", 0) == 0 || series.rfind("norrwisp_position_gold", 0) == 0) {
            EXPECT_NE(series.find("position=\"2\""), std::string::npos) << series;
        }
        // No chore has been counted yet, so each of these series must be 0, and only positions 2
        // and 3 are open.
        if (series.rfind("norrwisp_chores_total", 0) == 0) {
            EXPECT_EQ(value, 0) << series;
            EXPECT_TRUE(series.find("position=\"2\"") != std::string::npos ||
                        series.find("position=\"3\"") != std::string::npos)
                << "only open positions count from 0: " << series;
        }
    }
    // Every family and outcome of an open position from 0, so rate() sees the first chore.
    for (const QString& family : choreFamilies()) {
        for (const char* outcome : {"success", "failure"}) {
            // Labels are sorted by name, as scrapePrometheus returns them; otherwise the key would
            // not be found.
            const std::string series = "norrwisp_chores_total{chore=\"" + family.toStdString() +
                                       "\",norrwisp_instance=\"default\",outcome=\"" + outcome + "\",position=\"3\"}";
            EXPECT_EQ(first.count(series), 1u) << series;
        }
    }

    model.appendLog(2, QStringLiteral("一行"));
    model.appendLog(2, QStringLiteral("又一行"));
    // A chore name with a quote and a backslash must be escaped in the metrics text. The parser
    // undoes that, so the key awaited below holds the plain characters again, one quote and one
    // backslash.
    model.countChore(2, QStringLiteral("签\"到\\"), ChoreResult::Success);
    model.countChore(2, choreFamilies().front(), ChoreResult::Failure);
    model.countWatchdogReload(2);
    model.position(2).setOpen(false);  // closed: its figures go, its counts stay
    model.takeSnapshots();
    std::map<std::string, double> second;
    // The changes may reach /metrics a little later, so it is scraped again until the new chore
    // shows up. A request that fails gives an empty map and another try.
    ASSERT_TRUE(pumpUntil([&] {
        const auto res = get("/metrics");
        second = res ? scrapePrometheus(res->body) : std::map<std::string, double>{};
        return second.count(R"(norrwisp_chores_total{chore="签"到\",norrwisp_instance="default",outcome="success",position="2"})");
    })) << before->body;
    // This series was 0 in the first scrape, when position 2 was open, and has grown by the one
    // failure counted.
    EXPECT_EQ(second.at("norrwisp_chores_total{chore=\"" + choreFamilies().front().toStdString() +
                        R"(",norrwisp_instance="default",outcome="failure",position="2"})"),
              1);
    // The last family had a 0 here while the position was open and was never counted, so closing
    // the position takes the series away.
    EXPECT_EQ(second.count("norrwisp_chores_total{chore=\"" + choreFamilies().back().toStdString() +
                           R"(",norrwisp_instance="default",outcome="success",position="2"})"),
              0u);  // closed: no new zeros
    // The two lines appended after the first scrape; the counter is still reported although the
    // position is now closed.
    EXPECT_EQ(second.at(R"(norrwisp_log_lines_total{norrwisp_instance="default",position="2"})"), 2);
    EXPECT_EQ(second.at(R"(norrwisp_watchdog_reloads_total{norrwisp_instance="default",position="2"})"), 1);
    EXPECT_EQ(second.count(R"(norrwisp_position_gold{norrwisp_instance="default",position="2"})"), 0u);
    EXPECT_EQ(second.at(R"(norrwisp_position_open{norrwisp_instance="default",position="2"})"), 0);
}

// Walks both probes through the states of one server. /healthz depends on the engine listening and
// the GUI thread answering, /readyz on the positions as well.
TEST_F(WebApiTest, HealthAndReadiness) {
    model.setEngineListening(true);
    startServer();
    struct Probe {
        const char* path;
        int status;
        const char* body;
    };
    const auto check = [&](const Probe& p) {
        SCOPED_TRACE(p.path);
        const auto res = get(p.path, false);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, p.status);
        EXPECT_EQ(res->body, p.body);
    };
    check({"/healthz", 200, "ok\n"});
    // Health and readiness part ways here: the engine listens, but with no open position there is
    // nothing to be ready.
    check({"/readyz", 503, "no position is open\n"});
    openPlayingPosition(1, "北风", 35, 120000);
    // Position 1 plays, yet one open position without a link is enough to make the whole answer
    // 503.
    model.position(2).setOpen(true);
    ASSERT_TRUE(pumpUntil([&] { return get("/readyz", false)->body != "no position is open\n"; }));
    check({"/readyz", 503, "position 2 is not linked\n"});
    model.position(2).setOpen(false);
    ASSERT_TRUE(pumpUntil([&] { return get("/readyz", false)->status == 200; }));
    check({"/readyz", 200, "ready\n"});
    model.setEngineListening(false);
    // Position 1 is still open and playing, so this 503 comes from the engine alone.
    check({"/healthz", 503, "the engine is not listening\n"});

    // A GUI thread that does not turn its loop: the health check gives up after 2 s.
    model.setEngineListening(true);
    // Asked from another thread, because this one has to stand still while the request waits for
    // it.
    auto stuck = std::async(std::launch::async, [this] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(10));
        return client.Get("/healthz");
    });
    // A plain wait and not pumpUntil, which would turn the event loop and let the health check be
    // answered. The 10 s leave ample room for the 2 s after which the server gives up.
    ASSERT_EQ(stuck.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto res = stuck.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(res->body, "the GUI thread did not answer within 2 s\n");
}

// /readyz decides from the model as it is when asked, not from documents published a coalescing
// interval later: right after a change (no event loop turn between), the answer already tells of it.
TEST_F(WebApiTest, ReadinessFollowsTheModelAtOnce) {
    openPlayingPosition(1, "北风", 35, 120000);
    startServer();
    ASSERT_EQ(get("/readyz", false)->body, "ready\n");  // the documents are wanted from here on
    // Takes the position's current snapshot and changes only running, so the answer can differ for
    // no other reason. It needs the snapshot that openPlayingPosition left, and its time is 1 s
    // after that one's.
    const auto stopPlaying = [&] {
        RobotSnapshot snapshot = *model.position(1).snapshot();
        snapshot.running = false;
        model.position(1).setSnapshot(snapshot, 1700000001000);
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        int status;
        const char* body;
    };
    // The steps build on one another and must stay in this order. Position 2 is closed again in
    // the second, so in the last one closing position 1 leaves no open position, and the answer
    // changes from "not playing" to "no position is open".
    const std::vector<Step> steps = {
        {"position 2 opens", [&] { model.position(2).setOpen(true); }, 503, "position 2 is not linked\n"},
        {"position 2 closes", [&] { model.position(2).setOpen(false); }, 200, "ready\n"},
        {"position 1's settings could not be sent", [&] { model.position(1).setSettingsOutcome("文件为空"); }, 503,
         "position 1 has no settings (文件为空)\n"},
        {"position 1's settings went out", [&] { model.position(1).setSettingsOutcome(QString()); }, 200, "ready\n"},
        {"position 1 stops playing", stopPlaying, 503, "position 1 is not playing\n"},
        {"position 1 closes", [&] { model.position(1).setOpen(false); }, 503, "no position is open\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // The request follows the change directly. Waiting with pumpUntil in between would let the
        // published documents catch up and hide an answer taken from them.
        step.apply();
        const auto res = get("/readyz", false);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, step.status);
        EXPECT_EQ(res->body, step.body);
    }
}

}  // namespace
}  // namespace norr::gui
