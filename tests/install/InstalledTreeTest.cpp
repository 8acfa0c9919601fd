// The installed tree, as a user or a packager gets it: `cmake --install` into a DESTDIR, the tree then
// moved elsewhere as a whole, and run from there with no build tree on any path. Its program says its
// version without a display, its sandbox serves the game client it finds beside itself, and its program
// plays a position on that sandbox headless. The desktop entry and the catalogue entry pass their
// validators, and the launcher's command gives the program the user's data directory as its working
// directory.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include "CannotRun.h"
#include "ProcessOutput.h"

namespace {

using norr::e2e::ChildProcess;
using norr::e2e::freeLoopbackPort;

constexpr int kSecond = 1000;
const QString kDesktopEntry = QStringLiteral("share/applications/org.norrwisp.Norrwisp.desktop");
const QString kMetainfo = QStringLiteral("share/metainfo/org.norrwisp.Norrwisp.metainfo.xml");

// An environment with no display, no library path and nothing of the build: only the tree can serve.
QProcessEnvironment bareEnvironment(const QString& runtimeDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_LIBRARY_PATH", "NORRWISP_TRACE"}) {
        env.remove(QString::fromLatin1(name));
    }
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    return env;
}

// The body of a plain HTTP GET of `path` at `site` ("http://HOST:PORT"), or empty.
QByteArray httpGet(const QString& site, const QString& path) {
    const QUrl url(site);
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(10 * kSecond)) {
        return {};
    }
    socket.write(QStringLiteral("GET %1 HTTP/1.0\r\nHost: %2\r\n\r\n").arg(path, url.authority()).toLatin1());
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10 * kSecond)) {
        reply += socket.readAll();
    }
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    return reply.startsWith("HTTP/1.1 200") && body >= 0 ? reply.mid(body + 4) : QByteArray();
}

// The value of a key of a desktop entry's main group, its escapes (\\, \s, \n, \t, \r) undone.
QString desktopValue(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(key + QLatin1Char('='))) {
            continue;
        }
        const QString raw = line.mid(key.size() + 1);
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            const QChar next = raw[++i];
            value += next == QLatin1Char('s') ? QChar(' ') : next == QLatin1Char('n') ? QChar('\n')
                   : next == QLatin1Char('t') ? QChar('\t') : next == QLatin1Char('r') ? QChar('\r') : next;
        }
        return value;
    }
    return {};
}

// An Exec value split into its arguments as the desktop entry format quotes them: blanks part them,
// double quotes hold blanks, and inside quotes a backslash takes the next " ` $ or \ as it is.
QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !current.isEmpty()) arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty()) arguments.append(current);
    return arguments;
}

class InstalledTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid() && m_runtime.isValid());
        // Installed into a DESTDIR, then moved: a path the build never knew.
        const QString stage = m_dir.filePath(QStringLiteral("stage"));
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", stage);
        install.setProcessEnvironment(env);
        install.start(QStringLiteral(CMAKE_COMMAND), {"--install", QStringLiteral(NORRWISP_BUILD_DIR)});
        ASSERT_TRUE(install.waitForFinished(120 * kSecond));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        ASSERT_TRUE(QDir().rename(stage, m_dir.filePath(QStringLiteral("moved"))));
        m_tree = m_dir.filePath(QStringLiteral("moved")) + QStringLiteral(NORRWISP_INSTALL_PREFIX);
        ASSERT_TRUE(QFileInfo(m_tree + QStringLiteral("/bin/Norrwisp")).isExecutable()) << m_tree.toStdString();
    }

    QString tree(const QString& path) const { return m_tree + QLatin1Char('/') + path; }

    QTemporaryDir m_dir, m_runtime;
    QString m_tree;  // the moved tree's prefix
};

