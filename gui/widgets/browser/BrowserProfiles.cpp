#include "browser/BrowserProfiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QWebEngineProfile>
#include <map>
#include <memory>

namespace norr::gui {
namespace {

using Profiles = std::map<QString, std::unique_ptr<QWebEngineProfile>>;

Profiles& profiles() {
    static Profiles all;
    return all;
}

// Runs when the application object is destroyed: routines run in the reverse order of their adding,
// and this one is added after the first profile has started the browser engine (which adds its own).
void deleteProfiles() { profiles().clear(); }

}  // namespace

QWebEngineProfile* persistentProfile(const QString& directory) {
    const QString path = QDir::cleanPath(QDir(directory).absolutePath());
    Profiles& all = profiles();
    if (const auto it = all.find(path); it != all.end()) {
        return it->second.get();
    }
    // The name only has to differ between the profiles of one process; the directory says where.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    auto profile = std::make_unique<QWebEngineProfile>(QStringLiteral("norrwisp-") + QString::fromLatin1(hash));
    profile->setPersistentStoragePath(path);
    profile->setCachePath(path + QStringLiteral("/cache"));
    // As a browser that is never closed would keep them: the game's login lives in session cookies.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    static const bool cleanUpAdded = (qAddPostRoutine(deleteProfiles), true);
    Q_UNUSED(cleanUpAdded);
    return all.emplace(path, std::move(profile)).first->second.get();
}

}  // namespace norr::gui
