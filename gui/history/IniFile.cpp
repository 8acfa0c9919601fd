#include "history/IniFile.h"

#include <QFile>

namespace norr::gui {
namespace {

// Far beyond any norrwisp.ini; a bigger file is not read either.
constexpr qint64 kMaxIniBytes = 1 << 20;

}  // namespace

QString iniRefusal(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return {};  // nothing to read, as QSettings would find too
    }
    if (file.size() > kMaxIniBytes) {
        return QStringLiteral("it is larger than %1 bytes").arg(kMaxIniBytes);
    }
    const QByteArray bytes = file.readAll();
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
        } else if (bytes[i] == '@') {
            for (const char* kind : {"@Variant(", "@DateTime("}) {
                if (bytes.mid(i).startsWith(kind)) {
                    return QStringLiteral("line %1 holds a serialized value (%2)")
                        .arg(line)
                        .arg(QString::fromLatin1(kind).chopped(1));
                }
            }
        }
    }
    return {};
}

QString readableIniPath(const QString& path) { return iniRefusal(path).isEmpty() ? path : QString(); }

}  // namespace norr::gui
