// Two named instances side by side: the sandbox game serves both, "alpha" (link port from the command
// line) and "beta" (link port from its norrwisp.ini) each play their position 1 with a working directory
// of their own. Each movie reaches its own engine, each logs only its own position, a third start of a
// taken name ends silently, a taken port ends with an error naming it, and stopping one leaves the other
// playing.
//
// The programs are driven through their line commands (--control) and watched through their headless log
// echo. Every wait is bounded, generously, since two browsers share a small, busy machine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>

#include "CannotRun.h"
#include "ProcessOutput.h"

namespace {

using norr::e2e::ChildProcess;
using norr::e2e::countOccurrences;

constexpr int kSecond = 1000;
const QString kPosition1 = QStringLiteral("位置1: ");

// A port that nothing listens on just now.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

struct Instance {
    QString name;
    QTemporaryDir work;
    quint16 port = 0;
    ChildProcess program;
};

class InstancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtime.isValid() && m_sandboxData.isValid() && m_alpha.work.isValid() && m_beta.work.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // One runtime directory for all: the instance locks meet there.
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_environment.remove("NORRWISP_TRACE");

        ASSERT_TRUE(m_sandbox.start(QStringLiteral(SANDBOX_BIN),
                                    {"--port", "0", "--data", m_sandboxData.path(), "--autologin"}, m_environment));
        ASSERT_TRUE(m_sandbox.waitForText(QStringLiteral("/entry.html"), 60 * kSecond))
            << m_sandbox.output().toStdString();
        static const QRegularExpression address(QStringLiteral("(http://[^/\\s]+)/entry\\.html"));
        const auto site = address.match(m_sandbox.output());
        ASSERT_TRUE(site.hasMatch()) << m_sandbox.output().toStdString();
        m_site = site.captured(1);

        m_alpha.name = QStringLiteral("alpha");
        m_beta.name = QStringLiteral("beta");
        m_alpha.port = freePort();
        m_beta.port = freePort();
        ASSERT_TRUE(m_alpha.port != 0 && m_beta.port != 0 && m_alpha.port != m_beta.port);
        for (Instance* instance : {&m_alpha, &m_beta}) {
            ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(DEMO_SETTINGS_SCRIPT),
                                                                 instance->work.filePath(QStringLiteral("data"))}),
                      0);
        }
        QFile ini(m_beta.work.filePath(QStringLiteral("norrwisp.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[endpoints]\nentry_url=%1\nlink_port=%2\n").arg(m_site).arg(m_beta.port).toUtf8());
    }

    void TearDown() override {
        for (Instance* instance : {&m_alpha, &m_beta}) {
            if (instance->program.running()) {
                instance->program.send(QStringLiteral("quit"));
                EXPECT_EQ(instance->program.waitForExit(30 * kSecond), 0) << trouble(*instance);
            }
        }
        m_sandbox.terminate(15 * kSecond);
    }

    QStringList arguments(const Instance& instance) const {
        return {"--headless", "--control", "--run",  "--positions", "1",        "--instance",
                instance.name, "--workdir", instance.work.path(), "--entry-url", m_site};
    }

    std::string trouble(const Instance& instance) const {
        return "--- " + instance.name.toStdString() + " output\n" +
               instance.program.output().right(4000).toStdString() + "\n--- standard error (end)\n" +
               instance.program.errorTail(40).toStdString();
    }

    // The character name in the positions pane's caption of position 1.
    static QString characterName(ChildProcess& program) {
        const qsizetype from = program.output().size();
        program.send(QStringLiteral("names"));
        if (!program.waitForText(QStringLiteral("control: pane 5 "), 30 * kSecond, from)) {
            return {};
        }
        const auto match =
            QRegularExpression(QStringLiteral("control: pane 1 位置一：([^\\n]*)")).match(program.output(), from);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    }

    // Log lines of positions other than 1.
    static int otherPositionLines(const QString& output) {
        return static_cast<int>(output.count(QRegularExpression(QStringLiteral("位置[02-9]: "))));
    }

    QTemporaryDir m_runtime, m_sandboxData;
    QProcessEnvironment m_environment;
    ChildProcess m_sandbox;
    QString m_site;
    Instance m_alpha, m_beta;
};

