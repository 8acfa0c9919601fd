// The whole product at work: the sandbox game serves two demo accounts, Norrwisp (headless) opens
// positions 1 and 2 with the demo settings file, the injected movie logs each account in and connects to
// the engine, the robots report ready, receive their settings and play; position 1's schedule counts
// down with the clock. Then position 2 is closed (its robot goes, position 1 plays on) and opened again
// (a new robot becomes ready).
//
// The program is driven through its line commands (--control) and watched through its headless log
// echo: "H:M:S 位置N: text" per log line. Every wait is bounded; the bounds are generous because two
// browsers share a small, busy machine (a quiet one needs about a minute for the whole test), and they
// add up to less than the test's ctest time-out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "CannotRun.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "ProcessOutput.h"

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
                                     m_work.path(), "--entry-url", m_site},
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

    // The robot's queue as `schedule N` lists it: label -> whole seconds until due, for the waiting tasks.
    QMap<QString, int> waitingTasks(int position) {
        const qsizetype from = m_program.output().size();
        m_program.send(QStringLiteral("schedule %1").arg(position));
        QMap<QString, int> tasks;
        if (!m_program.waitForText(QStringLiteral("control: schedule %1 end ").arg(position), 30 * kSecond, from)) {
            return tasks;
        }
        const QRegularExpression line(QStringLiteral("control: schedule %1 (\\S+) (-?\\d+) waiting\\n").arg(position));
        for (auto it = line.globalMatch(m_program.output(), from); it.hasNext();) {
            const auto match = it.next();
            tasks.insert(match.captured(1), match.captured(2).toInt());
        }
        return tasks;
    }

    QTemporaryDir m_work, m_runtime, m_sandboxData;
    QProcessEnvironment m_environment;
    ChildProcess m_sandbox;
    ChildProcess m_program;
    QString m_site;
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

    // Reopening it logs in again (the sandbox hands the new browser profile the next demo account) and a
    // new robot becomes ready and plays.
    const qsizetype beforeOpen = m_program.output().size();
    m_program.send(QStringLiteral("open 2"));
    ASSERT_TRUE(m_program.waitForText(logPrefix(2) + started, 240 * kSecond, beforeOpen))
        << "the reopened position did not become ready\n"
        << trouble();
    EXPECT_EQ(robotAnswer(2).toStdString(), "yes");
    EXPECT_TRUE(m_program.waitForText(logPrefix(2) + QStringLiteral("正在执行: "), 120 * kSecond, beforeOpen))
        << trouble();
    EXPECT_EQ(robotAnswer(1).toStdString(), "yes");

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
