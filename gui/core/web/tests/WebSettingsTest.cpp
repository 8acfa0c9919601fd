// [web] of norrwisp.ini with --web and --web-token-file on top.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "web/WebSettings.h"

namespace norr::gui {
namespace {

// Writes small ini and token files into a temporary directory and checks the web settings that
// come out of them together with the command line. Each row goes the same way: the ini file is
// written anew, the arguments are parsed into options, and both are resolved into settings or an
// error text. A failed open marks the test as failed but returns only from this helper, so the
// caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(WebSettingsTest, FileOptionsAndTokenFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("norrwisp.ini");
    const QString tokenFile = dir.filePath("token");
    const QString emptyFile = dir.filePath("empty");
    // The spaces around the first line must be dropped and the second line ignored.
    writeFile(tokenFile, "  Kx8_wQ2zN5-vJr4Hs7Lb  \nsecond line\n");
    writeFile(emptyFile, "\n");
    QString error;
    // Takes the list by value, so adding the program's name does not change the row. If parsing
    // fails, the test is marked failed and goes on with default options instead of reading an
    // empty optional.
    const auto parse = [&](QStringList args) {
        args.prepend("Norrwisp");
        const auto options = parseCommandLine(args, error);
        EXPECT_TRUE(options) << error.toStdString();
        return options.value_or(AppOptions{});
    };

