// The command line and the endpoint file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/ProgramIni.h"
#include "config/AppOptions.h"

namespace norr::gui {
namespace {

// A file that cannot be opened gives empty bytes, so it fails the comparison of the caller instead
// of stopping the test here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets many options in one call and follows them through to the resolved endpoints. The last
// argument, "some-file.txt", is no option and must not make the parse fail.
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

    // The values are given by position, so this line depends on the order of the fields in
    // Endpoints. The last {} is badLinkPort; the fields after it keep their defaults.
    const Endpoints file{"file-server", "http://file", "http://contact", 10005, {}};
    const Endpoints resolved = resolveEndpoints(file, *options);
    EXPECT_EQ(resolved.versionServer, "10.1.2.3:8080");
    EXPECT_EQ(resolved.entryUrl, "http://127.0.0.1:8000");
    // No --contact-url and no --link-port were given, so these two must come through from the
    // file's values, while the two above are replaced.
    EXPECT_EQ(resolved.contactUrl, "http://contact");
    EXPECT_EQ(resolved.linkPort, 10005);
    EXPECT_TRUE(options->instance.isEmpty());
    EXPECT_EQ(effectiveWorkDir(*options), "/tmp/w");
}

// Covers the working directory and the link port with a named instance, with a named instance that
// is told a directory, and with no options at all.
TEST(AppOptionsTest, InstanceAndLinkPort) {
    QString error;
    // The name mixes letters, a digit, "_" and "-", one of each kind that a name may hold.
    const auto named = parseCommandLine({"Norrwisp", "--instance", "farm_2-b", "--link-port", "10002"}, error);
    ASSERT_TRUE(named) << error.toStdString();
    EXPECT_EQ(named->instance, "farm_2-b");
    EXPECT_EQ(named->linkPort, 10002);
    // A named instance works in a directory of its own unless told one.
    EXPECT_EQ(effectiveWorkDir(*named), "instances/farm_2-b");
    // Just the directory changes in this copy and the instance name stays set, so the result shows
    // that a given directory wins over the one made from the name.
    AppOptions told = *named;
    told.workDir = QStringLiteral("/srv/w");
    EXPECT_EQ(effectiveWorkDir(told), "/srv/w");

    // The command line's port wins over the file's, also over a bad one.
    const Endpoints fromFile{{}, {}, {}, 10007, QStringLiteral("x")};
    EXPECT_EQ(resolveEndpoints(fromFile, *named).linkPort, 10002);
    // The override must also clear the text of the file's bad port, or the run would still carry a
    // complaint about a value it does not use.
    EXPECT_TRUE(resolveEndpoints(fromFile, *named).badLinkPort.isEmpty());

    // Without the options: the unnamed program in the current directory.
    const auto plain = parseCommandLine({"Norrwisp"}, error);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->instance.isEmpty());
    EXPECT_FALSE(plain->linkPort);
    EXPECT_TRUE(effectiveWorkDir(*plain).isEmpty());
    // The 10000 comes from the default of Endpoints::linkPort, so a change of kDefaultLinkPort has
    // to be followed here.
    EXPECT_EQ(resolveEndpoints(Endpoints{}, *plain).linkPort, 10000);
}

TEST(AppOptionsTest, BadValuesAreRejected) {
    // Many entries sit just outside a limit: positions run from 1 to 5, so 0 and 6 fail, ports
    // from 1 to 65535, so 0 and 65536 fail, and 33 letters are one more than a name may have.
    // "1,6" shows that one bad number spoils the whole list. "../up" and "a/b" matter because the
    // name becomes part of the path "instances/NAME".
    const std::vector<QStringList> bad = {
        {"Norrwisp", "--positions", "0"},
        {"Norrwisp", "--positions", "1,6"},
        {"Norrwisp", "--positions", "a"},
        {"Norrwisp", "--version-server", ":80"},
        {"Norrwisp", "--version-server", "host:0"},
        {"Norrwisp", "--no-such-option"},
        {"Norrwisp", "--instance", ""},
        {"Norrwisp", "--instance", "../up"},
        {"Norrwisp", "--instance", "a b"},
        {"Norrwisp", "--instance", "a/b"},
        {"Norrwisp", "--instance", "名字"},
        {"Norrwisp", "--instance", QString(33, QLatin1Char('a'))},
        {"Norrwisp", "--link-port", "0"},
        {"Norrwisp", "--link-port", "65536"},
        {"Norrwisp", "--link-port", "-1"},
        {"Norrwisp", "--link-port", "10001x"},
        {"Norrwisp", "--link-port", ""},
    };
    for (const QStringList& args : bad) {
        // A new string for each case, so a reason left by an earlier case cannot satisfy the check
        // below.
        QString error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args.join(' ').toStdString();
        // A refusal without a reason counts as a failure too.
        EXPECT_FALSE(error.isEmpty());
    }
}

// An address without a colon keeps the port that ServerAddress starts with; one with a colon must
// replace it.
TEST(AppOptionsTest, ServerAddressDefaultsToPort80) {
    const auto plain = parseServerAddress("192.168.0.9");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "192.168.0.9");
    EXPECT_EQ(plain->port, 80);
    const auto withPort = parseServerAddress("localhost:8081");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->port, 8081);
}

