// The built program as a process: headless start-up, one instance per user, norrwisp.ini read once at
// start with each value it does not take named once, the ready handshake of a
// link client answered with the settings and auto-play, a clean exit on SIGTERM, start-up failures said
// on standard error, a console that carries the program's own lines only, trace categories chosen by
// the environment's logging rules (the engine's own trace among them), a settings file that cannot be
// read said at the ready report, and a save on a full disk (a real one: a small tmpfs) that keeps the
// old file and says why.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "CannotRun.h"
#include "LinkClient.h"
#include "config/IniValues.h"

namespace {

constexpr quint16 kLinkPort = 10000;
// An entry page that nothing serves: the positions' pages fail to load, which these tests never need.
const QString kNoSite = QStringLiteral("http://127.0.0.1:9");

// A Norrwisp process with a working and a runtime directory of its own. `environment` adds to (or, with
// an empty value, removes from) the test's environment. Headless unless told otherwise (a window run then
// draws on the offscreen platform).
class Program {
public:
    Program(const QString& workDir, const QString& runtimeDir, const QStringList& extra,
            const std::vector<std::pair<QString, QString>>& environment = {}, bool headless = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.remove("NORRWISP_TRACE");
        for (const auto& [name, value] : environment) {
            if (value.isEmpty()) {
                env.remove(name);
            } else {
                env.insert(name, value);
            }
        }
        m_process.setProcessEnvironment(env);
        m_process.start(NORRWISP_BIN, (headless ? QStringList{"--headless"} : QStringList()) +
                                          QStringList{"--workdir", workDir} + extra);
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
    bool waitForOutput(const QString& text, int timeoutMs) { return waitFor(m_output, text, timeoutMs); }
    // The same for standard error.
    bool waitForErrors(const QString& text, int timeoutMs) { return waitFor(m_errors, text, timeoutMs); }
    // Writes a line command (--control).
    void send(const QString& line) {
        m_process.write((line + QLatin1Char('\n')).toUtf8());
        m_process.waitForBytesWritten(1000);
    }
    // SIGTERM, then the exit code (or -1 when it did not end in time).
    int terminate() {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
        return finish();
    }
    // Waits for the end; the exit code, or -1 when it did not end in time or crashed.
    int finish() {
        if (!m_process.waitForFinished(15000)) {
            return -1;
        }
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    const QString& output() const { return m_output; }
    const QString& errors() const { return m_errors; }

private:
    bool waitFor(const QString& stream, const QString& text, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!stream.contains(text) && waited.elapsed() < timeoutMs) {
            m_process.waitForReadyRead(100);
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            m_errors += QString::fromUtf8(m_process.readAllStandardError());
        }
        return stream.contains(text);
    }

    QProcess m_process;
    QString m_output;
    QString m_errors;
};

// A web site on 127.0.0.1 with one page, "/entry.html", served from the test's thread: each request
// gets its answer and the connection closes. Other paths get 404 and are recorded.
class PageServer {
public:
    explicit PageServer(QByteArray page) : m_page(std::move(page)) { m_server.listen(QHostAddress::LocalHost); }
    QString site() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    // Serves until a request for `path` came or `timeoutMs` passed.
    bool serveUntil(const QByteArray& path, int timeoutMs) {
        QElapsedTimer waited;
        waited.start();
        while (!m_paths.contains(path) && waited.elapsed() < timeoutMs) {
            if (m_server.waitForNewConnection(20)) {
                while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                    m_clients.push_back({std::unique_ptr<QTcpSocket>(socket), {}});
                }
            }
            for (Client& client : m_clients) {
                serve(client);
            }
        }
        return m_paths.contains(path);
    }

private:
    struct Client {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray request;
    };
    void serve(Client& client) {
        QTcpSocket& socket = *client.socket;
        if (socket.state() != QAbstractSocket::ConnectedState || !socket.waitForReadyRead(0)) {
            return;
        }
        client.request += socket.readAll();
        if (!client.request.contains("\r\n\r\n")) {
            return;
        }
        const QByteArray path = client.request.split(' ').value(1).split('?').value(0);
        m_paths << path;
        const bool page = path == "/entry.html";
        const QByteArray body = page ? m_page : QByteArray("not here");
        socket.write((page ? "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                     QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n" + body);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromHost();
        client.request.clear();
    }

    QTcpServer m_server;
    QByteArray m_page;
    std::vector<Client> m_clients;
    QList<QByteArray> m_paths;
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
    Program first(work.path(), runtime.path(), {"--entry-url", kNoSite});
    const QString lock = runtime.filePath("NorrZandrelWindow_Mutex.lock");
    ASSERT_TRUE(waitForFile(lock, 15000));

    QTemporaryDir otherWork;
    Program second(otherWork.path(), runtime.path(), {"--entry-url", kNoSite});
    ASSERT_TRUE(second.process().waitForFinished(15000));
    EXPECT_EQ(second.process().exitCode(), 1);
    EXPECT_TRUE(second.process().readAllStandardOutput().isEmpty());
    EXPECT_TRUE(second.process().readAllStandardError().isEmpty());

    EXPECT_EQ(first.terminate(), 0);
    EXPECT_FALSE(QFile::exists(lock));
}

// Says position 1's ready handshake until the program (started with --positions 1 --run) answers with
// auto-play. The engine listens before the position window opens, and a ready report for a position
// that is not open yet is dropped; so the client hands over again, as a reconnecting movie would.
// "开始挂机" is the engine's answer to the auto-play switch, which the program sends once the robot is
// ready and its settings went out.
bool handOverPositionOne(Program& program, const QString& workDir, quint16 port = kLinkPort) {
    const QString started = QStringLiteral("位置1: 开始挂机");
    // The user's own tool speaks to the link with the run's secret, which only the user can read (it is
    // written before the link opens).
    const QString secretFile = QDir(workDir).filePath("link-secret");
    const QByteArray hello = R"({"cmd":4097,"data":{"isReady":1,"readyId":1},"PlayerInfo":{"nickName":"测试","gold":5})";
    bool answered = false;
    for (int attempt = 0; attempt < 10 && !answered; ++attempt) {
        norr::gui::test::LinkClient link;
        if (!link.connectWithin(port, 20000)) {
            return false;
        }
        QFile file(secretFile);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no link secret in " << secretFile.toStdString();
            return false;
        }
        const QByteArray secret = file.readAll().trimmed();
        EXPECT_EQ(secret.size(), 64) << secret.toStdString();
        if (!link.sendFrame(4097, (hello + R"(,"linkSecret":")" + secret + R"("})").toStdString())) {
            return false;
        }
        answered = program.waitForOutput(started, 2000);
    }
    const QFileDevice::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFile::permissions(secretFile) & ~owner, QFileDevice::Permissions());
    return answered;
}

