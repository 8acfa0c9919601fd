// [web] of norrwisp.ini with --web and --web-token-file on top.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "web/WebSettings.h"

namespace norr::gui {
namespace {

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
    writeFile(tokenFile, "  abc123  \nsecond line\n");
    writeFile(emptyFile, "\n");
    QString error;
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
        QString errorStart;
    };
    const std::vector<Case> cases = {
        {"off by default", "", {}, true, false, "", 0, "", ""},
        {"on with the default address", "[web]\nenabled=true\n", {}, true, true, "127.0.0.1", 10080, "", ""},
        {"the file's listen and token", "[web]\nenabled=true\nlisten=0.0.0.0:9000\ntoken= t0k \n", {}, true, true,
         "0.0.0.0", 9000, "t0k", ""},
        {"--web turns it on there", "", {"--web", "[::1]:9001"}, true, true, "::1", 9001, "", ""},
        {"the token file's first line wins", "[web]\nenabled=true\ntoken=file\n", {"--web-token-file", tokenFile},
         true, true, "127.0.0.1", 10080, "abc123", ""},
        {"an empty token file", "", {"--web-token-file", emptyFile}, false, false, "", 0, "",
         "Norrwisp: the web token file"},
        {"a missing token file", "", {"--web-token-file", dir.filePath("none")}, false, false, "", 0, "",
         "Norrwisp: cannot read the web token file"},
        {"a listen that is no address", "[web]\nenabled=true\nlisten=nowhere\n", {}, false, false, "", 0, "",
         "Norrwisp: listen in [web]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini);
        writeFile(ini, c.ini);
        WebSettings settings;
        error.clear();
        const bool ok = resolveWebSettings(ini, 10000, parse(c.args), settings, error);
        EXPECT_EQ(ok, c.ok) << error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(error.startsWith(c.errorStart)) << error.toStdString();
            continue;
        }
        EXPECT_EQ(settings.enabled, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(settings.host, c.host);
            EXPECT_EQ(settings.port, c.port);
        }
        EXPECT_EQ(settings.token, c.token);
    }
}

TEST(WebSettingsTest, BadWebOption) {
    QString error;
    EXPECT_FALSE(parseCommandLine({"Norrwisp", "--web", "127.0.0.1"}, error));
    EXPECT_EQ(error, "--web takes ADDR:PORT, such as 127.0.0.1:10080");
    EXPECT_FALSE(parseCommandLine({"Norrwisp", "--web", "127.0.0.1:70000"}, error));
    EXPECT_TRUE(isLoopbackHost("127.0.0.2"));
    EXPECT_TRUE(isLoopbackHost("::1"));
    EXPECT_TRUE(isLoopbackHost("localhost"));
    EXPECT_FALSE(isLoopbackHost("0.0.0.0"));
    EXPECT_FALSE(isLoopbackHost("192.168.1.5"));
}

}  // namespace
}  // namespace norr::gui
