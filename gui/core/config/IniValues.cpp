/*
 * Reads an ini file into a map of full keys and cuts groups out of it by prefix. The raw bytes are
 * checked before QSettings parses the path, so a refused file yields its reason and no values.
 * Each group carries its own copy of its keys along with the path and name, from which it builds
 * its messages.
 */
#include "config/IniValues.h"

#include <QFile>
#include <QSettings>

#include "config/IniFile.h"

namespace norr::gui {
namespace {

// The group of the endpoints, which the file was made for: its keys are named by the file alone.
const QString kEndpointsGroup = QStringLiteral("endpoints");

}  // namespace

IniGroup::IniGroup(QString path, QString name, QMap<QString, QVariant> values)
    : m_path(std::move(path)), m_name(std::move(name)), m_values(std::move(values)) {}

QVariant IniGroup::value(const QString& key, const QVariant& fallback) const { return m_values.value(key, fallback); }

QString IniGroup::text(const QString& key) const { return value(key).toString().trimmed(); }

QString IniGroup::notice(const QString& what) const {
    return QStringLiteral("Norrwisp: [%1] %2").arg(m_name, what);
}

QString IniGroup::notice(const QString& key, const QString& what) const {
    // Joins key and text with a blank and leaves the prefix to the other overload, so both notices
    // start alike.
    return notice(key + QLatin1Char(' ') + what);
}

QString IniGroup::place(const QString& key) const {
    return m_name == kEndpointsGroup ? QStringLiteral("%1 in %2").arg(key, m_path)
                                     : QStringLiteral("%1 in [%2] of %3").arg(key, m_name, m_path);
}

QString IniGroup::refusal(const QString& key, const QString& what, const QString& value) const {
    return QStringLiteral("Norrwisp: %1 %2: %3").arg(place(key), what, value);
}

IniGroup IniValues::group(const QString& name) const {
    const QString prefix = name + QLatin1Char('/');
    QMap<QString, QVariant> own;
    // The map is sorted, so the keys of one group stand together and the walk ends at the first
    // key without the prefix. The slash in the prefix keeps "web2/x" out of group "web", and mid()
    // turns "web/listen" into "listen".
    for (auto it = values.lowerBound(prefix); it != values.end() && it.key().startsWith(prefix); ++it) {
        own.insert(it.key().mid(prefix.size()), it.value());
    }
    return IniGroup(path, name, std::move(own));
}

IniValues readIniValues(const QString& path) {
    IniValues read;
    read.path = path;
    if (path.isEmpty()) {
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return read;  // nothing to read, as QSettings would find too
    }
    // The bytes are filled in when the file is accepted, so after a refusal both text and values
    // stay empty.
    read.refusal = iniRefusalOf(file, &read.text);
    if (!read.refusal.isEmpty()) {
        return read;
    }
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        read.values.insert(key, settings.value(key));
    }
    return read;
}

}  // namespace norr::gui
