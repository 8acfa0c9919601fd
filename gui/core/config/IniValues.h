// norrwisp.ini read once: its bytes and every value as QSettings reads them, taken from one reading by
// every group's parser (each a function of these values, in the group's own file), so that a start
// reads the file once (ProgramIni) and a later reader (a position's browser and schedule, the program
// settings window and its save) once each time it looks.
//
// The texts that name a value a group does not take are made here and nowhere else: a notice for a
// value that is left for its default ("Norrwisp: [watchdog] link_timeout_s is not ...; 120 is used"),
// and the place of a value that ends the start ("listen in [web] of FILE"; an endpoint key, the file's
// own, as "link_port in FILE"). A play plan's rule that cannot be read is said in its position's log, in
// words of its own (PlanSettings::problemText); [alerts], [view] and [history] take their defaults
// without a word.
//
// Threads: any thread; a reading is a value, not shared.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

namespace norr::gui {

// One group of a reading: its keys without the group's name.
class IniGroup {
public:
    IniGroup(QString path, QString name, QMap<QString, QVariant> values);

    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    bool contains(const QString& key) const { return m_values.contains(key); }
    // As QSettings::value gives it: `fallback` when the key is missing.
    QVariant value(const QString& key, const QVariant& fallback = QVariant()) const;
    // The value as text, blanks around it removed; empty when missing.
    QString text(const QString& key) const;

    // "Norrwisp: [NAME] WHAT": what is wrong with the group, said where the program goes on.
    QString notice(const QString& what) const;
    // "Norrwisp: [NAME] KEY WHAT": a value of the group that is not taken.
    QString notice(const QString& key, const QString& what) const;
    // "KEY in [NAME] of PATH", or "KEY in PATH" for the endpoint keys.
    QString place(const QString& key) const;
    // "Norrwisp: PLACE WHAT: VALUE": a value the start cannot go on with.
    QString refusal(const QString& key, const QString& what, const QString& value) const;

private:
    QString m_path;
    QString m_name;
    QMap<QString, QVariant> m_values;
};

struct IniValues {
    QString path;     // as given; empty: no file, every group empty
    QString refusal;  // iniRefusal's reason when the file is not read (then empty as if missing)
    QByteArray text;  // the file's bytes, for values QSettings would cut at ";"
    QMap<QString, QVariant> values;  // "group/key" -> the value as QSettings reads it

    // The keys of group `name` ("watchdog").
    IniGroup group(const QString& name) const;
};

// Reads the file at `path` once (nothing for an empty path or a missing file; nothing but the reason
// for a file that iniRefusal refuses).
IniValues readIniValues(const QString& path);

}  // namespace norr::gui
