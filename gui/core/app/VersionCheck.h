// The start-up version check: ask the version server, compare its text with the engine's, and start
// the updater "升级Norrwisp.exe" from the working directory when they differ.
//
// Threads: GUI thread, during start-up.
#pragma once

#include <QString>
#include <chrono>
#include <string>

#include "app/VersionClient.h"

namespace norr::gui {

inline const QString kUpdaterFileName = QStringLiteral("升级Norrwisp.exe");
inline const QString kConnectFailedMessage = QStringLiteral("与服务器连接失败!");
inline const QString kUpdaterMissingMessage =
    QStringLiteral("缺少更新程序\r\n《升级Norrwisp.exe》\r\n请到官网下载最新版");

struct VersionCheckResult {
    enum Outcome { Skipped, Equal, UpdaterStarted, ConnectFailed, UpdaterMissing };
    Outcome outcome = Skipped;
    QString message;  // shown to the user before start-up ends; empty when start-up goes on
    bool proceed() const { return outcome == Skipped || outcome == Equal || outcome == UpdaterStarted; }
};

// `versionServer` as in Endpoints (empty: skipped); `engineVersion` the engine's GBK version text.
VersionCheckResult checkVersion(const QString& versionServer, const std::string& engineVersion,
                                const QString& workDir,
                                std::chrono::milliseconds timeout = VersionClient::kDefaultTimeout);

}  // namespace norr::gui
