// The start-up version check against a local responder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "VersionResponder.h"
#include "app/VersionCheck.h"

namespace norr::gui {
namespace {

using test::VersionResponder;
using namespace std::chrono_literals;

QString serverText(const VersionResponder& responder) {
    return QStringLiteral("127.0.0.1:%1").arg(responder.port());
}

// A test updater: a script that leaves a marker file in the working directory when it runs.
void writeUpdater(const QTemporaryDir& dir) {
    QFile file(dir.filePath(kUpdaterFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\ntouch updater-ran\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits, bounded, for a file the updater process writes.
bool appears(const QString& path) {
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path) && waited.elapsed() < 10000) {
        QThread::msleep(20);
    }
    return QFile::exists(path);
}

TEST(VersionCheckTest, RequestIsTheExactVersionPost) {
    VersionResponder responder(VersionResponder::replyWithBody("2.02"));
    QTemporaryDir dir;
    checkVersion(serverText(responder), "2.02", dir.path());
    const std::string host = "127.0.0.1:" + std::to_string(responder.port());
    EXPECT_EQ(responder.request(),
              "POST http://" + host + "/h-update/version HTTP/1.1\r\n"
              "Host: " + host + "\r\n"
              "Accept-Language: zh-CN\r\n"
              "Connection: keep-alive\r\n"
              "Content-Length: 0\r\n"
              "Cache-Control: max-age=0\r\n"
              "User-Agent: Mozilla/5.0 (Windows NT 6.1) AppleWebKit/535.1 (KHTML, like Gecko) "
              "Chrome/15.0.849.0 Safari/535.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\n"
              "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
              "Accept-Encoding: gzip,deflate,sdch\r\n"
              "\r\n");
}

TEST(VersionCheckTest, EqualVersionGoesOnWithoutUpdater) {
    VersionResponder responder(VersionResponder::replyWithBody("2.02"));
    QTemporaryDir dir;
    writeUpdater(dir);
    const VersionCheckResult result = checkVersion(serverText(responder), "2.02", dir.path());
    EXPECT_EQ(result.outcome, VersionCheckResult::Equal);
    EXPECT_TRUE(result.proceed());
    EXPECT_FALSE(QFile::exists(dir.filePath("updater-ran")));
}

TEST(VersionCheckTest, DifferentVersionStartsTheUpdaterAndGoesOn) {
    VersionResponder responder(VersionResponder::replyWithBody("2.03"));
    QTemporaryDir dir;
    writeUpdater(dir);
    const VersionCheckResult result = checkVersion(serverText(responder), "2.02", dir.path());
    EXPECT_EQ(result.outcome, VersionCheckResult::UpdaterStarted);
    EXPECT_TRUE(result.proceed());
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_TRUE(appears(dir.filePath("updater-ran")));
}

TEST(VersionCheckTest, DifferentVersionWithoutUpdaterEndsStartUp) {
    VersionResponder responder(VersionResponder::replyWithBody("2.03"));
    QTemporaryDir dir;
    const VersionCheckResult result = checkVersion(serverText(responder), "2.02", dir.path());
    EXPECT_EQ(result.outcome, VersionCheckResult::UpdaterMissing);
    EXPECT_FALSE(result.proceed());
    EXPECT_EQ(result.message, QStringLiteral("缺少更新程序\r\n《升级Norrwisp.exe》\r\n请到官网下载最新版"));
}

TEST(VersionCheckTest, FailedAnswersReportConnectionFailure) {
    struct Case {
        const char* name;
        std::optional<std::string> reply;
    };
    const std::vector<Case> cases = {
        {"Content-Length 0", VersionResponder::replyWithBody("")},
        {"no Content-Length", std::string("HTTP/1.1 200 OK\r\n\r\n2.02")},
        {"no answer", std::nullopt},
    };
    for (const Case& c : cases) {
        VersionResponder responder(c.reply);
        QTemporaryDir dir;
        writeUpdater(dir);
        const VersionCheckResult result = checkVersion(serverText(responder), "2.02", dir.path(), 300ms);
        EXPECT_EQ(result.outcome, VersionCheckResult::ConnectFailed) << c.name;
        EXPECT_EQ(result.message, QStringLiteral("与服务器连接失败!")) << c.name;
    }
}

TEST(VersionCheckTest, UnreachableServerFailsAndNoServerSkips) {
    QTemporaryDir dir;
    // A port nobody listens on: refused at once.
    const VersionCheckResult refused = checkVersion(QStringLiteral("127.0.0.1:1"), "2.02", dir.path(), 300ms);
    EXPECT_EQ(refused.outcome, VersionCheckResult::ConnectFailed);
    EXPECT_EQ(checkVersion(QString(), "2.02", dir.path()).outcome, VersionCheckResult::Skipped);
}

TEST(VersionCheckTest, ReplyBodyFollowsContentLength) {
    EXPECT_EQ(VersionClient::replyBody("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n2.03xyz"), "2.03");
    EXPECT_EQ(VersionClient::replyBody("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"), "");
    EXPECT_EQ(VersionClient::replyBody("HTTP/1.1 200 OK\r\n\r\n2.03"), std::nullopt);
}

}  // namespace
}  // namespace norr::gui
