// The settings file: creation with defaults, rewriting one position, the one-token reading, the
// settings message, and a save that never leaves a half-written file.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Clock.h"
#include "SettingsDocument.h"
#include "SettingsTestSupport.h"

namespace {

std::string defaultFileBytes() {
    const std::string document = g(kDefaultDocumentUtf8);
    return R"({"1":)" + document + R"(,"2":)" + document + R"(,"3":)" + document + R"(,"4":)" + document + R"(,"5":)" +
           document + "}\n";
}

// A file whose five members are told apart by one value each.
const char* const kFiveMembers =
    R"({"1":{"基本背包":{"符文等级":1}},"2":{"基本背包":{"符文等级":2}},"3":{"基本背包":{"符文等级":3}},)"
    R"("4":{"基本背包":{"符文等级":4}},"5":{"基本背包":{"符文等级":5}}})"
    "\n";

}  // namespace

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultDocumentForAllFivePositions) {
    Json::Value document;
    EXPECT_EQ(m_store.loadPosition(4, document), SettingsStore::ReadStatus::Ok);
    EXPECT_EQ(fileBytes(), defaultFileBytes());
    EXPECT_EQ(norr::writeJson(document), g(kDefaultDocumentUtf8) + "\n");
}

TEST_F(SettingsFileTest, AnEmptyFileIsRewrittenWithDefaultsWhenLoaded) {
    writeFile("  \n");
    Json::Value document;
    EXPECT_EQ(m_store.loadPosition(1, document), SettingsStore::ReadStatus::Ok);
    EXPECT_EQ(fileBytes(), defaultFileBytes());
}

TEST_F(SettingsFileTest, WritingDefaultsReplacesWhateverWasThere) {
    writeFile(g(kFiveMembers));
    EXPECT_TRUE(m_store.writeDefaultSettingsFile());
    EXPECT_EQ(fileBytes(), defaultFileBytes());
}

TEST_F(SettingsFileTest, SavingAPositionKeepsEveryOtherMember) {
    writeFile(g(kFiveMembers));
    bool written = false;
    EXPECT_EQ(m_store.savePosition(2, parsed(g(R"({"军事设置":{"自动单人挑战":3}})")), &written),
              SettingsStore::ReadStatus::Ok);
    EXPECT_TRUE(written);
    EXPECT_EQ(fileBytes(), g(R"({"1":{"基本背包":{"符文等级":1}},"2":{"军事设置":{"自动单人挑战":3}},)"
                             R"("3":{"基本背包":{"符文等级":3}},"4":{"基本背包":{"符文等级":4}},)"
                             R"("5":{"基本背包":{"符文等级":5}}})"
                             "\n"));
}

TEST_F(SettingsFileTest, ASaveKeepsTheFileOneTokenWhenAMemberHoldsAnEscapedBlank) {
    // A blank can only come in escaped (a raw one ends the token); written raw it would cut the file.
    writeFile(g(R"({"1":{"基本背包":{"a\u0020b":1}},"3":{"x":"c\u0020d\u0020"}})") + "\n");
    bool written = false;
    EXPECT_EQ(m_store.savePosition(2, parsed(g(R"({"军事设置":{"自动单人挑战":3}})")), &written),
              SettingsStore::ReadStatus::Ok);
    EXPECT_TRUE(written);
    EXPECT_EQ(fileBytes().find(' '), std::string::npos);
    Json::Value first;
    Json::Value third;
    EXPECT_EQ(m_store.loadPosition(1, first), SettingsStore::ReadStatus::Ok);
    EXPECT_EQ(m_store.loadPosition(3, third), SettingsStore::ReadStatus::Ok);
    EXPECT_EQ(first, parsed(g(R"({"基本背包":{"a b":1}})")));
    EXPECT_EQ(third["x"].asString(), "c d ");
}

TEST_F(SettingsFileTest, AFileThatIsNotOneTokenOfJsonIsReportedAndNotSent) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"pretty-printed", "{\n  \"1\" : {}\n}\n"},
        {"blank inside", R"({"1": {}})"},
        {"not json", "garbage"},
        {"cut short", R"({"1":{)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        Json::Value document(7);
        EXPECT_EQ(m_store.loadPosition(1, document), SettingsStore::ReadStatus::ParseError);
        EXPECT_TRUE(document.isNull());
        EXPECT_FALSE(m_store.sendPositionSettings(1));
        EXPECT_TRUE(m_sent.empty());
        EXPECT_EQ(fileBytes(), c.bytes);  // reading never rewrites an unreadable file
    }
}

