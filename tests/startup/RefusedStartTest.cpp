// A refused start pushes nothing: no "程序正在退出" from a program that never started, whatever refused it
// (the link port taken, the web port taken after the engine and the push channels were up, a web server
// open to the network without a token). With [notify] startup_failed on, one "启动失败：REASON" goes out.
// The program runs headless with a local receiver as its web hook; every wait is bounded.
#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "ProcessOutput.h"
#include "TestReceiver.h"

namespace {

using norr::e2e::ChildProcess;
using norr::gui::test::TestReceiver;

constexpr int kExitLimitMs = 60000;
// How long a push that was on its way would take to arrive after the program ended (it drains before).
constexpr int kLateMs = 500;

struct Case {
    const char* name;
    bool startupFailed;
    // The arguments beyond the common ones, given the held port and a free one for the link.
    std::function<QStringList(QTcpServer& taken, quint16 freePort)> arguments;
    QString errorText;  // what standard error says
};

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

TEST(RefusedStartTest, ARefusedStartPushesNothingOrWithStartupFailedOneReason) {
    const std::vector<Case> cases = {
        {"link port taken", false,
         [](QTcpServer& taken, quint16) { return QStringList{"--link-port", QString::number(taken.serverPort())}; },
         QStringLiteral("cannot listen on 127.0.0.1:")},
        {"web port taken", false,
         [](QTcpServer& taken, quint16 port) {
             return QStringList{"--link-port", QString::number(port), "--web",
                                QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())};
         },
         QStringLiteral("the web server cannot listen on 127.0.0.1:")},
        {"network web without a token", false,
         [](QTcpServer&, quint16 port) {
             return QStringList{"--link-port", QString::number(port), "--web", QStringLiteral("0.0.0.0:%1").arg(freePort())};
         },
         QStringLiteral("token")},
        {"link port taken, startup_failed on", true,
         [](QTcpServer& taken, quint16) { return QStringList{"--link-port", QString::number(taken.serverPort())}; },
         QStringLiteral("cannot listen on 127.0.0.1:")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestReceiver receiver;
        ASSERT_TRUE(receiver.running());
        QTcpServer taken;
        ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
        QTemporaryDir work, runtime;
        ASSERT_TRUE(work.isValid() && runtime.isValid());
        QFile ini(work.filePath(QStringLiteral("norrwisp.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[notify]\nwebhook_url=%1\nstartup_failed=%2\n")
                      .arg(QString::fromStdString(receiver.url("/hook")), c.startupFailed ? "true" : "false")
                      .toUtf8());
        ini.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        environment.insert("XDG_RUNTIME_DIR", runtime.path());  // an instance lock of its own
        environment.remove("NORRWISP_TRACE");

        const quint16 port = freePort();
        ASSERT_NE(port, 0);
        ChildProcess program;
        ASSERT_TRUE(program.start(QStringLiteral(NORRWISP_BIN),
                                  QStringList{"--headless", "--workdir", work.path(), "--entry-url",
                                              "http://127.0.0.1:9/entry.html"} +
                                      c.arguments(taken, port),
                                  environment));
        EXPECT_EQ(program.waitForExit(kExitLimitMs), 1) << program.errorTail(20).toStdString();
        const QString error = program.errorTail(20);
        EXPECT_TRUE(error.contains(c.errorText)) << error.toStdString();
        QThread::msleep(kLateMs);

        const std::vector<norr::gui::test::ReceivedRequest> requests = receiver.requests();
        if (!c.startupFailed) {
            EXPECT_TRUE(requests.empty()) << requests.front().body;
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        const std::string& body = requests[0].body;
        EXPECT_NE(body.find(R"("kind":"startup_failed")"), std::string::npos) << body;
        EXPECT_NE(body.find(R"("title":"Norrwisp")"), std::string::npos) << body;
        const std::string reason = QStringLiteral("启动失败：cannot listen on 127.0.0.1:%1,").arg(taken.serverPort()).toStdString();
        EXPECT_NE(body.find(reason), std::string::npos) << body;
        EXPECT_EQ(body.find("程序正在退出"), std::string::npos) << body;
    }
}

}  // namespace