TEST_F(InstalledTreeTest, TheMovedTreeTellsItsVersionAndPlaysAPositionOnItsOwnSandbox) {
    const QProcessEnvironment env = bareEnvironment(m_runtime.path());
    ChildProcess version;
    ASSERT_TRUE(version.start(tree("bin/Norrwisp"), {"--version"}, env));
    EXPECT_EQ(version.waitForExit(30 * kSecond), 0) << version.errorTail(10).toStdString();
    EXPECT_EQ(version.output().toStdString(), "Norrwisp 2.02\nZDEng 2.02\n");

    // The sandbox is given no --res: it serves the game client installed beside it (a file put there
    // only, not in the build's copy, shows which one).
    const QByteArray marker = "// the moved tree's copy\n";
    QFile extra(tree(QStringLiteral("share/norrwisp/sandbox/moved-tree.js")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write(marker);
    extra.close();
    QTemporaryDir sandboxData, work;
    ASSERT_TRUE(sandboxData.isValid() && work.isValid());
    ChildProcess sandbox;
    ASSERT_TRUE(sandbox.start(tree("bin/norrwisp-sandbox"), {"--port", "0", "--data", sandboxData.path(), "--autologin"}, env));
    ASSERT_TRUE(sandbox.waitForText(QStringLiteral("/entry.html"), 60 * kSecond)) << sandbox.errorTail(10).toStdString();
    EXPECT_FALSE(sandbox.errorTail(10).contains(QStringLiteral("no game client"))) << sandbox.errorTail(10).toStdString();
    const auto site = QRegularExpression(QStringLiteral("(http://[^/\\s]+)/entry\\.html")).match(sandbox.output());
    ASSERT_TRUE(site.hasMatch()) << sandbox.output().toStdString();
    EXPECT_EQ(httpGet(site.captured(1), QStringLiteral("/res/moved-tree.js")), marker);

    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"),
                                {QStringLiteral(DEMO_SETTINGS_SCRIPT), work.filePath(QStringLiteral("data"))}),
              0);
    const quint16 port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    ChildProcess program;
    ASSERT_TRUE(program.start(tree("bin/Norrwisp"),
                              {"--headless", "--workdir", work.path(), "--entry-url", site.captured(1), "--link-port",
                               QString::number(port), "--positions", "1", "--run"},
                              env));
    const QString playing = QStringLiteral("位置1: 开始挂机");
    EXPECT_TRUE(program.waitForText(playing, 240 * kSecond))
        << program.output().right(3000).toStdString() << "\n--- standard error\n" << program.errorTail(30).toStdString();
    EXPECT_TRUE(program.waitForText(QStringLiteral("位置1: 正在执行"), 120 * kSecond, program.output().indexOf(playing)))
        << program.output().right(3000).toStdString();
    EXPECT_EQ(program.terminate(60 * kSecond), 0) << program.errorTail(20).toStdString();
    sandbox.terminate(15 * kSecond);
}

TEST_F(InstalledTreeTest, TheDesktopEntryStartsTheProgramInTheUsersDataDirectory) {
    for (const auto& [validator, file] : {std::pair{"desktop-file-validate", kDesktopEntry}, {"appstreamcli", kMetainfo}}) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(validator));
        ASSERT_FALSE(tool.isEmpty()) << validator << " is missing (scripts/deps.sh installs it)";
        QProcess check;
        check.start(tool, tool.endsWith(QLatin1String("appstreamcli")) ? QStringList{"validate", "--no-net", tree(file)}
                                                                         : QStringList{tree(file)});
        ASSERT_TRUE(check.waitForFinished(60 * kSecond));
        EXPECT_EQ(check.exitCode(), 0) << validator << ":\n"
                                       << check.readAllStandardOutput().toStdString()
                                       << check.readAllStandardError().toStdString();
    }
    EXPECT_TRUE(QFile::exists(tree(QStringLiteral("share/icons/hicolor/48x48/apps/") +
                                   desktopValue(tree(kDesktopEntry), QStringLiteral("Icon")) + QStringLiteral(".png"))));

    // The launcher's command as a desktop runs it, with a stand-in Norrwisp on the path that says what it got.
    const QStringList command = execArguments(desktopValue(tree(kDesktopEntry), QStringLiteral("Exec")));
    ASSERT_GE(command.size(), 1);
    EXPECT_FALSE(command.join(' ').contains(QLatin1Char('%')));
    QTemporaryDir bin, home;
    ASSERT_TRUE(bin.isValid() && home.isValid());
    QFile standIn(bin.filePath(QStringLiteral("Norrwisp")));
    ASSERT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.write("#!/bin/sh\nprintf '%s\\n' \"$@\"\n");
    standIn.close();
    standIn.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Case {
        QString dataHome;  // empty: XDG_DATA_HOME unset
        QString workDir;
    };
    const QString spaced = home.filePath(QStringLiteral("my data"));
    for (const Case& c : {Case{QString(), home.path() + QStringLiteral("/.local/share/norrwisp")},
                          Case{spaced, spaced + QStringLiteral("/norrwisp")}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", bin.path() + QStringLiteral(":/usr/bin:/bin"));
        env.insert("HOME", home.path());
        if (c.dataHome.isEmpty()) {
            env.remove("XDG_DATA_HOME");
        } else {
            env.insert("XDG_DATA_HOME", c.dataHome);
        }
        QProcess launcher;
        launcher.setProcessEnvironment(env);
        launcher.start(command.first(), command.mid(1));
        ASSERT_TRUE(launcher.waitForFinished(30 * kSecond));
        EXPECT_EQ(QString::fromUtf8(launcher.readAllStandardOutput()), QStringLiteral("--workdir\n") + c.workDir + "\n")
            << launcher.readAllStandardError().toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!INSTALL_PLAYABLE) {
        return norr::e2e::cannotRun("the movie or the sandbox's game client is not built");
    }
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