    struct Case {
        const char* name;
        QByteArray ini;
        QStringList args;
        bool ok;
        bool enabled;
        QString host;
        quint16 port;
        QString token;
        // Only the beginning of the message, as file paths and details may follow it.
        QString errorStart;
    };
    // In the row where the token file wins, the ini's own token has just four characters and would
    // be refused if it counted. That the row is accepted shows that only the token in use is
    // judged.
    const std::vector<Case> cases = {
        {"off by default", "", {}, true, false, "", 0, "", ""},
        {"on with the default address", "[web]\nenabled=true\n", {}, true, true, "127.0.0.1", 10080, "", ""},
        {"the file's listen and token", "[web]\nenabled=true\nlisten=0.0.0.0:9000\ntoken= Zq4-hV9x_Lw2Rk7pT3mY \n", {}, true,
         true, "0.0.0.0", 9000, "Zq4-hV9x_Lw2Rk7pT3mY", ""},
        {"--web turns it on there", "", {"--web", "[::1]:9001"}, true, true, "::1", 9001, "", ""},
        {"the token file's first line wins", "[web]\nenabled=true\ntoken=file\n", {"--web-token-file", tokenFile},
         true, true, "127.0.0.1", 10080, "Kx8_wQ2zN5-vJr4Hs7Lb", ""},
        {"an empty token file", "", {"--web-token-file", emptyFile}, false, false, "", 0, "",
         "Norrwisp: the web token file"},
        {"a missing token file", "", {"--web-token-file", dir.filePath("none")}, false, false, "", 0, "",
         "Norrwisp: cannot read the web token file"},
        {"a listen that is no address", "[web]\nenabled=true\nlisten=nowhere\n", {}, false, false, "", 0, "",
         "Norrwisp: listen in [web]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row uses the same path, so the file of the row before must not show through.
        QFile::remove(ini);
        writeFile(ini, c.ini);
        WebSettings settings;
        error.clear();
        // The options are parsed while the arguments are evaluated, so that has finished before
        // the settings are resolved. Both steps report into the same error text.
        const bool ok = resolveWebSettings(readIniValues(ini), 10000, parse(c.args), settings, error);
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
            // After a refusal the settings are not looked at; only the message counts.
            continue;
        }
        EXPECT_EQ(settings.enabled, c.enabled);
        // Host and port are compared only for a server that is on; the table's values for the
        // others are mere fillers.
        if (c.enabled) {
            EXPECT_EQ(settings.host, c.host);
            EXPECT_EQ(settings.port, c.port);
        }
        // Compared for a server that is off too. The ini's token has spaces around it in the file
        // and must come out without them.
        EXPECT_EQ(settings.token, c.token);
    }
}

// The token's rules, public_url and session_hours, and where the token came from.
TEST(WebSettingsTest, TokenRulesPublicUrlAndSessionHours) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("norrwisp.ini");
    const QString tokenFile = dir.filePath("token");
    // Four characters, so that a token from the file is shown to meet the same length rule as one
    // from the ini.
    writeFile(tokenFile, "1234\n");
    const QString strong = "Zq4-hV9x_Lw2Rk7pT3mY";
    struct Case {
        const char* name;
        QString ini;
        QStringList args;
        QString error;  // the whole message; empty: accepted
        WebTokenSource source;
        QString publicUrl;
        int sessionHours;
    };
    // "passwordpassword" has the needed 16 characters and falls only at the second rule, with
    // about 37 bits of the 64 required. The token 1234 passes where the server is off, as the
    // strength rule applies to a server that will run. The upper limit of 576 hours is 24 days, or
    // 2,073,600,000 ms, which is still below 2^31.
    const std::vector<Case> cases = {
        {"a strong token from the file", "[web]\nenabled=true\ntoken=" + strong + "\n", {}, "", WebTokenSource::IniFile, "",
         24},
        {"no token", "[web]\nenabled=true\n", {}, "", WebTokenSource::None, "", 24},
        {"a short token", "[web]\nenabled=true\ntoken=s3cret-token\n", {},
         "Norrwisp: the web token from token in [web] of " + ini +
             " is refused: it has 12 characters, and a token needs at least 16; make a good one with Norrwisp "
             "--web-token-new",
         WebTokenSource::IniFile, "", 24},
        {"a long token easy to guess", "[web]\nenabled=true\ntoken=passwordpassword\n", {},
         "Norrwisp: the web token from token in [web] of " + ini +
             " is refused: it is too easy to guess (about 37 bits; a token needs at least 64: more characters, of "
             "more kinds, without runs or repeats); make a good one with Norrwisp --web-token-new",
         WebTokenSource::IniFile, "", 24},
        {"a four-digit token from the token file", "[web]\nenabled=true\n", {"--web-token-file", tokenFile},
         "Norrwisp: the web token from the web token file " + tokenFile +
             " is refused: it has 4 characters, and a token needs at least 16; make a good one with Norrwisp "
             "--web-token-new",
         WebTokenSource::TokenFile, "", 24},
        {"a weak token of a server that is off", "[web]\ntoken=1234\n", {}, "", WebTokenSource::IniFile, "", 24},
        {"public_url and session_hours",
         "[web]\nenabled=true\ntoken=" + strong + "\npublic_url=https://norrwisp.example/farm1/\nsession_hours=8\n", {}, "",
         WebTokenSource::IniFile, "https://norrwisp.example/farm1/", 8},
        {"a public_url that is no web address", "[web]\nenabled=true\npublic_url=norrwisp.example\n", {},
         "Norrwisp: public_url in [web] of " + ini + " is not an http:// or https:// address: norrwisp.example",
         WebTokenSource::None, "", 24},
        {"session_hours out of range", "[web]\nenabled=true\nsession_hours=577\n", {},
         "Norrwisp: session_hours in [web] of " + ini + " is not a number of hours from 1 to 576: 577",
         WebTokenSource::None, "", 24},
        {"session_hours no number", "[web]\nenabled=true\nsession_hours=a day\n", {},
         "Norrwisp: session_hours in [web] of " + ini + " is not a number of hours from 1 to 576: a day",
         WebTokenSource::None, "", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        writeFile(ini, c.ini.toUtf8());
        QString error;
        // A copy, because the row is constant and the parser expects the program's name first.
        QStringList args = c.args;
        args.prepend("Norrwisp");
        const auto options = parseCommandLine(args, error);
        // Stops the test here, since the options are dereferenced below.
        ASSERT_TRUE(options);
        WebSettings settings;
        EXPECT_EQ(resolveWebSettings(readIniValues(ini), 10000, *options, settings, error), c.error.isEmpty());
        // Compares the whole message. For an accepted row this also checks that no error text was
        // left behind.
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        if (!c.error.isEmpty()) continue;
        // The source is filled in even when the server is off, and it is None when there is no
        // token.
        EXPECT_EQ(settings.tokenSource, c.source);
        EXPECT_EQ(settings.publicUrl, c.publicUrl);
        EXPECT_EQ(settings.sessionHours, c.sessionHours);
    }
}

TEST(WebSettingsTest, BadWebOption) {
    QString error;
    // An address without a port is refused; no default port is filled in for the option.
    EXPECT_FALSE(parseCommandLine({"Norrwisp", "--web", "127.0.0.1"}, error));
    EXPECT_EQ(error, "--web takes ADDR:PORT, such as 127.0.0.1:10080");
    // 70000 is past 65535, the highest port.
    EXPECT_FALSE(parseCommandLine({"Norrwisp", "--web", "127.0.0.1:70000"}, error));
    // The whole 127.x.x.x range is loopback, not just 127.0.0.1.
    EXPECT_TRUE(isLoopbackHost("127.0.0.2"));
    EXPECT_TRUE(isLoopbackHost("::1"));
    EXPECT_TRUE(isLoopbackHost("localhost"));
    // This address means every interface, so others could reach the server; it must not pass as
    // loopback, or a start without a token would be allowed on it.
    EXPECT_FALSE(isLoopbackHost("0.0.0.0"));
    EXPECT_FALSE(isLoopbackHost("192.168.1.5"));
}

}  // namespace
}  // namespace norr::gui
