/*
 * Checks ini text for serialized values and changes single values in an ini file while the rest of
 * its text stays. A write works in a scratch folder beside the target: the old text is copied
 * there and its values are read, each new value is turned into a line by QSettings in a one-key
 * file and set in the text, and the changed copy is read back. The real path is written last,
 * after the copy has matched the expected values, so a return before that leaves the old file as
 * it was.
 */
#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include "config/IniText.h"
#include "platform/DurableFile.h"

namespace norr::gui {
namespace {

// Far beyond any norrwisp.ini; a bigger file is not read either.
constexpr qint64 kMaxIniBytes = 1 << 20;

}  // namespace

QString iniRefusalOf(QFile& file, QByteArray* text) {
    // The size is checked before readAll(), so a huge file is refused without being loaded into
    // memory.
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
                    // chopped(1) drops the opening bracket, so the reason shows "@Variant".
                    return QStringLiteral("line %1 holds a serialized value (%2)")
                        .arg(line)
                        .arg(QString::fromLatin1(kind).chopped(1));
                }
            }
        }
    }
    // Reached when nothing was refused; after a refusal the caller's bytes are left untouched.
    if (text) {
        *text = bytes;
    }
    return {};
}

QString iniRefusal(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return {};  // nothing to read, as QSettings would find too
    }
    return iniRefusalOf(file);
}

namespace {

QMap<QString, QVariant> allValues(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString& key : file.allKeys()) values.insert(key, file.value(key));
    return values;
}

QString fromSystem(const std::string& text) { return QString::fromLocal8Bit(text.c_str()); }

}  // namespace

namespace {

// The group's header line and the key's line as QSettings writes the value, from a file of that one key.
QString iniLines(const QString& scratchFile, const QString& key, const QVariant& value, QByteArray& header,
                 QByteArray& keyLine) {
    // The scratch file is shared by all keys of one write. A leftover from the key before would
    // add its own lines and fail the count of two below.
    QFile::remove(scratchFile);
    {
        QSettings file(scratchFile, QSettings::IniFormat);
        file.setValue(key, value);
        file.sync();
        if (file.status() != QSettings::NoError) {
            return QStringLiteral("its new content could not be written");
        }
    }
    QFile written(scratchFile);
    if (!written.open(QIODevice::ReadOnly)) {
        return written.errorString();
    }
    // A key such as "web/listen" gives two lines, "[web]" and "listen=...". Any other count means
    // the file is not the expected header and key, so it is refused.
    const QList<QByteArray> lines = written.readAll().trimmed().split('\n');
    if (lines.size() != 2) {
        return QStringLiteral("its new content could not be written");
    }
    header = lines[0].trimmed();
    keyLine = lines[1];
    return {};
}

}  // namespace

QString writeIniValues(const QString& path, const QList<QPair<QString, QVariant>>& values,
                       const QByteArray& freshText) {
    if (const QString why = iniRefusal(path); !why.isEmpty()) {
        return why;
    }
    const QFileInfo target(path);
    QTemporaryDir scratch(target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + "-XXXXXX"));
    if (!scratch.isValid()) {
        return scratch.errorString();
    }
    QByteArray text = freshText;
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            return old.errorString();
        }
        text = old.readAll();
    }
    const QString copy = scratch.filePath(target.fileName());
    std::string error = writeFileWhole(QFile::encodeName(copy).toStdString(), std::string_view(text.constData(), text.size()));
    if (!error.empty()) {
        return fromSystem(error);
    }
    // The old values are read from the copy before any line changes, so a line lost later shows up
    // as a difference.
    QMap<QString, QVariant> expected = allValues(copy);
    for (const auto& [key, value] : values) {
        QByteArray header;
        QByteArray keyLine;
        if (const QString why = iniLines(scratch.filePath(QStringLiteral("one.ini")), key, value, header, keyLine);
            !why.isEmpty()) {
            return why;
        }
        text = setIniLine(text, header, keyLine);
        // The value goes in as the caller gave it, and must compare equal to what QSettings reads
        // back, or the whole write is refused.
        expected.insert(key, value);
    }
    error = writeFileWhole(QFile::encodeName(copy).toStdString(), std::string_view(text.constData(), text.size()));
    if (!error.empty()) {
        return fromSystem(error);
    }
    // Only a copy that reads back as every old key plus the new values is used.
    if (allValues(copy) != expected) {
        return QStringLiteral("its new content could not be written whole (is the disk full?)");
    }
    return fromSystem(writeFileWhole(QFile::encodeName(path).toStdString(), std::string_view(text.constData(), text.size())));
}

}  // namespace norr::gui
