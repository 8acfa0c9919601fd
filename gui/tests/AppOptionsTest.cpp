// The command line and the endpoint file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AppOptions.h"

namespace norr::gui {
namespace {

TEST(AppOptionsTest, HeadlessRunWithPositionsAndEndpointOverrides) {
    QString error;
    const auto options = parseCommandLine(
        {"Norrwisp", "--headless", "--positions", "1,3", "--run", "--control", "--workdir", "/tmp/w",
         "--version-server", "10.1.2.3:8080", "--entry-url", "http://127.0.0.1:8000", "some-file.txt"},
        error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_TRUE(options->headless);
    EXPECT_TRUE(options->autoRun);
    EXPECT_TRUE(options->control);
    EXPECT_EQ(options->positions, (std::vector<int>{1, 3}));
    EXPECT_EQ(options->workDir, "/tmp/w");

    const Endpoints file{"file-server", "http://file", "http://contact"};
    const Endpoints resolved = resolveEndpoints(file, *options);
    EXPECT_EQ(resolved.versionServer, "10.1.2.3:8080");
    EXPECT_EQ(resolved.entryUrl, "http://127.0.0.1:8000");
    EXPECT_EQ(resolved.contactUrl, "http://contact");
}

TEST(AppOptionsTest, BadValuesAreRejected) {
    const std::vector<QStringList> bad = {
        {"Norrwisp", "--positions", "0"},
        {"Norrwisp", "--positions", "1,6"},
        {"Norrwisp", "--positions", "a"},
        {"Norrwisp", "--version-server", ":80"},
        {"Norrwisp", "--version-server", "host:0"},
        {"Norrwisp", "--no-such-option"},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AppOptionsTest, ServerAddressDefaultsToPort80) {
    const auto plain = parseServerAddress("192.168.0.9");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "192.168.0.9");
    EXPECT_EQ(plain->port, 80);
    const auto withPort = parseServerAddress("localhost:8081");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->port, 8081);
}

TEST(AppOptionsTest, MissingEndpointFileIsWrittenWithEmptyKeysAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kEndpointsFileName);
    const Endpoints first = loadEndpoints(path);
    EXPECT_TRUE(first.versionServer.isEmpty());
    EXPECT_TRUE(first.entryUrl.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[endpoints]\nversion_server=127.0.0.1:81\nentry_url=http://127.0.0.1:8000\ncontact_url=\n");
    file.close();
    const Endpoints second = loadEndpoints(path);
    EXPECT_EQ(second.versionServer, "127.0.0.1:81");
    EXPECT_EQ(second.entryUrl, "http://127.0.0.1:8000");
}

}  // namespace
}  // namespace norr::gui
