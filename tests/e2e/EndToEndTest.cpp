// The whole product at work: the sandbox game serves two demo accounts, Norrwisp (headless) opens
// positions 1 and 2 with the demo settings file, the injected movie logs each account in and connects to
// the engine, the robots report ready, receive their settings and play; position 1's schedule counts
// down with the clock. Then position 2 is closed (its robot goes, position 1 plays on) and opened again
// (a new robot becomes ready).
//
// The program is driven through its line commands (--control) and watched through its headless log
// echo: "H:M:S 位置N: text" per log line. In the same run its web server (--web, with a token) is
// watched through a real HTTP client: the JSON API agrees with the line commands, /metrics parses as
// Prometheus text and its counters grow, /healthz and /readyz say what the README defines, and a
// control request with the token does what the line command does (without it, it is refused).
//
// Every wait is bounded; the bounds are generous because two browsers share a small, busy machine (a
// quiet one needs about a minute for the whole test), and they add up to less than the test's ctest
// time-out.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CannotRun.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "ProcessOutput.h"
#include "PrometheusScrape.h"

namespace {

using norr::e2e::ChildProcess;
using norr::e2e::countOccurrences;

constexpr int kSecond = 1000;

// Log texts that show a chore family done, any one of them for the family.
struct ChoreFamily {
    const char* name;
    std::vector<QString> evidence;
};

const std::vector<ChoreFamily>& choreFamilies() {
    static const std::vector<ChoreFamily> families = {
        {"sign-in", {QStringLiteral("正在执行: 执行签到任务"), QStringLiteral("已经签到")}},
        {"rewards", {QStringLiteral("已经获取奖励"), QStringLiteral("获取任务奖励完毕")}},
        {"levy", {QStringLiteral("内政征收完毕")}},
        {"farm steps", {QStringLiteral("农场任务执行成功")}},
        {"dungeon or maze", {QStringLiteral("逐层扫荡完毕"), QStringLiteral("单人副本完毕"), QStringLiteral("修行神殿开始")}},
        {"player update", {QStringLiteral("正在执行: 更新玩家信息")}},
    };
    return families;
}

QString logPrefix(int position) { return QStringLiteral("位置%1: ").arg(position); }

// The families of which no evidence appeared for the position since `from`.
std::vector<std::string> missingFamilies(const QString& output, int position, qsizetype from = 0) {
    std::vector<std::string> missing;
    for (const ChoreFamily& family : choreFamilies()) {
        bool seen = false;
        for (const QString& text : family.evidence) {
            seen = seen || output.indexOf(logPrefix(position) + text, from) >= 0;
        }
        if (!seen) {
            missing.emplace_back(family.name);
        }
    }
    return missing;
}

// A loopback port nobody listens on now, for the program's web server.
quint16 freeLoopbackPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A task label as `schedule N` writes it (a space or a per cent sign would end or garble the word).
QString commandLabel(QString label) {
    return label.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char(' '), QStringLiteral("%20"));
}

// What `status` says of an open position.
struct PositionStatus {
    bool linked = false;
    QString robot;  // its id, or "-"
    bool run = false;
};

// A line of `schedule N`.
struct ScheduleLine {
    QString label;  // as commandLabel writes it
    int dueS = 0;
    QString state;
};

// The sum of the samples of a family, and whether each of them carries the instance and position labels.
struct FamilyTotal {
    double sum = 0;
    int samples = 0;
    bool labelled = true;
};