// Works in two halves on one path: the first reading finds no file and has it written, then the
// test puts its own text there and reads that.
TEST(AppOptionsTest, MissingEndpointFileIsWrittenWithEmptyKeysAndReadBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kEndpointsFileName);
    const Endpoints first = readProgramIni(path).endpoints;
    // The fresh file holds link_port as a comment, so this value is the default and not one read
    // from a live line.
    EXPECT_EQ(first.linkPort, 10000);
    // The three endpoint keys empty, as the program has always written them, and every other key of the
    // program's own groups commented out at its default.
    EXPECT_EQ(readAll(path),
              "; Norrwisp 的设置。以 ; 开头的行是默认值：去掉 ; 并改写等号后的值即可修改，也可在“程序设置”中修改。\n"
              "[endpoints]\nversion_server=\nentry_url=\ncontact_url=\n; link_port=10000\n\n"
              "[web]\n; enabled=false\n; listen=127.0.0.1:10080\n; token=\n; public_url=\n; session_hours=24\n\n"
              "[notify]\n; webhook_url=\n"
              R"(; webhook_body="{\"title\":\"{title}\",\"text\":\"{text}\",\"kind\":\"{kind}\",\"position\":{position},)"
              R"(\"instance\":\"{instance}\",\"time\":\"{time}\"}")"
              "\n; ntfy_url=\n; ntfy_token=\n; ntfy_token_file=\n; telegram_token=\n; telegram_token_file=\n"
              "; telegram_chat_id=\n; telegram_api=https://api.telegram.org\n; kinds=all\n; webhook_kinds=\n; ntfy_kinds=\n"
              "; telegram_kinds=\n; digest_at=\n; telegram_commands=false\n; ntfy_command_url=\n; ntfy_command_token=\n"
              "; ntfy_command_token_file=\n; not_playing_minutes=30\n"
              "; startup_failed=false\n\n"
              "[alerts]\n; login_failed=true\n; stopped_playing=true\n; dailies_done=true\n\n"
              "[watchdog]\n; enabled=true\n; link_timeout_s=120\n; relink_timeout_s=60\n; reply_timeout_s=600\n"
              "; backoff_first_s=30\n; backoff_max_s=600\n; give_up_after=0\n\n"
              "[view]\n; schedule=tab\n; restore=true\n; close_to_tray=false\n\n"
              "[plan]\n; position1=\n; position2=\n; position3=\n; position4=\n; position5=\n; pace_max_s=0\n"
              "; start_jitter_min=0\n; pace_seed=\n");
    // An empty writeError is the sign that the new file could be written; the empty addresses
    // below are then what it really holds.
    EXPECT_TRUE(first.writeError.isEmpty());
    EXPECT_TRUE(first.versionServer.isEmpty());
    EXPECT_TRUE(first.entryUrl.isEmpty());
    QFile file(path);
    // Truncate drops the fresh text, so the second reading sees the three keys written here and
    // nothing else.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[endpoints]\nversion_server=127.0.0.1:81\nentry_url=http://127.0.0.1:8000\ncontact_url=\n");
    // Closing flushes the buffered bytes; the reading below opens the path by itself and could
    // otherwise find the file still empty.
    file.close();
    const Endpoints second = loadEndpoints(readIniValues(path));
    EXPECT_EQ(second.versionServer, "127.0.0.1:81");
    EXPECT_EQ(second.entryUrl, "http://127.0.0.1:8000");
    // The new text has no link_port line at all, which must give the same default as the
    // commented-out one.
    EXPECT_EQ(second.linkPort, 10000);
}

TEST(AppOptionsTest, LinkPortFromTheFile) {
    // Each case is the text in the file, the port expected and the bad text expected. " 20000 "
    // passes because blanks around a number are allowed, and an empty value counts as not named,
    // so it gives the default without a complaint. "0", "70000" and "ten" give the default as
    // well, but their text is kept.
    const struct {
        const char* value;
        quint16 port;
        const char* bad;
    } cases[] = {
        {"10001", 10001, ""}, {" 20000 ", 20000, ""}, {"", 10000, ""},
        {"0", 10000, "0"},    {"70000", 10000, "70000"}, {"ten", 10000, "ten"},
    };
    for (const auto& c : cases) {
        // A directory for each case, so no file of an earlier case is read again.
        QTemporaryDir dir;
        const QString path = dir.filePath(kEndpointsFileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[endpoints]\nentry_url=http://e\nlink_port=") + c.value + "\n");
        file.close();
        const Endpoints endpoints = loadEndpoints(readIniValues(path));
        EXPECT_EQ(endpoints.linkPort, c.port) << c.value;
        // Port and bad text are checked together, since 10000 alone would not tell an empty value
        // from a refused one.
        EXPECT_EQ(endpoints.badLinkPort.toStdString(), c.bad) << c.value;
    }
}

}  // namespace
}  // namespace norr::gui