TEST_F(SettingsFileTest, SavingOverAnUnreadableFileKeepsOnlyThatPosition) {
    for (const char* bytes : {"{\n\"1\":{}}", "[1,2]", "17"}) {
        SCOPED_TRACE(bytes);
        writeFile(bytes);
        EXPECT_EQ(m_store.savePosition(3, parsed(R"({"a":1})")), SettingsStore::ReadStatus::ParseError);
        EXPECT_EQ(fileBytes(), "{\"3\":{\"a\":1}}\n");
    }
}

TEST_F(SettingsFileTest, AnUnreadableFileIsKeptBesideItBeforeASaveReplacesIt) {
    norr::LocalTime start;
    start.year = 2026;
    start.month = 12;
    start.day = 14;
    start.hour = 19;
    start.minute = 30;
    norr::ManualClock clock(1000, start);
    norr::ScopedClock useClock(clock);
    struct Case {
        const char* name;
        std::string bytes;
        const char* keptAs;  // in the settings file's directory
        bool nextSecond;     // the clock moves on after this case
    };
    const Case cases[] = {
        // Five positions' settings, written out by hand: all of them would be lost with the rewrite.
        {"pretty-printed", "{\n" + g(kFiveMembers), "data.bad-20261214-193000", false},
        {"not an object, same second", "[1,2]", "data.bad-20261214-193000-2", true},
        {"not json", "garbage\n", "data.bad-20261214-193001", false},
    };
    const auto bytesOf = [](const QString& file) {
        std::ifstream in(file.toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kept = QFileInfo(m_dir.filePath(QString::fromLatin1(c.keptAs))).absoluteFilePath();
        writeFile(c.bytes);
        Json::Value document;
        std::string keptAs;
        EXPECT_EQ(m_store.loadPosition(1, document, &keptAs), SettingsStore::ReadStatus::ParseError);
        EXPECT_EQ(QString::fromStdString(keptAs), kept);
        EXPECT_EQ(bytesOf(kept), c.bytes);
        EXPECT_EQ(fileBytes(), c.bytes);  // reading alone leaves the file as it is

        // Saving replaces it, and says where the old one is: the copy made when it was read.
        keptAs.clear();
        bool written = false;
        EXPECT_EQ(m_store.savePosition(3, parsed(R"({"a":1})"), &written, &keptAs),
                  SettingsStore::ReadStatus::ParseError);
        EXPECT_TRUE(written);
        EXPECT_EQ(QString::fromStdString(keptAs), kept);
        EXPECT_EQ(fileBytes(), "{\"3\":{\"a\":1}}\n");
        EXPECT_EQ(bytesOf(kept), c.bytes);
        if (c.nextSecond) clock.advance(1000);
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList({"data.bad-*"}, QDir::Files).size(), 3);

    // A file of blanks holds nothing to keep.
    writeFile("  \n");
    std::string keptAs;
    EXPECT_EQ(m_store.savePosition(2, parsed(R"({"b":1})"), nullptr, &keptAs), SettingsStore::ReadStatus::ParseError);
    EXPECT_TRUE(keptAs.empty());
    EXPECT_EQ(QDir(m_dir.path()).entryList({"data.bad-*"}, QDir::Files).size(), 3);
}

// Something under the file's name that cannot be read may hold every position's settings: it is treated
// like an unparsable file that cannot be copied (left as it is, named, never replaced with defaults),
// not like a missing one. The ways it cannot be read here stop root as well as anyone.
TEST_F(SettingsFileTest, AFileThatExistsButCannotBeReadIsNamedAndNeverReplaced) {
    const QString data = QString::fromStdString(path());
    const QString blocker = m_dir.filePath("plain");
    std::ofstream(blocker.toStdString()) << "x";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    const auto linksTo = [&](const QString& target) {
        return [&, target] { return QFileInfo(data).symLinkTarget() == QFileInfo(target).absoluteFilePath(); };
    };
    const Case cases[] = {
        {"a directory", [&] { QDir().mkdir(data); }, [&] { return QFileInfo(data).isDir(); }},
        {"a link through a file", [&] { QFile::link(blocker + "/data", data); }, linksTo(blocker + "/data")},
        {"a link to itself", [&] { QFile::link(data, data); }, linksTo(data)},
        {"a link to nothing", [&] { QFile::link(m_dir.filePath("gone"), data); }, linksTo(m_dir.filePath("gone"))},
    };
    const std::string named = QFileInfo(data).absoluteFilePath().toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        Json::Value document(1);
        std::string keptAs;
        EXPECT_EQ(m_store.loadPosition(1, document, &keptAs), SettingsStore::ReadStatus::Unreadable);
        EXPECT_TRUE(document.isNull());
        EXPECT_EQ(keptAs, named);
        keptAs.clear();
        bool written = true;
        EXPECT_EQ(m_store.savePosition(3, parsed(R"({"a":1})"), &written, &keptAs),
                  SettingsStore::ReadStatus::Unreadable);
        EXPECT_FALSE(written);
        EXPECT_EQ(keptAs, named);
        EXPECT_FALSE(m_store.sendPositionSettings(2));
        EXPECT_TRUE(c.unchanged());
        EXPECT_TRUE(QDir(m_dir.path()).entryList({"data.bad-*"}, QDir::AllEntries | QDir::System).isEmpty());
        QFile::remove(data);
        QDir().rmdir(data);
    }
    EXPECT_TRUE(m_sent.empty());
}