FamilyTotal familyTotal(const std::map<std::string, double>& samples, const std::string& family) {
    FamilyTotal total;
    for (const auto& [key, value] : samples) {
        if (key.rfind(family + '{', 0) != 0) continue;
        total.sum += value;
        ++total.samples;
        total.labelled = total.labelled && key.find("norrwisp_instance=\"default\"") != std::string::npos &&
                         key.find("position=\"") != std::string::npos;
    }
    return total;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// The settings file the program reads ("data", GBK) made from the readable demo settings (UTF-8).
bool writeDemoSettings(const QString& path) {
    QFile demo(QStringLiteral(DEMO_SETTINGS));
    Json::Value settings;
    if (!demo.open(QIODevice::ReadOnly) || !norr::parseJson(demo.readAll().toStdString(), settings)) {
        return false;
    }
    const std::string gbk = norr::toGbk(norr::writeJson(settings));
    QFile out(path);
    return out.open(QIODevice::WriteOnly) &&
           out.write(gbk.data(), static_cast<qint64>(gbk.size())) == static_cast<qint64>(gbk.size());
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!E2E_PLAYABLE) {
            if (norr::e2e::mustRunRealParts()) FAIL() << "the movie or the sandbox's game client is not built";
            GTEST_SKIP() << "the movie or the sandbox's game client is not built";
        }
        ASSERT_TRUE(m_work.isValid() && m_runtime.isValid() && m_sandboxData.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_environment.insert("NORRWISP_TRACE", "1");  // debug lines on standard error, shown on failure

        ASSERT_TRUE(m_sandbox.start(QStringLiteral(SANDBOX_BIN),
                                    {"--port", "0", "--data", m_sandboxData.path(), "--autologin"}, m_environment));
        ASSERT_TRUE(m_sandbox.waitForText(QStringLiteral("/entry.html"), 60 * kSecond)) << sandboxTrouble();
        const QRegularExpression address(QStringLiteral("(http://[^/\\s]+)/entry\\.html"));
        const auto site = address.match(m_sandbox.output());
        ASSERT_TRUE(site.hasMatch()) << m_sandbox.output().toStdString();
        m_site = site.captured(1);

        ASSERT_TRUE(writeDemoSettings(QDir(m_work.path()).filePath(QStringLiteral("data"))));

        m_webPort = freeLoopbackPort();
        ASSERT_NE(m_webPort, 0);
        m_tokenFile = QDir(m_runtime.path()).filePath(QStringLiteral("web-token"));
        QFile token(m_tokenFile);
        ASSERT_TRUE(token.open(QIODevice::WriteOnly) && token.write((m_token + "\n").c_str()) > 0);
    }

    void TearDown() override {
        if (m_program.running()) {
            m_program.send(QStringLiteral("quit"));
            if (m_program.waitForExit(30 * kSecond) != 0) {
                ADD_FAILURE() << "the program did not end cleanly on quit\n" << trouble();
            }
        }
        m_sandbox.terminate(15 * kSecond);
    }

    void startProgram() {
        ASSERT_TRUE(m_program.start(QStringLiteral(NORRWISP_BIN),
                                    {"--headless", "--control", "--positions", "1,2", "--run", "--workdir",
                                     m_work.path(), "--entry-url", m_site, "--web",
                                     QStringLiteral("127.0.0.1:%1").arg(m_webPort), "--web-token-file", m_tokenFile},
                                    m_environment));
    }

    // The program's output and the end of its trace, for failure messages.
    std::string trouble() const {
        return "--- output\n" + m_program.output().right(6000).toStdString() + "\n--- trace (end)\n" +
               m_program.errorTail(60).toStdString() + "\n--- sandbox\n" + m_sandbox.output().right(2000).toStdString();
    }
    std::string sandboxTrouble() const {
        return m_sandbox.output().toStdString() + m_sandbox.errorTail(20).toStdString();
    }

    // Asks for the robots and returns the answer for `position` ("yes"/"no"), or "" without an answer.
    QString robotAnswer(int position) {
        const qsizetype from = m_program.output().size();
        m_program.send(QStringLiteral("robots"));
        const QString last = QStringLiteral("control: robot 5 ");
        if (!m_program.waitForText(last, 30 * kSecond, from)) {
            return {};
        }
        const auto match = QRegularExpression(QStringLiteral("control: robot %1 (yes|no)").arg(position))
                               .match(m_program.output(), from);
        return match.hasMatch() ? match.captured(1) : QString();
    }

    // Polls the robots until `position` has the answer, within the bound.
    bool waitForRobot(int position, const QString& wanted, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (robotAnswer(position) == wanted) {
                return true;
            }
            m_program.waitUntil([](const QString&) { return false; }, 2 * kSecond);
        }
        return false;
    }

    // The positions pane's caption of `position`, as the program reports it.
    QString paneCaption(int position) {
        const qsizetype from = m_program.output().size();
        m_program.send(QStringLiteral("names"));
        if (!m_program.waitForText(QStringLiteral("control: pane 5 "), 30 * kSecond, from)) {
            return {};
        }
        const auto match = QRegularExpression(QStringLiteral("control: pane %1 ([^\\n]*)").arg(position))
                               .match(m_program.output(), from);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    }

    // The robot's queue as `schedule N` lists it, in its order; empty without an answer.
    std::vector<ScheduleLine> scheduleLines(int position) {
        const qsizetype from = m_program.output().size();
        m_program.send(QStringLiteral("schedule %1").arg(position));
        std::vector<ScheduleLine> lines;
        if (!m_program.waitForText(QStringLiteral("control: schedule %1 end ").arg(position), 30 * kSecond, from)) {
            return lines;
        }
        const QRegularExpression line(QStringLiteral("control: schedule %1 (\\S+) (-?\\d+) (\\w+)\\n").arg(position));
        for (auto it = line.globalMatch(m_program.output(), from); it.hasNext();) {
            const auto match = it.next();
            lines.push_back({match.captured(1), match.captured(2).toInt(), match.captured(3)});
        }
        return lines;
    }

    // The waiting tasks of `schedule N`: label -> whole seconds until due.
    QMap<QString, int> waitingTasks(int position) {
        QMap<QString, int> tasks;
        for (const ScheduleLine& line : scheduleLines(position)) {
            if (line.state == QLatin1String("waiting")) {
                tasks.insert(line.label, line.dueS);
            }
        }
        return tasks;
    }

    // `status`: the open positions' facts; empty without an answer.
    QMap<int, PositionStatus> statusAnswer() {
        const qsizetype from = m_program.output().size();
        m_program.send(QStringLiteral("status"));
        QMap<int, PositionStatus> positions;
        if (!m_program.waitForText(QStringLiteral("control: status positions="), 30 * kSecond, from)) {
            return positions;
        }
        const QRegularExpression line(
            QStringLiteral("control: status (\\d) linked=(yes|no) robot=(\\S+) run=(yes|no) "));
        for (auto it = line.globalMatch(m_program.output(), from); it.hasNext();) {
            const auto match = it.next();
            positions.insert(match.captured(1).toInt(), {match.captured(2) == QLatin1String("yes"), match.captured(3),
                                                         match.captured(4) == QLatin1String("yes")});
        }
        return positions;
    }

    // One request to the program's web server, with the token unless told otherwise.
    httplib::Result webRequest(const std::string& method, const std::string& path, const std::string& body = {},
                               std::optional<std::string> token = std::nullopt) {
        httplib::Client client("127.0.0.1", m_webPort);
        client.set_connection_timeout(5);
        client.set_read_timeout(15);
        httplib::Headers headers;
        const std::string bearer = token.value_or(m_token);
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        return method == "POST" ? client.Post(path, headers, body, "application/json") : client.Get(path, headers);
    }
    int webStatus(const std::string& path) {
        const auto res = webRequest("GET", path);
        return res ? res->status : -1;
    }
    Json::Value webJson(const std::string& path) {
        const auto res = webRequest("GET", path);
        Json::Value doc;
        EXPECT_TRUE(res && res->status == 200 && norr::parseJson(res->body, doc))
            << path << ": " << (res ? res->body : httplib::to_string(res.error()));
        return doc;
    }
    std::map<std::string, double> scrapeMetrics() {
        const auto res = webRequest("GET", "/metrics");
        EXPECT_TRUE(res && res->status == 200) << (res ? res->body : httplib::to_string(res.error()));
        return res ? norr::gui::scrapePrometheus(res->body) : std::map<std::string, double>{};
    }

    // Polls `path` until it answers `status`, within the bound; the last answer's body in `body`.
    bool waitForWebStatus(const std::string& path, int status, int timeoutMs, std::string* body = nullptr) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const auto res = webRequest("GET", path);
            if (body) *body = res ? res->body : httplib::to_string(res.error());
            if ((res && res->status == status) || deadline.hasExpired()) return res && res->status == status;
            m_program.waitUntil([](const QString&) { return false; }, kSecond / 2);
        }
    }

    // How /api/v1/positions and `status`, asked one right after the other, differ; empty when they agree.
    std::string positionsDisagreement() {
        const QMap<int, PositionStatus> status = statusAnswer();
        const Json::Value doc = webJson("/api/v1/positions");
        if (status.isEmpty() || doc["positions"].size() != 5) return "no answer from status or the API";
        std::string differences;
        for (const Json::Value& p : doc["positions"]) {
            const int n = p["position"].asInt();
            const std::string at = " (position " + std::to_string(n) + ")";
            if (p["open"].asBool() != status.contains(n)) differences += "open" + at + "; ";
            if (!status.contains(n)) continue;
            const PositionStatus& s = status[n];
            const QString robot = p["robot"].isNull() ? QStringLiteral("-") : QString::number(p["robot"].asInt());
            if (p["linked"].asBool() != s.linked) differences += "linked" + at + "; ";
            if (robot != s.robot) differences += "robot " + robot.toStdString() + " against " + s.robot.toStdString() + at + "; ";
            if (p["running"].asBool() != s.run) differences += "run" + at + "; ";
        }
        return differences;
    }

    // How .../N/schedule and `schedule N` differ (labels, their order, due seconds within 2); empty when
    // they agree.
    std::string scheduleDisagreement(int position) {
        const std::vector<ScheduleLine> lines = scheduleLines(position);
        const Json::Value doc = webJson("/api/v1/positions/" + std::to_string(position) + "/schedule");
        const Json::Value& tasks = doc["tasks"];
        if (lines.empty() || tasks.size() != lines.size()) {
            return "schedule " + std::to_string(position) + " lists " + std::to_string(lines.size()) +
                   " tasks, the API " + std::to_string(tasks.size());
        }
        std::string differences;
        for (Json::ArrayIndex i = 0; i < tasks.size(); ++i) {
            const QString label = commandLabel(QString::fromStdString(tasks[i]["label"].asString()));
            const int dueS = static_cast<int>(std::floor(tasks[i]["dueInMs"].asDouble() / kSecond));
            if (label != lines[i].label || std::abs(dueS - lines[i].dueS) > 2) {
                differences += "task " + std::to_string(i) + ": " + label.toStdString() + " " + std::to_string(dueS) +
                               "s against " + lines[i].label.toStdString() + " " + std::to_string(lines[i].dueS) + "s; ";
            }
        }
        return differences;
    }

    // Asks `disagreement` up to three times a second apart: the web documents and the line commands may
    // read snapshots a second apart, never more.
    std::string lastingDisagreement(const std::function<std::string()>& disagreement) {
        std::string differences;
        for (int attempt = 0; attempt < 3; ++attempt) {
            differences = disagreement();
            if (differences.empty()) break;
            m_program.waitUntil([](const QString&) { return false; }, kSecond);
        }
        return differences;
    }

    // Polls `status` until position `n` shows run=`run`, within the bound.
    bool waitForRun(int n, bool run, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QMap<int, PositionStatus> status = statusAnswer();
            if (status.contains(n) && status[n].run == run) return true;
            if (deadline.hasExpired()) return false;
            m_program.waitUntil([](const QString&) { return false; }, kSecond / 2);
        }
    }

    QTemporaryDir m_work, m_runtime, m_sandboxData;
    QProcessEnvironment m_environment;
    ChildProcess m_sandbox;
    ChildProcess m_program;
    QString m_site;
    quint16 m_webPort = 0;
    const std::string m_token = "e2e-web-token-7f3a";
    QString m_tokenFile;
};

