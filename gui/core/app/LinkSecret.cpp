#include "app/LinkSecret.h"

#include <openssl/rand.h>

#include <json/value.h>

#include <QByteArray>
#include <QFile>
#include <string_view>

#include "JsonWriter.h"
#include "ZDEngine.h"
#include "platform/DurableFile.h"

namespace norr::gui {

LinkSecret makeLinkSecret(const QString& path) {
    QByteArray bytes(kLinkSecretBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), kLinkSecretBytes) != 1) {
        return {QString(), QStringLiteral("the random generator failed")};
    }
    const QByteArray secret = bytes.toHex();
    const QByteArray line = secret + '\n';
    // A link in its place is refused rather than followed: the secret must not be planted elsewhere.
    const std::string error = writeFileWhole(QFile::encodeName(path).toStdString(),
                                             std::string_view(line.constData(), static_cast<size_t>(line.size())),
                                             LinkRule::Refuse);
    if (!error.empty()) {
        return {QString(), QString::fromLocal8Bit(error.c_str())};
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
