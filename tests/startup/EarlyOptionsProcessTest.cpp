// The built program asked for its help and version, with a display and on a machine without any (no
// DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM: Qt could load no platform plugin there): both print and
// end with 0 and touch nothing. A window run without a display ends with one line and exit code 2,
// before the program makes any file (a new web token, which shows none, is printed); with a display the
// same command line starts the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ProcessOutput.h"

namespace {

using norr::e2e::ChildProcess;
using norr::e2e::freeLoopbackPort;

constexpr int kExitLimitMs = 30000;

// The test's environment with no display at all, or with the offscreen platform, and a runtime
// directory of its own (a started program takes its instance lock there).
QProcessEnvironment environment(bool display, const QString& runtimeDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "NORRWISP_TRACE"}) {
        env.remove(QString::fromLatin1(name));
    }
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    }
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    return env;
}

TEST(EarlyOptionsProcessTest, HelpAndVersionWorkWithAndWithoutADisplayAndTouchNothing) {
    struct Case {
        QStringList arguments;
        const char* firstLine;
        const char* holds;
    };
    const Case cases[] = {
        {{"--help"}, "用法 / Usage: Norrwisp [选项 / options]", "  --headless "},
        {{"--version"}, "Norrwisp 2.02", "ZDEng 2.02\n"},
        {{"--positions", "1", "--version"}, "Norrwisp 2.02", "ZDEng 2.02\n"},
    };
    for (const bool display : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((c.arguments.join(' ') + (display ? " with a display" : " without a display")).toStdString());
            QTemporaryDir work, runtime;
            ASSERT_TRUE(work.isValid() && runtime.isValid());
            ChildProcess program;
            ASSERT_TRUE(program.start(QStringLiteral(NORRWISP_BIN), QStringList{"--workdir", work.path()} + c.arguments,
                                      environment(display, runtime.path())));
            EXPECT_EQ(program.waitForExit(kExitLimitMs), 0) << program.errorTail(10).toStdString();
            EXPECT_TRUE(program.output().startsWith(QString::fromUtf8(c.firstLine))) << program.output().toStdString();
            EXPECT_TRUE(program.output().contains(QString::fromUtf8(c.holds))) << program.output().toStdString();
            EXPECT_TRUE(program.errorTail(10).isEmpty()) << program.errorTail(10).toStdString();
            EXPECT_TRUE(QDir(work.path()).isEmpty()) << "the working directory was written";
            EXPECT_TRUE(QDir(runtime.path()).isEmpty()) << "an instance lock was taken";
        }
    }
}

TEST(EarlyOptionsProcessTest, AWindowRunWithoutADisplaySaysSoInOneLineAndEndsWithTwo) {
    QTemporaryDir work, runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    const QStringList arguments{"--workdir", work.path(), "--entry-url", "http://127.0.0.1:9",
                                "--link-port", QString::number(port), "--control"};
    ChildProcess refused;
    ASSERT_TRUE(refused.start(QStringLiteral(NORRWISP_BIN), arguments, environment(false, runtime.path())));
    EXPECT_EQ(refused.waitForExit(kExitLimitMs), 2);
    const QString error = refused.errorTail(10);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Norrwisp: no display to show the window on ("))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("--headless")));
    EXPECT_EQ(error.count(QLatin1Char('\n')), 1) << error.toStdString();
    EXPECT_TRUE(refused.output().isEmpty());
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "the working directory was written";

    // A new web token shows no window: it is printed without a display too.
    ChildProcess token;
    ASSERT_TRUE(token.start(QStringLiteral(NORRWISP_BIN), {"--web-token-new"}, environment(false, runtime.path())));
    EXPECT_EQ(token.waitForExit(kExitLimitMs), 0) << token.errorTail(10).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}\n$")).match(token.output()).hasMatch())
        << token.output().toStdString();

    // With a display the same command line starts: it makes its endpoint file and answers line commands.
    ChildProcess started;
    ASSERT_TRUE(started.start(QStringLiteral(NORRWISP_BIN), arguments, environment(true, runtime.path())));
    started.send(QStringLiteral("robots"));
    EXPECT_TRUE(started.waitForText(QStringLiteral("control: robot 5 no"), 60000)) << started.errorTail(20).toStdString();
    started.send(QStringLiteral("quit"));
    EXPECT_EQ(started.waitForExit(kExitLimitMs), 0) << started.errorTail(20).toStdString();
    EXPECT_TRUE(QFile::exists(work.filePath(QStringLiteral("norrwisp.ini"))));
}

}  // namespace