// The permission bits of `path` itself.
int modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(ProgramProcessTest, HandshakeForPositionOneGetsSettingsAndAutoPlay) {
    QTemporaryDir work, runtime;
    Program program(work.path(), runtime.path(), {"--positions", "1", "--run", "--entry-url", kNoSite});
    EXPECT_TRUE(handOverPositionOne(program, work.path())) << program.output().toStdString();
    // The settings went out from the settings file, which the first send creates.
    EXPECT_TRUE(QFile::exists(QDir(work.path()).filePath("data")));
    EXPECT_EQ(program.terminate(), 0);
}

// A window run keeps at its end what was open and opens it again at the next start; --positions and
// headless runs open what they name.
TEST(ProgramProcessTest, AWindowRunOpensAgainWhatWasOpenAtItsLastExit) {
    QTemporaryDir work, runtime;
    const auto openAtStart = [&](const QStringList& options, bool headless) {
        Program program(work.path(), runtime.path(), QStringList{"--control", "--entry-url", kNoSite} + options, {},
                        headless);
        program.send("status");
        EXPECT_TRUE(program.waitForOutput("control: status positions=", 30000)) << program.errors().toStdString();
        program.send("quit");
        EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
        QStringList open;
        for (const QString& line : program.output().split('\n')) {
            if (line.startsWith("control: status ") && !line.contains("positions=")) open << line.section(' ', 2, 2);
        }
        return open.join(',');
    };
    EXPECT_EQ(openAtStart({"--positions", "2,4"}, false), "2,4");
    EXPECT_EQ(QSettings(QDir(work.path()).filePath("norrwisp.ini"), QSettings::IniFormat)
                  .value("view/open_positions")
                  .toStringList()
                  .join(','),
              "2,4");
    EXPECT_EQ(openAtStart({}, true), "");         // headless: only what it names, and it keeps nothing
    EXPECT_EQ(openAtStart({}, false), "2,4");     // the window run opens them again
    EXPECT_EQ(openAtStart({"--positions", "3"}, false), "3");  // --positions wins
    EXPECT_EQ(openAtStart({}, false), "3");
}

