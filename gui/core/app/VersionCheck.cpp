#include "app/VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "Gbk.h"

namespace norr::gui {
namespace {

QString fromGbkText(const std::string& gbk) { return QString::fromStdString(norr::fromGbk(gbk)); }

}  // namespace

VersionCheckResult checkVersion(const QString& versionServer, const std::string& engineVersion,
                                const QString& workDir, std::chrono::milliseconds timeout) {
    VersionCheckResult result;
    const auto server = parseServerAddress(versionServer);
    if (versionServer.trimmed().isEmpty()) {
        result.outcome = VersionCheckResult::Skipped;
        return result;
    }
    std::string serverVersion;
    if (server) {
        VersionClient client(*server, timeout);
        client.connect();
        serverVersion = client.fetchVersion();
    }
    if (serverVersion.empty()) {
        result.outcome = VersionCheckResult::ConnectFailed;
        result.message = kConnectFailedMessage;
        return result;
    }
    if (fromGbkText(serverVersion) == fromGbkText(engineVersion)) {
        result.outcome = VersionCheckResult::Equal;
        return result;
    }
    const QString updater = QDir(workDir).absoluteFilePath(kUpdaterFileName);
    QFile probe(updater);
    if (!probe.open(QIODevice::ReadOnly)) {
        result.outcome = VersionCheckResult::UpdaterMissing;
        result.message = kUpdaterMissingMessage;
        return result;
    }
    probe.close();
    // Started directly, never through a shell, with no arguments; this program keeps running beside it.
    QProcess::startDetached(updater, {}, workDir);
    result.outcome = VersionCheckResult::UpdaterStarted;
    return result;
}

}  // namespace norr::gui