TEST_F(InstancesTest, TwoNamedInstancesPlaySideBySideAndStopApart) {
    ASSERT_TRUE(m_alpha.program.start(QStringLiteral(NORRWISP_BIN),
                                      arguments(m_alpha) + QStringList{"--link-port", QString::number(m_alpha.port)},
                                      m_environment));
    ASSERT_TRUE(m_beta.program.start(QStringLiteral(NORRWISP_BIN), arguments(m_beta), m_environment));

    // Each movie hands over to its own engine: the robot becomes ready and, with --run, plays.
    const QString started = kPosition1 + QStringLiteral("开始挂机");
    for (Instance* instance : {&m_alpha, &m_beta}) {
        ASSERT_TRUE(instance->program.waitForText(started, 240 * kSecond)) << "not ready\n" << trouble(*instance);
    }
    const QString alphaName = characterName(m_alpha.program);
    const QString betaName = characterName(m_beta.program);
    EXPECT_FALSE(alphaName.isEmpty());
    EXPECT_FALSE(betaName.isEmpty());
    EXPECT_NE(alphaName.toStdString(), betaName.toStdString()) << "one account behind both instances";

    // A third start of a taken name meets its lock: exit code 1, not a word.
    {
        QTemporaryDir work;
        ChildProcess third;
        ASSERT_TRUE(third.start(QStringLiteral(NORRWISP_BIN),
                                {"--headless", "--instance", "alpha", "--workdir", work.path(), "--entry-url", m_site,
                                 "--link-port", QString::number(freePort())},
                                m_environment));
        EXPECT_EQ(third.waitForExit(60 * kSecond), 1);
        EXPECT_EQ(third.output().toStdString(), "");
        EXPECT_EQ(third.errorTail(20).toStdString(), "");
    }
    // A free name on a taken port: exit code 1 and an error naming the port.
    {
        QTemporaryDir work;
        ChildProcess taken;
        ASSERT_TRUE(taken.start(QStringLiteral(NORRWISP_BIN),
                                {"--headless", "--instance", "gamma", "--workdir", work.path(), "--entry-url", m_site,
                                 "--link-port", QString::number(m_beta.port)},
                                m_environment));
        EXPECT_EQ(taken.waitForExit(60 * kSecond), 1);
        EXPECT_TRUE(taken.errorTail(20).contains(QStringLiteral("127.0.0.1:%1").arg(m_beta.port)))
            << taken.errorTail(20).toStdString();
    }
    EXPECT_EQ(otherPositionLines(m_alpha.program.output()), 0) << trouble(m_alpha);
    EXPECT_EQ(otherPositionLines(m_beta.program.output()), 0) << trouble(m_beta);
    if (HasFailure()) {
        return;
    }

    // Stopping alpha leaves beta playing.
    m_alpha.program.send(QStringLiteral("quit"));
    ASSERT_EQ(m_alpha.program.waitForExit(60 * kSecond), 0) << trouble(m_alpha);
    const qsizetype afterStop = m_beta.program.output().size();
    EXPECT_TRUE(m_beta.program.waitUntil(
        [&](const QString& out) { return countOccurrences(out, kPosition1, afterStop) >= 2; }, 120 * kSecond))
        << "beta stopped with alpha\n"
        << trouble(m_beta);
    const qsizetype beforeRobots = m_beta.program.output().size();
    m_beta.program.send(QStringLiteral("robots"));
    EXPECT_TRUE(m_beta.program.waitForText(QStringLiteral("control: robot 1 yes"), 30 * kSecond, beforeRobots))
        << trouble(m_beta);
    EXPECT_EQ(otherPositionLines(m_beta.program.output()), 0) << trouble(m_beta);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!INSTANCES_PLAYABLE) {
        return norr::e2e::cannotRun("the program's browser host or the movie is not built");
    }
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