TEST_F(SettingsFileTest, SendingCarriesThePositionsDocumentAsStored) {
    writeFile(g(kFiveMembers));
    EXPECT_TRUE(m_store.sendPositionSettings(3));
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0], g(R"({"cmd":4,"confs":{"基本背包":{"符文等级":3}},"robotId":3})") + "\n");
}

TEST_F(SettingsFileTest, SendingForAMissingMemberCarriesNull) {
    writeFile(R"({"1":{}})");
    EXPECT_TRUE(m_store.sendPositionSettings(5));
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0], "{\"cmd\":4,\"confs\":null,\"robotId\":5}\n");
}

TEST_F(SettingsFileTest, SendingCreatesAMissingFileButSendsNothingForAnEmptyOne) {
    EXPECT_TRUE(m_store.sendPositionSettings(2));
    EXPECT_EQ(fileBytes(), defaultFileBytes());
    ASSERT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(m_sent[0], norr::settingsMessage(2, norr::defaultSettingsDocument()));

    writeFile("");
    EXPECT_FALSE(m_store.sendPositionSettings(2));
    EXPECT_EQ(m_sent.size(), 1u);
    EXPECT_EQ(fileBytes(), "");
}

TEST_F(SettingsFileTest, ASaveAbandonedBeforeCommitLeavesTheOldFileWhole) {
    writeFile(g(kFiveMembers));
    m_store.setCommitGate([] { return false; });  // as when the disk fills up before the rename
    bool written = true;
    m_store.savePosition(1, parsed(R"({"x":1})"), &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(), g(kFiveMembers));
}

