// The systemd user unit template names only what the program accepts: its ExecStart, with the
// specifiers and the unit's own environment filled in as systemd would, goes through the program's own
// command-line parser.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include "config/AppOptions.h"

namespace norr::gui {
namespace {

const QString kHome = QStringLiteral("/home/player");
const QString kName = QStringLiteral("farm-2");

// Every "Key=value" line of the [Service] section, in order (a key may come more than once).
QList<QPair<QString, QString>> serviceLines(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QList<QPair<QString, QString>> lines;
    QString section;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (section == QLatin1String("[Service]") && equals > 0) {
            lines.append({line.left(equals), line.mid(equals + 1)});
        }
    }
    return lines;
}

// %i, %h and %% as systemd replaces them for the instance kName of a user with the home kHome.
QString withSpecifiers(QString text) {
    text.replace(QLatin1String("%%"), QStringLiteral("\x01"));
    text.replace(QLatin1String("%i"), kName).replace(QLatin1String("%h"), kHome);
    EXPECT_FALSE(text.contains(QLatin1Char('%'))) << "a specifier the test does not know: " << text.toStdString();
    return text.replace(QStringLiteral("\x01"), QStringLiteral("%"));
}

TEST(UnitFileTest, ExecStartRunsANamedInstanceHeadlessWithOptionsTheProgramAccepts) {
    QMap<QString, QString> environment;
    QString execStart;
    QMap<QString, QString> service;
    for (const auto& [key, value] : serviceLines(QStringLiteral(NORRWISP_UNIT_FILE))) {
        if (key == QLatin1String("Environment")) {
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            environment.insert(value.left(equals), value.mid(equals + 1));
        }
        service.insert(key, value);
    }
    execStart = service.value(QStringLiteral("ExecStart"));
    ASSERT_FALSE(execStart.isEmpty());
    EXPECT_EQ(service.value(QStringLiteral("Restart")), "on-failure");

    // Words as systemd splits them (the template quotes nothing), each "${VAR}" one word from the
    // unit's Environment= defaults.
    QStringList words = withSpecifiers(execStart).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression variable(QStringLiteral("^\\$\\{([A-Za-z_][A-Za-z0-9_]*)\\}$"));
    for (QString& word : words) {
        EXPECT_FALSE(word.contains(QLatin1Char('"')) || word.contains(QLatin1Char('\''))) << word.toStdString();
        if (const auto match = variable.match(word); match.hasMatch()) {
            ASSERT_TRUE(environment.contains(match.captured(1))) << "no default for " << word.toStdString();
            word = environment.value(match.captured(1));
        }
        EXPECT_FALSE(word.contains(QLatin1Char('$'))) << word.toStdString();
    }
    ASSERT_FALSE(words.isEmpty());
    EXPECT_EQ(QFileInfo(words.first()).fileName(), "Norrwisp");
    EXPECT_TRUE(words.first().startsWith(QLatin1Char('/'))) << "systemd wants an absolute program path";

    QString error;
    const auto options = parseCommandLine(words, error);
    ASSERT_TRUE(options) << error.toStdString() << "\n" << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->instance, kName);
    EXPECT_EQ(options->workDir, kHome + "/.local/share/norrwisp/" + kName);
    EXPECT_EQ(options->positions, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(options->report);
}

}  // namespace
}  // namespace norr::gui
