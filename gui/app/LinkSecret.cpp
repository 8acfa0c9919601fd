/*
 * Makes a random secret, leaves it as a line of hex in a file with mode 0600 and returns the same
 * text, which linkSecretCommand then wraps as a JSON command.
 */
#include "app/LinkSecret.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <json/value.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "JsonWriter.h"
#include "ZDEngine.h"

namespace norr::gui {
namespace {

// Reads errno, so it must run right after the failed call, before another one can overwrite it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

LinkSecret makeLinkSecret(const QString& path) {
    QByteArray bytes(kLinkSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kLinkSecretBytes) != 1) {
        return {QString(), QStringLiteral("the random generator failed")};
    }
    const QByteArray secret = bytes.toHex();
    const QByteArray name = QFile::encodeName(path);
    // O_TRUNC drops an earlier secret; O_NOFOLLOW makes the open fail when the path's last part is
    // a symbolic link.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return {QString(), systemError()};
    }
    // The mode of open() passes through the umask and does not touch a file that exists already.
    const QByteArray line = secret + '\n';
    bool written = ::fchmod(fd, 0600) == 0;
    QString error = written ? QString() : systemError();
    if (written) {
        written = ::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size();
        if (!written) error = systemError();
    }
    // close() can still report a write error, but an earlier error is kept, as the first cause
    // tells more.
    if (::close(fd) != 0 && written) {
        written = false;
        error = systemError();
    }
    if (!written) {
        return {QString(), error};
    }
    return {QString::fromLatin1(secret), QString()};
}

std::string linkSecretCommand(const QString& secret) {
    Json::Value command(Json::objectValue);
    command["robotId"] = 0;
    command["cmd"] = ZDEng::SetLinkSecret;
    command["linkSecret"] = secret.toStdString();
    return norr::writeJson(command);
}

}  // namespace norr::gui