TEST_F(SettingsFileTest, ASaveKilledBeforeCommitLeavesTheOldFileWhole) {
    // "fast": the child forks from this very test, so it writes to this test's file.
    GTEST_FLAG_SET(death_test_style, "fast");
    writeFile(g(kFiveMembers));
    const std::string reached = m_dir.filePath(QStringLiteral("reached")).toStdString();
    // The process dies with the new content written but not yet put in place.
    EXPECT_EXIT(
        {
            m_store.setCommitGate([&] {
                std::ofstream{reached};
                _exit(3);
                return true;
            });
            m_store.savePosition(1, parsed(R"({"x":1})"));
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(std::ifstream(reached).is_open());
    EXPECT_EQ(fileBytes(), g(kFiveMembers));
}

TEST_F(SettingsFileTest, SendingWhileTheWindowSavesAlwaysReadsAWholeFile) {
    // The dispatch thread sends while the GUI thread rewrites the file: every message carries one of
    // the two documents that were ever saved, never a torn or missing file.
    const Json::Value first = parsed(R"({"a":1})");
    const Json::Value second = parsed(R"({"b":2})");
    m_store.savePosition(1, first);
    std::atomic<bool> stop{false};
    std::thread saver([&] {
        for (int i = 0; i < 200 && !stop; ++i) m_store.savePosition(1, i % 2 ? first : second);
    });
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(m_store.sendPositionSettings(1));
    stop = true;
    saver.join();
    ASSERT_EQ(m_sent.size(), 200u);
    for (const std::string& message : m_sent) {
        const Json::Value confs = parsed(message)["confs"];
        EXPECT_TRUE(confs == first || confs == second) << message;
    }
}

namespace {

std::string fixtureBytes(const char* name) {
    std::ifstream in(std::string(SETTINGS_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// demo-messages holds what the store sent for demo-data (the demo settings in GBK) when every ready
// report read the file: the answers from memory must be the same bytes, from the first report on.
TEST_F(SettingsFileTest, ReadyReportsCarryTheBytesTheFileAlwaysGave) {
    const std::string expected = fixtureBytes("demo-messages");
    writeFile(fixtureBytes("demo-data"));
    std::string preloadedSent;
    SettingsStore preloaded(path(), [&](const std::string& message) { preloadedSent += message; });
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        m_sent.clear();
        preloadedSent.clear();
        for (int position = 1; position <= 5; ++position) {
            ASSERT_TRUE(m_store.sendPositionSettings(position));
            ASSERT_TRUE(preloaded.sendPositionSettings(position));
        }
        std::string sent;
        for (const std::string& message : m_sent) sent += message;
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(preloadedSent, expected);
    }
    EXPECT_EQ(fileBytes(), fixtureBytes("demo-data"));
}

// Once a report was answered from memory, a file changed behind the store's back is what the next
// report carries, however it was changed; an unparsable one sends nothing and is kept, never replaced.
TEST_F(SettingsFileTest, AFileChangedOnDiskIsReadAgainAtTheNextReport) {
    const std::string runes = g(R"("符文等级":3)");
    const auto withRunes = [&](const char* level) {
        std::string bytes = g(kFiveMembers);
        return bytes.replace(bytes.find(runes), runes.size(), g(std::string(R"("符文等级":)") + level));
    };
    const std::string sevenRunes = g(R"({"cmd":4,"confs":{"基本背包":{"符文等级":7}},"robotId":3})") + "\n";
    struct Case {
        const char* name;
        std::function<void()> change;
        std::optional<std::string> message;  // nullopt: nothing is sent
    };
    const Case cases[] = {
        {"rewritten in place", [&] { writeFile(R"({"3":{"x":1}})"); }, "{\"cmd\":4,\"confs\":{\"x\":1},\"robotId\":3}\n"},
        {"replaced by a rename, same size",
         [&] {
             std::ofstream(path() + ".new", std::ios::binary) << withRunes("7");
             ASSERT_EQ(std::rename((path() + ".new").c_str(), path().c_str()), 0);
         },
         sevenRunes},
        {"rewritten in place, same size, a later time",
         [&] {
             const auto before = std::filesystem::last_write_time(path());
             writeFile(withRunes("7"));
             std::filesystem::last_write_time(path(), before + std::chrono::seconds(2));
         },
         sevenRunes},
        {"removed", [&] { QFile::remove(QString::fromStdString(path())); },
         norr::settingsMessage(3, norr::defaultSettingsDocument())},
        {"made unparsable", [&] { writeFile(R"({"3":{})"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(g(kFiveMembers));
        ASSERT_TRUE(m_store.sendPositionSettings(3));
        ASSERT_TRUE(m_store.sendPositionSettings(3));
        m_sent.clear();
        c.change();
        EXPECT_EQ(m_store.sendPositionSettings(3), c.message.has_value());
        EXPECT_EQ(m_sent, c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{});
    }
    EXPECT_EQ(fileBytes(), R"({"3":{})");
    Json::Value document;
    std::string keptAs;
    EXPECT_EQ(m_store.loadPosition(3, document, &keptAs), SettingsStore::ReadStatus::ParseError);
    EXPECT_FALSE(keptAs.empty());
    EXPECT_EQ(fileBytes(), R"({"3":{})");
}
