// What the command line decides before the program starts: --help and --version print and end, a bad
// option ends with its message, a window run without a display ends with one line, everything else goes
// on; and the help names exactly the options the parser takes.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "ZDEngine.h"
#include "config/AppOptions.h"
#include "app/CommandLineHelp.h"
#include "app/EarlyOptions.h"

namespace norr::gui {
namespace {

TEST(EarlyOptionsTest, HelpVersionBadOptionsAndWindowRunsWithoutADisplayEndBeforeTheStart) {
    struct Case {
        QStringList options;
        bool display;
        std::optional<int> exitCode;  // nullopt: the program starts
        const char* output;           // a text standard output holds
        const char* error;            // a text standard error holds
    };
    const Case cases[] = {
        {{"--help"}, false, 0, "--web-token-file FILE", ""},
        {{"-h"}, true, 0, "用法 / Usage: Norrwisp", ""},
        // Help wins over whatever else the line holds, a bad option too.
        {{"--positions", "9", "--help"}, false, 0, "--positions LIST", ""},
        {{"--version"}, false, 0, "Norrwisp 2.02\n", ""},
        {{"--headless", "--version"}, true, 0, "ZDEng 2.02\n", ""},
        {{"--bogus"}, true, 2, "", "Unknown option 'bogus'."},
        {{"--positions", "9"}, false, 2, "", "--positions takes numbers from 1 to 5"},
        {{}, false, 2, "", "Norrwisp: no display to show the window on ("},
        {{"--positions", "1", "--control"}, false, 2, "", "run with --headless"},
        {{}, true, std::nullopt, "", ""},
        {{"--headless", "--positions", "1,2"}, false, std::nullopt, "", ""},
        {{"--report"}, false, std::nullopt, "", ""},
        {{"--web-token-new"}, false, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        const QString line = c.options.join(QLatin1Char(' ')) + (c.display ? " (display)" : " (no display)");
        SCOPED_TRACE(line.toStdString());
        const auto early = earlyExit(QStringList{"Norrwisp"} + c.options, c.display);
        ASSERT_EQ(early.has_value(), c.exitCode.has_value());
        if (!early) {
            continue;
        }
        EXPECT_EQ(early->exitCode, *c.exitCode);
        EXPECT_TRUE(early->output.contains(QString::fromUtf8(c.output))) << early->output.toStdString();
        EXPECT_TRUE(early->error.contains(QString::fromUtf8(c.error))) << early->error.toStdString();
        // What fails says it on standard error only, in one line; what succeeds prints on standard output only.
        EXPECT_EQ(early->exitCode == 0, early->error.isEmpty());
        EXPECT_EQ(early->exitCode == 0, !early->output.isEmpty());
        if (!early->error.isEmpty()) {
            EXPECT_EQ(early->error.count(QLatin1Char('\n')), 1);
            EXPECT_TRUE(early->error.endsWith(QLatin1Char('\n')));
        }
    }
}

TEST(EarlyOptionsTest, TheVersionNamesTheProgramAndTheEngine) {
    EXPECT_EQ(versionText(), QStringLiteral("Norrwisp 2.02\nZDEng %1\n").arg(ZDEng::ZDEngine::GetVersion()));
}

// A value of the kind the help names, that the parser takes.
QString sampleValue(const QString& word) {
    static const QMap<QString, QString> samples = {
        {"LIST", "1,3"},          {"DIR", "/tmp/w"},  {"NAME", "farm"},
        {"URL", "http://127.0.0.1:8000"}, {"HOST[:PORT]", "10.1.2.3:8080"}, {"N", "10002"},
        {"ADDR:PORT", "127.0.0.1:10080"}, {"FILE", "/tmp/token"},
    };
    EXPECT_TRUE(samples.contains(word)) << "a value word the test does not know: " << word.toStdString();
    return samples.value(word);
}

TEST(EarlyOptionsTest, TheHelpNamesEveryOptionTheParserTakesAndNoOther) {
    const QStringList named = helpOptionNames();
    const QString help = commandLineHelp();
    for (const QString& name : named) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(named.count(name), 1);
        const QString value = helpOptionValue(name);
        EXPECT_TRUE(help.contains(QStringLiteral("  ") + name + (value.isEmpty() ? QString() : QLatin1Char(' ') + value)));
        if (name == QLatin1String("--help") || name == QLatin1String("--version")) {
            continue;  // decided before the parser
        }
        QStringList arguments{"Norrwisp", name};
        if (!value.isEmpty()) {
            arguments.append(sampleValue(value));
        }
        QString error;
        EXPECT_TRUE(parseCommandLine(arguments, error)) << error.toStdString();
    }
    // The other way round: every option the parser is given appears in the help.
    QFile source(QStringLiteral(NORRWISP_APP_OPTIONS_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    static const QRegularExpression option(QStringLiteral("QCommandLineOption\\s+\\w+\\(\\s*QStringLiteral\\(\"([a-z-]+)\"\\)"));
    int parsed = 0;
    for (const auto& match : option.globalMatch(QString::fromUtf8(source.readAll()))) {
        ++parsed;
        EXPECT_TRUE(named.contains(QStringLiteral("--") + match.captured(1))) << match.captured(1).toStdString();
    }
    EXPECT_GE(parsed, 14);
    // Each option is said in both languages: a Chinese line, then an English one.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    static const QRegularExpression english(QStringLiteral("^ +[a-z][a-z ,;:'()./-]+"));
    const QStringList lines = help.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("  --"))) {
            SCOPED_TRACE(lines[i].toStdString());
            EXPECT_TRUE(chinese.match(lines[i]).hasMatch());
            EXPECT_TRUE(english.match(lines[i + 1]).hasMatch()) << lines[i + 1].toStdString();
        }
    }
}

}  // namespace
}  // namespace norr::gui
