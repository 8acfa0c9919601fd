// The built program as a process: headless start-up, one instance per user, the ready handshake of a
// link client answered with the settings and auto-play, and a clean exit on SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "LinkClient.h"

namespace {

constexpr quint16 kLinkPort = 10000;

// A Norrwisp process with a working and a runtime directory of its own.
class Program {
public:
    Program(const QString& workDir, const QString& runtimeDir, const QStringList& extra) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        m_process.setProcessEnvironment(env);
        m_process.start(NORRWISP_BIN, QStringList{"--headless", "--workdir", workDir} + extra);
        m_process.waitForStarted(5000);
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_process; }
    // Reads standard output until a line containing `text` came or `timeoutMs` passed.
    bool waitForOutput(const QString& text, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!m_output.contains(text) && waited.elapsed() < timeoutMs) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        }
        return m_output.contains(text);
    }
    // SIGTERM, then the exit code (or -1 when it did not end in time).
    int terminate() {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(15000)) {
            return -1;
        }
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    const QString& output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

bool waitForFile(const QString& path, int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < timeoutMs) {
        QThread::msleep(50);
    }
    return QFile::exists(path);
}

TEST(ProgramProcessTest, SecondInstanceExitsSilentlyAndFirstStopsCleanlyOnSigterm) {
    QTemporaryDir work, runtime;
    Program first(work.path(), runtime.path(), {});
    const QString lock = runtime.filePath("NorrZandrelWindow_Mutex.lock");
    ASSERT_TRUE(waitForFile(lock, 15000));

    QTemporaryDir otherWork;
    Program second(otherWork.path(), runtime.path(), {});
    ASSERT_TRUE(second.process().waitForFinished(15000));
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_TRUE(second.process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.process().readAllStandardError().isEmpty());

    EXPECT_EQ(first.terminate(), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

TEST(ProgramProcessTest, HandshakeForPositionOneGetsSettingsAndAutoPlay) {
    QTemporaryDir work, runtime;
    Program program(work.path(), runtime.path(), {"--positions", "1", "--run"});
    // The engine listens before the position window opens, and a ready report for a position that is
    // not open yet is dropped; so the client hands over again, as a reconnecting movie would, until the
    // program answers. "开始挂机" is the engine's answer to the auto-play switch, which the program sends
    // once the robot is ready and its settings went out.
    const QString started = QStringLiteral("位置1: 开始挂机");
    bool answered = false;
    for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
        norr::gui::test::LinkClient link;
        ASSERT_TRUE(link.connectWithin(kLinkPort, 20000));
        ASSERT_TRUE(link.sendFrame(
            4097, R"({"cmd":4097,"data":{"isReady":1,"readyId":1},"PlayerInfo":{"nickName":"测试","gold":5}})"));
        answered = program.waitForOutput(started, 2000);
    }
    EXPECT_TRUE(answered) << program.output().toStdString();
#if defined(NORRWISP_HAVE_SETTINGS_STORE)
    // The settings went out from the settings file, which the first send creates.
    EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath("data")));
#endif
    EXPECT_EQ(program.terminate(), 0);
}

}  // namespace