TEST_F(EndToEndTest, TwoPositionsPlayTheSandboxAndPositionTwoClosesAndReopens) {
    startProgram();

    // Both movies log in and hand over; each robot reports ready, gets its settings and, with --run,
    // auto-play ("开始挂机" is the engine's own answer to the run switch).
    const QString started = QStringLiteral("开始挂机");
    ASSERT_TRUE(m_program.waitUntil(
        [&](const QString& out) {
            return out.contains(logPrefix(1) + started) && out.contains(logPrefix(2) + started);
        },
        240 * kSecond))
        << "the robots did not become ready\n"
        << trouble();
    EXPECT_EQ(robotAnswer(1).toStdString(), "yes");
    EXPECT_EQ(robotAnswer(2).toStdString(), "yes");

    // The web server: healthy, ready once both positions are linked and play, its positions as `status`
    // has them, and a first scrape of the metrics to compare a later one with.
    EXPECT_EQ(webStatus("/healthz"), 200);
    std::string readiness;
    EXPECT_TRUE(waitForWebStatus("/readyz", 200, 30 * kSecond, &readiness)) << readiness << trouble();
    EXPECT_EQ(readiness, "ready\n");
    EXPECT_EQ(lastingDisagreement([&] { return positionsDisagreement(); }), "");
    const std::map<std::string, double> firstScrape = scrapeMetrics();
    QElapsedTimer sinceFirstScrape;
    sinceFirstScrape.start();

    // The settings reached the engine: chores that only the demo settings switch on run, and succeed.
    const bool played = m_program.waitUntil(
        [](const QString& out) { return missingFamilies(out, 1).empty() && missingFamilies(out, 2).empty(); },
        300 * kSecond);
    EXPECT_TRUE(played) << "position 1 lacks: " << joined(missingFamilies(m_program.output(), 1))
                        << "\nposition 2 lacks: " << joined(missingFamilies(m_program.output(), 2)) << "\n"
                        << trouble();

    // The player records carry the characters' names into the positions pane.
    const QString namelessOne = QStringLiteral("位置一：");
    const QString namelessTwo = QStringLiteral("位置二：");
    const QString captionOne = paneCaption(1);
    const QString captionTwo = paneCaption(2);
    EXPECT_TRUE(captionOne.startsWith(namelessOne) && captionOne.size() > namelessOne.size())
        << captionOne.toStdString();
    EXPECT_TRUE(captionTwo.startsWith(namelessTwo) && captionTwo.size() > namelessTwo.size())
        << captionTwo.toStdString();
    EXPECT_NE(captionOne.mid(namelessOne.size()).toStdString(), captionTwo.mid(namelessTwo.size()).toStdString());

    // The schedule lists position 1's queued chores, and their countdowns fall with the clock: a task due
    // in minutes (not run in between) is due as many seconds sooner as have passed between the two
    // answers (give or take the rounding to whole seconds and the time the answers took).
    QElapsedTimer clock;
    clock.start();
    const QMap<QString, int> before = waitingTasks(1);
    const qint64 firstAnswered = clock.elapsed();
    m_program.waitUntil([](const QString&) { return false; }, 3 * kSecond);
    const qint64 secondAsked = clock.elapsed();
    const QMap<QString, int> after = waitingTasks(1);
    const qint64 secondAnswered = clock.elapsed();
    QString later;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.value() > 120 && after.contains(it.key()) && (later.isEmpty() || it.value() > before[later])) {
            later = it.key();
        }
    }
    ASSERT_FALSE(later.isEmpty()) << "no task due in minutes in the schedule\n" << trouble();
    const int fell = before[later] - after[later];
    EXPECT_GE(fell, (secondAsked - firstAnswered) / kSecond - 1) << later.toStdString();
    EXPECT_LE(fell, secondAnswered / kSecond + 1) << later.toStdString();

    // The API's schedule is the one `schedule 1` lists; the counters grew while the chores ran, and every
    // sample is labelled with the instance and its position.
    EXPECT_EQ(lastingDisagreement([&] { return scheduleDisagreement(1); }), "");
    const std::map<std::string, double> secondScrape = scrapeMetrics();
    EXPECT_GE(sinceFirstScrape.elapsed(), 3 * kSecond);
    const FamilyTotal choresBefore = familyTotal(firstScrape, "norrwisp_chores_total");
    const FamilyTotal choresAfter = familyTotal(secondScrape, "norrwisp_chores_total");
    EXPECT_GT(choresAfter.sum, choresBefore.sum);
    EXPECT_GT(choresAfter.samples, 0);
    EXPECT_TRUE(choresAfter.labelled);
    const std::string logLinesOne = R"(norrwisp_log_lines_total{norrwisp_instance="default",position="1"})";
    ASSERT_TRUE(firstScrape.count(logLinesOne) && secondScrape.count(logLinesOne));
    EXPECT_GT(secondScrape.at(logLinesOne), firstScrape.at(logLinesOne));
    EXPECT_TRUE(familyTotal(secondScrape, "norrwisp_log_lines_total").labelled);
    EXPECT_EQ(familyTotal(secondScrape, "norrwisp_position_autoplay").sum, 2);
    EXPECT_EQ(secondScrape.count(R"(process_start_time_seconds{norrwisp_instance="default"})"), 1u);
    EXPECT_EQ(webStatus("/readyz"), 200);
    if (HasFailure()) {
        return;
    }

    // Control through the web server: refused without the token or with a wrong one, and with it it does
    // what `autoplay 2 off` would do; /readyz names the position that stopped playing; on again, ready.
    for (const std::string& wrong : {std::string(), std::string("not-the-token")}) {
        const auto refused = webRequest("POST", "/api/v1/positions/2/autoplay", R"({"on":false})", wrong);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 401) << refused->body;
    }
    const auto off = webRequest("POST", "/api/v1/positions/2/autoplay", R"({"on":false})");
    ASSERT_TRUE(off);
    EXPECT_EQ(off->status, 200);
    EXPECT_EQ(off->body, R"({"ok":true,"result":"autoplay 2 off"})" "\n");
    EXPECT_TRUE(waitForRun(2, false, 30 * kSecond)) << trouble();
    const auto notPlaying = webRequest("GET", "/readyz");
    ASSERT_TRUE(notPlaying);
    EXPECT_EQ(notPlaying->status, 503);
    EXPECT_EQ(notPlaying->body, "position 2 is not playing\n");
    EXPECT_EQ(lastingDisagreement([&] { return positionsDisagreement(); }), "");
    const auto on = webRequest("POST", "/api/v1/positions/2/autoplay", R"({"on":true})");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->body, R"({"ok":true,"result":"autoplay 2 on"})" "\n");
    EXPECT_TRUE(waitForRun(2, true, 30 * kSecond)) << trouble();
    EXPECT_EQ(webStatus("/readyz"), 200);
    EXPECT_EQ(webStatus("/healthz"), 200);
    if (HasFailure()) {
        return;
    }

    // Closing position 2 drops its robot; position 1 plays on and position 2 writes no more.
    m_program.send(QStringLiteral("close 2"));
    ASSERT_TRUE(m_program.waitForText(QStringLiteral("control: closed 2"), 30 * kSecond)) << trouble();
    ASSERT_TRUE(waitForRobot(2, QStringLiteral("no"), 60 * kSecond)) << "robot 2 stayed\n" << trouble();
    EXPECT_EQ(robotAnswer(1).toStdString(), "yes");
    // Lines already on their way out are flushed within a tick; count from a little later.
    m_program.waitUntil([](const QString&) { return false; }, 2 * kSecond);
    const qsizetype afterClose = m_program.output().size();
    const int positionTwoLines = countOccurrences(m_program.output(), logPrefix(2));
    EXPECT_TRUE(m_program.waitUntil(
        [&](const QString& out) { return countOccurrences(out, logPrefix(1), afterClose) >= 2; }, 120 * kSecond))
        << "position 1 stopped with position 2\n"
        << trouble();
    EXPECT_EQ(countOccurrences(m_program.output(), logPrefix(2)), positionTwoLines);
    // Every open position (1 alone) is linked and plays: ready. The API shows position 2 closed.
    EXPECT_EQ(webStatus("/readyz"), 200);
    EXPECT_EQ(webStatus("/healthz"), 200);
    EXPECT_EQ(lastingDisagreement([&] { return positionsDisagreement(); }), "");

    // Reopening it logs in again (the sandbox hands the new browser profile the next demo account) and a
    // new robot becomes ready and plays.
    const qsizetype beforeOpen = m_program.output().size();
    m_program.send(QStringLiteral("open 2"));
    // From the answer on, /readyz says 503 (position 2 is open and not linked) until its robot plays:
    // asked about once a second while the program is waited for, it must not say ready before that.
    ASSERT_TRUE(m_program.waitForText(QStringLiteral("control: opened 2"), 30 * kSecond, beforeOpen)) << trouble();
    std::string readyTooSoon;
    const bool startedAgain = m_program.waitUntil(
        [&, lastAsked = QElapsedTimer()](const QString& out) mutable {
            if (out.indexOf(logPrefix(2) + started, beforeOpen) >= 0) return true;
            if (!lastAsked.isValid() || lastAsked.elapsed() >= kSecond) {
                lastAsked.start();
                const auto ready = webRequest("GET", "/readyz");
                if (!ready || ready->status != 503) {
                    readyTooSoon += ready ? std::to_string(ready->status) + " " + ready->body : "no answer\n";
                }
            }
            return false;
        },
        240 * kSecond);
    ASSERT_TRUE(startedAgain)
        << "the reopened position did not become ready\n"
        << trouble();
    EXPECT_EQ(readyTooSoon, "") << "/readyz before position 2 played again";
    EXPECT_EQ(robotAnswer(2).toStdString(), "yes");
    EXPECT_TRUE(m_program.waitForText(logPrefix(2) + QStringLiteral("正在执行: "), 120 * kSecond, beforeOpen))
        << trouble();
    EXPECT_EQ(robotAnswer(1).toStdString(), "yes");
    EXPECT_TRUE(waitForWebStatus("/readyz", 200, 30 * kSecond, &readiness)) << readiness;
    EXPECT_EQ(webStatus("/healthz"), 200);
    EXPECT_EQ(lastingDisagreement([&] { return positionsDisagreement(); }), "");

    // The history database holds this run: position 1's figures, its chores' outcomes and its log lines,
    // as a second program reading the file (--report) finds them.
    QProcess report;
    report.setProcessEnvironment(m_environment);
    report.start(QStringLiteral(NORRWISP_BIN), {"--report", "--workdir", m_work.path()});
    ASSERT_TRUE(report.waitForFinished(60 * kSecond));
    const QString summary = QString::fromUtf8(report.readAllStandardOutput());
    EXPECT_EQ(report.exitCode(), 0) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QRegularExpression(QStringLiteral("report: position 1 name=\\S+ level=\\d+ gold="))))
        << summary.toStdString();
    const QRegularExpression total(QStringLiteral("report: position 1 total success=(\\d+) failure=\\d+ log_lines=(\\d+)"));
    const QRegularExpressionMatch totals = total.match(summary);
    ASSERT_TRUE(totals.hasMatch()) << summary.toStdString();
    EXPECT_GT(totals.captured(1).toInt(), 0) << summary.toStdString();
    EXPECT_GT(totals.captured(2).toInt(), 0) << summary.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!E2E_PLAYABLE) {
        return norr::e2e::cannotRun("the movie or the sandbox's game client is not built");
    }
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