TEST(ProgramProcessTest, WhatItWritesIsTheUsersAloneWhateverTheUmask) {
    QTemporaryDir temp, runtime;
    const QString work = temp.filePath("new/work");  // made by the program
    const mode_t mask = ::umask(0);
    Program program(work, runtime.path(), {"--positions", "1", "--run", "--entry-url", kNoSite});
    ::umask(mask);
    EXPECT_TRUE(handOverPositionOne(program, work)) << program.output().toStdString();
    for (const char* name : {"data", "norrwisp.ini", "link-secret", "history.db", "history.db-wal", "history.db-shm", "profiles/1"}) {
        EXPECT_TRUE(waitForFile(QDir(work).filePath(name), 30000)) << name;
    }
    EXPECT_EQ(modeOf(temp.filePath("new")), 0700);
    EXPECT_EQ(modeOf(work), 0700);
    int entries = 0;
    for (QDirIterator it(work, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        ++entries;
        EXPECT_EQ(modeOf(path) & 077, 0) << path.toStdString() << " has mode " << std::oct << modeOf(path);
    }
    EXPECT_GT(entries, 6);
    EXPECT_EQ(program.terminate(), 0);
}

TEST(ProgramProcessTest, StartFailuresAreSaidOnStandardErrorAndEndTheRun) {
    QTemporaryDir work, runtime;
    // Another program on the link port.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, kLinkPort));
    // A working directory others may write to, which the program must refuse and leave as it is.
    const QString shared = work.filePath("shared");
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    const QString groupOnly = work.filePath("group");
    ASSERT_TRUE(QDir().mkdir(groupOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(groupOnly).constData(), 0770), 0);
    // A norrwisp.ini with a value Qt would deserialize: not read at all, and said.
    const QString serialized = work.filePath("serialized");
    ASSERT_TRUE(QDir().mkdir(serialized));
    ASSERT_EQ(::chmod(QFile::encodeName(serialized).constData(), 0700), 0);
    {
        QFile ini(QDir(serialized).filePath("norrwisp.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[endpoints]\nentry_url=http://127.0.0.1:9/\nlink_port=@Variant(\\0\\0\\0\\x7f\\xff\\xff\\xff\\xff)\n");
    }
    // A web token of four digits.
    const QString weakToken = work.filePath("weak.token");
    {
        QFile token(weakToken);
        ASSERT_TRUE(token.open(QIODevice::WriteOnly));
        token.write("1234\n");
    }
    struct Case {
        const char* name;
        QString workDir;
        QStringList extra;
        QString said;
        std::vector<std::pair<QString, QString>> environment = {};
    };
    const Case cases[] = {
        {"port taken", work.path(), {"--entry-url", kNoSite}, "cannot listen on 127.0.0.1:10000"},
        // Not even root may make a file there.
        {"working directory not writable", "/proc", {"--entry-url", kNoSite}, "cannot write to the working directory /proc"},
        {"no entry page", work.path(), {}, "no entry page is configured"},
        {"a serialized value in norrwisp.ini", serialized, {},
         "Norrwisp: " + QDir(serialized).filePath("norrwisp.ini") +
             " is not read: line 3 holds a serialized value (@Variant), which Norrwisp never writes; remove it\n"},
        {"working directory open to others", shared, {"--entry-url", kNoSite},
         "Norrwisp: the working directory " + shared + " is writable by its group and by others (mode 0777); it holds "
         "the settings, the history and the browser profiles, so only its owner may write there (chmod go-w)\n"},
        {"working directory open to its group", groupOnly, {"--entry-url", kNoSite},
         "is writable by its group (mode 0770)"},
        {"a web token easy to guess", work.path(),
         {"--entry-url", kNoSite, "--web", "127.0.0.1:9", "--web-token-file", weakToken},
         "Norrwisp: the web token from the web token file " + weakToken +
             " is refused: it has 4 characters, and a token needs at least 16; make a good one with Norrwisp "
             "--web-token-new\n"},
        // No fallback to a shared directory such as /tmp/runtime-USER.
        {"no runtime directory", work.path(), {"--entry-url", kNoSite},
         "Norrwisp: no private runtime directory for the instance lock (XDG_RUNTIME_DIR is not set); set "
         "XDG_RUNTIME_DIR to a directory of your own with mode 0700\n",
         {{"XDG_RUNTIME_DIR", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program(c.workDir, runtime.path(), c.extra, c.environment);
        EXPECT_EQ(program.finish(), 1);
        EXPECT_TRUE(program.errors().contains(c.said)) << program.errors().toStdString();
        EXPECT_TRUE(program.output().isEmpty()) << program.output().toStdString();
    }
    EXPECT_EQ(modeOf(shared), 0777);
    EXPECT_EQ(modeOf(groupOnly), 0770);
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

// The times `path` was opened since the watch began (or the last count), as the kernel saw them.
class OpenCount {
public:
    explicit OpenCount(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The closes too: the kernel folds an event into the one before it when the two are alike.
        m_watch = m_fd < 0 ? -1 : inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCount() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool watching() const { return m_watch >= 0; }
    int take() {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                opens += (event->mask & IN_OPEN) != 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int m_fd;
    int m_watch = -1;
};

// A start reads norrwisp.ini once: it opens the file as often as one reading does (the refusal check
// with its lines, then Qt's ini reader), and names a value it does not take once.
TEST(ProgramProcessTest, AStartReadsNorrwispIniOnceAndNamesAValueItDoesNotTakeOnce) {
    QTemporaryDir work, runtime;
    const QString ini = QDir(work.path()).filePath("norrwisp.ini");
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[endpoints]\nentry_url=" + kNoSite + "\n[watchdog]\nlink_timeout_s=90\n[notify]\nwebhook_url=ftp://x\n"
                    "[plan]\npace_max_s=2\npace_seed=7\n[history]\nretention_days=3\n[view]\nrestore=true\n").toUtf8());
    }
    OpenCount opens(ini);
    ASSERT_TRUE(opens.watching());
    (void)norr::gui::readIniValues(ini);
    const int oneReading = opens.take();
    ASSERT_GE(oneReading, 1);

    Program program(work.path(), runtime.path(), {"--control"});
    program.send("status");
    ASSERT_TRUE(program.waitForOutput("control: status positions=", 30000)) << program.errors().toStdString();
    EXPECT_EQ(opens.take(), oneReading);
    program.send("quit");
    EXPECT_EQ(program.finish(), 0) << program.errors().toStdString();
    EXPECT_EQ(program.errors().count("Norrwisp: [notify] webhook_url is not an http(s) address; that channel is off\n"), 1)
        << program.errors().toStdString();
    // The pacing's seed, from [plan], among the program's own lines.
    EXPECT_TRUE(program.output().contains("Norrwisp: 计划: 随机种子 7")) << program.output().toStdString();

    // A value that ends the start is named once, and nothing else is said of the file.
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[endpoints]\nentry_url=http://127.0.0.1:9\nlink_port=ten\n");
    }
    Program refused(work.path(), runtime.path(), {});
    EXPECT_EQ(refused.finish(), 1);
    EXPECT_EQ(refused.errors(), "Norrwisp: link_port in " + ini + " is not a port from 1 to 65535: ten\n");
}

// --web-token-new prints a token and ends: without a display, a working directory or anything started.
TEST(ProgramProcessTest, WebTokenNewPrintsAGoodTokenAndEnds) {
    QTemporaryDir here;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) env.remove(name);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(here.path());
    QStringList tokens;
    for (int i = 0; i < 2; ++i) {
        process.start(NORRWISP_BIN, {"--web-token-new"});
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}\n$").match(out).hasMatch()) << out.toStdString();
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), QString());
        tokens << out;
    }
    EXPECT_NE(tokens[0], tokens[1]);
    EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

TEST(ProgramProcessTest, AHeadlessStartPrintsTheProgramsOwnLinesOnly) {
    // A page that tells the test when it has loaded: by then the web engine has started, drawn the
    // page and said whatever it says.
    PageServer site(R"html(<html><body onload="fetch('/loaded')">Norrwisp</body></html>)html");
    QTemporaryDir work, runtime;
    Program program(work.path(), runtime.path(), {"--positions", "1", "--entry-url", site.site()},
                    {{"QTWEBENGINE_CHROMIUM_FLAGS", ""}});
    EXPECT_TRUE(site.serveUntil("/loaded", 60000));
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_TRUE(program.output().isEmpty()) << program.output().toStdString();
    // As root (the tests' environment turns Chromium's sandbox off for everyone) one warning says so.
    const QStringList errors = program.errors().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(errors.size(), 1) << program.errors().toStdString();
    EXPECT_TRUE(errors[0].startsWith("Norrwisp: warning: Chromium's sandbox is off (")) << errors[0].toStdString();
}

TEST(ProgramProcessTest, TheEnvironmentsLoggingRulesPickTheTraceCategories) {
    PageServer site(R"html(<html><body onload="console.log('page-marker'); fetch('/loaded')">Norrwisp</body></html>)html");
    QTemporaryDir work, runtime;
    // Only the pages' console: no engine lines, no browser traces, no notices of Qt's own.
    Program program(work.path(), runtime.path(), {"--positions", "1", "--entry-url", site.site()},
                    {{"QT_LOGGING_RULES", "norrwisp.page.debug=true"}, {"QTWEBENGINE_CHROMIUM_FLAGS", ""}});
    EXPECT_TRUE(site.serveUntil("/loaded", 60000));
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_TRUE(program.errors().contains("console: page-marker (")) << program.errors().toStdString();
    for (const QString& line : program.errors().split('\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith("console: ") || line.startsWith("Norrwisp: warning: Chromium's sandbox is off ("))
            << line.toStdString();
    }
}

TEST(ProgramProcessTest, TheEnginesOwnTraceFollowsTheEngineCategory) {
    // The engine writes "delSelectSocket" itself when a link connection closes; the program's switch
    // for norrwisp.engine decides whether it may, the environment's rules over NORRWISP_TRACE.
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> environment;
        bool traced;
    };
    const Case cases[] = {
        {"NORRWISP_TRACE=1", {{"NORRWISP_TRACE", "1"}}, true},
        {"NORRWISP_TRACE=1, the category off",
         {{"NORRWISP_TRACE", "1"}, {"QT_LOGGING_RULES", "norrwisp.engine.debug=false"}}, false},
        {"the category on alone", {{"QT_LOGGING_RULES", "norrwisp.engine.debug=true"}}, true},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTcpServer probe;  // a port nobody listens on, for the link (10000 may be in use)
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QTemporaryDir work, runtime;
        Program program(work.path(), runtime.path(),
                        {"--positions", "1", "--entry-url", kNoSite, "--link-port", QString::number(port)},
                        c.environment);
        // Connected and closed again once the engine listens: the engine traces the close at once.
        bool connected = false;
        QElapsedTimer waited;
        waited.start();
        while (!connected && waited.elapsed() < 30000) {
            QTcpSocket link;
            link.connectToHost(QHostAddress::LocalHost, port);
            connected = link.waitForConnected(1000);
            if (!connected) QThread::msleep(100);
            if (connected) {
                link.disconnectFromHost();
                QThread::msleep(500);  // the engine's network thread sees the close and traces it
            }
        }
        ASSERT_TRUE(connected);
        EXPECT_EQ(program.terminate(), 0);
        EXPECT_EQ(program.errors().contains("delSelectSocket"), c.traced) << program.errors().toStdString();
    }
}

}  // namespace

namespace {

// A port on 127.0.0.1 that nothing listens on now: these tests need no particular one, and stay out of
// the way of whatever holds 10000.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A tmpfs of `size` mounted on a directory of its own (mode 0700, as a working directory must be), and
// unmounted at the end. Only root may mount one.
class SmallDisk {
public:
    explicit SmallDisk(const QString& size) {
        m_mounted = run("mount", {"-t", "tmpfs", "-o", "size=" + size + ",mode=0700", "tmpfs", m_dir.path()});
    }
    ~SmallDisk() {
        // The web engine's helper processes outlive the program by a moment, their folder on this disk.
        for (int attempt = 0; m_mounted && attempt < 50; ++attempt) {
            m_mounted = !run("umount", {m_dir.path()});
            if (m_mounted) QThread::msleep(100);
        }
        if (m_mounted) run("umount", {"-l", m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    // Writes a file until the disk is full; true when it is.
    bool fill() const {
        const int fd = ::open(QFile::encodeName(m_dir.filePath("filler")).constData(), O_WRONLY | O_CREAT, 0600);
        const QByteArray block(4096, 'f');
        int error = 0;
        while (fd >= 0 && error == 0) {
            if (::write(fd, block.constData(), static_cast<size_t>(block.size())) < 0) error = errno;
        }
        if (fd >= 0) ::close(fd);
        return error == ENOSPC;
    }

private:
    // Runs a command quietly; true when it succeeded.
    static bool run(const QString& command, const QStringList& arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

}  // namespace

// Each state the settings file may be in at start: what the position's ready report makes of it.
TEST(ProgramProcessTest, EachStartStateOfTheSettingsFileGivesItsLine) {
    struct Case {
        const char* name;
        std::function<void(const QString& data)> make;
        const char* reason;  // nullptr: a file made with the defaults, nothing said
    };
    const auto write = [](const QByteArray& bytes) {
        return [bytes](const QString& data) {
            QFile file(data);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, nullptr},
        {"empty", write(""), "文件为空"},
        {"garbage", write("garbage\n"), "不是有效的JSON对象"},
        {"a directory", [](const QString& data) { ASSERT_TRUE(QDir().mkdir(data)); }, "Is a directory"},
        {"100 MB",
         [](const QString& data) {
             QFile file(data);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(100 << 20));
         },
         "文件过大：104857600字节"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work, runtime;
        const QString data = QDir(work.path()).filePath("data");
        c.make(data);
        const quint16 port = freePort();
        Program program(work.path(), runtime.path(),
                        {"--positions", "1", "--run", "--entry-url", kNoSite, "--link-port", QString::number(port)});
        EXPECT_TRUE(handOverPositionOne(program, work.path(), port)) << program.output().toStdString();
        const QString line = QStringLiteral("配置文件无法读取（%1），本位置按默认设置挂机").arg(QString::fromUtf8(c.reason));
        if (c.reason) {
            EXPECT_TRUE(program.waitForOutput(QStringLiteral("位置1: ") + line, 5000)) << program.output().toStdString();
        }
        EXPECT_EQ(program.terminate(), 0);
        if (c.reason) {
            EXPECT_TRUE(program.errors().contains(QStringLiteral("Norrwisp: 位置1: ") + line + '\n'))
                << program.errors().toStdString();
            EXPECT_EQ(program.output().count(line), 1);
        } else {
            EXPECT_FALSE(program.output().contains(QStringLiteral("配置文件无法读取")));
            EXPECT_EQ(bytesOf(data).count('\n'), 1);
            EXPECT_TRUE(bytesOf(data).startsWith(R"({"1":{)"));
        }
    }
}

// A crash in the middle of a save leaves its temporary beside the file; the next start removes those
// of the files it writes whole, says so, and keeps everything else.
TEST(ProgramProcessTest, AStartRemovesTheTemporariesACrashLeftAndNothingElse) {
    QTemporaryDir work, runtime;
    const QDir dir(work.path());
    const QStringList left = {"data.tmp-Ab3dE9", "norrwisp.ini.tmp-q1W2e3", "link-secret.tmp-ZZZ000"};
    const QStringList kept = {"data.bad-20270103-225000", "notes.tmp-Ab3dE9", "data.tmp-short"};
    for (const QString& name : left + kept) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"1\":{");
    }
    const quint16 port = freePort();
    Program program(work.path(), runtime.path(),
                    {"--positions", "1", "--run", "--entry-url", kNoSite, "--link-port", QString::number(port)});
    EXPECT_TRUE(handOverPositionOne(program, work.path(), port)) << program.output().toStdString();
    EXPECT_EQ(program.terminate(), 0);
    for (const QString& name : left) {
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_TRUE(program.errors().contains(
            QStringLiteral("Norrwisp: removed %1, left by a write that did not finish\n").arg(name)))
            << program.errors().toStdString();
    }
    for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
}

// The settings window saves onto a full disk: the old file stays byte for byte, no temporary is left,
// and the failure with its reason is a line on standard error and in the position's log.
TEST(ProgramProcessTest, ASaveOnAFullDiskKeepsTheOldFileAndSaysWhy) {
    SmallDisk disk(QStringLiteral("8m"));
    if (!disk.mounted()) {
        if (norr::e2e::mustRunRealParts()) FAIL() << "cannot mount a tmpfs, and CI=true allows no skip";
        GTEST_SKIP() << "cannot mount a tmpfs (not root?)";
    }
    QTemporaryDir runtime;
    const QString work = QDir(disk.path()).filePath("work");
    ASSERT_TRUE(QDir().mkdir(work));
    ASSERT_EQ(::chmod(QFile::encodeName(work).constData(), 0700), 0);
    const QString data = QDir(work).filePath("data");
    const QByteArray old = R"({"1":{"a":1},"2":{"b":2}})" "\n";
    {
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
        QFile ini(QDir(work).filePath("norrwisp.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[browser]\nprivate_profiles=true\n[history]\nenabled=false\n");
    }
    Program program(work, runtime.path(),
                    {"--positions", "1", "--control", "--entry-url", kNoSite, "--link-port", QString::number(freePort())});
    program.send("settings 1");
    ASSERT_TRUE(program.waitForOutput("control: settings 1", 20000))
        << program.output().toStdString() << program.errors().toStdString();
    bool inFront = false;
    for (int attempt = 0; attempt < 50 && !inFront; ++attempt) {  // the window opens from the event loop
        program.send(QStringLiteral("tab 基本/背包"));
        inFront = program.waitForOutput(QStringLiteral("control: tab 基本/背包"), 200);
    }
    ASSERT_TRUE(inFront) << program.output().toStdString();
    ASSERT_TRUE(disk.fill());

    program.send(QStringLiteral("click 保存"));
    const QString failed = QStringLiteral("保存配置信息失败！（No space left on device）");
    EXPECT_TRUE(program.waitForErrors(QStringLiteral("Norrwisp: 位置1: ") + failed + '\n', 10000))
        << program.errors().toStdString();
    EXPECT_TRUE(program.waitForOutput(QStringLiteral("位置1: ") + failed, 5000)) << program.output().toStdString();
    EXPECT_EQ(bytesOf(data), old);
    EXPECT_EQ(QDir(work).entryList({"data*"}, QDir::AllEntries | QDir::Hidden), QStringList{"data"});

    // The message box, for a window that might be seen; its button speaks Qt's Chinese.
    program.send(QStringLiteral("click 确定"));
    EXPECT_TRUE(program.waitForOutput(QStringLiteral("control: clicked 确定"), 5000)) << program.output().toStdString();
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_EQ(bytesOf(data), old);
}
