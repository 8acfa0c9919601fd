// The history writer: batches from several threads, a restart, a file from before the lines' origin, a
// damaged file, the retention, a full queue, and the settings that switch it.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "HistoryFixture.h"
#include "history/HistoryReader.h"
#include "history/HistorySettings.h"
#include "history/HistoryTime.h"

namespace norr::gui::test {
namespace {

using HistoryWriterTest = HistoryFixture;

// How many of this process's threads carry `name`, as top -H shows them.
int threadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        // The kernel lists each thread of the process as a directory, with its name and a newline
        // in `comm`. getline strips the newline, so the comparison is with the bare name. A thread
        // that ends between the listing and the open makes getline fail and counts as 0.
        std::ifstream comm(task.path() / "comm");
        std::string seen;
        count += std::getline(comm, seen) && seen == name;
    }
    return count;
}

// The count goes 0, 1, 0. The first 0 shows that no thread of that name runs beforehand, so the 1
// is this writer's; the last 0 shows that the writer's destructor waits for its thread to end.
TEST_F(HistoryWriterTest, ItsThreadCarriesItsName) {
    ASSERT_EQ(threadsNamed("history"), 0);
    auto history = writer();
    recordEngineLog(history, 1, QStringLiteral("a line"));
    history->flush();  // the thread has run by then
    EXPECT_EQ(threadsNamed("history"), 1);
    history.reset();
    EXPECT_EQ(threadsNamed("history"), 0);
}

// Four threads each log 1500 lines under a position of their own, 6000 in all. The order between
// threads is left open, but a position has one producer, so its rows must come out by rowid as 0
// to 1499.
TEST_F(HistoryWriterTest, RowsFromSeveralThreadsArriveWholeAndInOrder) {
    HistoryWriter::Options options;
    options.path = path();
    options.batchRows = 64;  // many batches, some cut in the middle of a thread's run
    auto history = std::make_unique<HistoryWriter>(options);
    constexpr int kThreads = 4;
    constexpr int kLines = 1500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&history, position = t + 1] {
            ZDEng::PlayerInfo player;
            for (int i = 0; i < kLines; ++i) {
                recordEngineLog(history, position, QStringLiteral("line %1").arg(i));
                // i = 0, 100, ... 1400 gives 15 figures a position. The gold differs each time, so
                // none is held back as unchanged.
                if (i % 100 == 0) {
                    player.gold = i;
                    history->recordFigures(position, player, i == 0);
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    history->flush();

    for (int position = 1; position <= kThreads; ++position) {
        const QStringList lines =
            column(QStringLiteral("SELECT text FROM log_lines WHERE position = %1 ORDER BY rowid").arg(position));
        ASSERT_EQ(lines.size(), kLines) << position;
        for (int i = 0; i < kLines; ++i) ASSERT_EQ(lines[i], QStringLiteral("line %1").arg(i)) << position;
        EXPECT_EQ(column(QStringLiteral("SELECT gold FROM figures WHERE position = %1 ORDER BY rowid").arg(position)).join(','),
                  QStringLiteral("0,100,200,300,400,500,600,700,800,900,1000,1100,1200,1300,1400"));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT SUM(ready) FROM figures")), QStringList{QStringLiteral("4")});
    EXPECT_EQ(column(QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
}

// Position 1 has two closing lines, a log line that reads as done and a debug line that reads as
// failed, and must end as one failed outcome holding the debug line's text. Position 2 gets its
// outcome from the log line.
TEST_F(HistoryWriterTest, OutcomesAreReadFromTheLinesAsTheyCome) {
    auto history = writer();
    recordEngineLog(history, 1, QStringLiteral("正在执行: 内政征收"));
    recordEngineLog(history, 1, QStringLiteral("内政征收完毕"));    // the same line for both outcomes...
    recordEngineDebug(history, 1, QStringLiteral("内政征收失败"));  // ...the debug line tells
    recordEngineDebug(history, 2, QStringLiteral("recv from network : {\"cmd\":4131}"));
    recordEngineLog(history, 2, QStringLiteral("祈福成功"));
    history->flush();
    EXPECT_EQ(column(QStringLiteral("SELECT position || ' ' || chore || ' ' || success || ' ' || text FROM outcomes ORDER BY rowid")),
              (QStringList{QStringLiteral("1 内政征收 0 内政征收失败"), QStringLiteral("2 祈福 1 祈福成功")}));
    // Debug lines feed the outcomes but are not stored: of the five lines recorded, the three from
    // recordEngineLog are counted here.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM log_lines")), QStringList{QStringLiteral("3")});
}

TEST_F(HistoryWriterTest, AFileFromBeforeTheLinesOriginReadsAsTheEnginesAndTheWriterAddsIt) {
    // The temporary writer is destroyed at the end of this statement, which writes the row and
    // closes the file before it is altered below.
    recordEngineLog(writer(), 1, QStringLiteral("引擎的行"));
    {
        // As a program before the origin column left the file (same schema).
        HistoryConnection connection(QStringLiteral("direct"));
        connection.db().setDatabaseName(path());
        ASSERT_TRUE(connection.db().open());
        // Dropping the column leaves user_version as it was, so the schema number can't tell such
        // a file from a current one; the reader and the writer have to notice that the column is
        // absent.
        ASSERT_TRUE(QSqlQuery(connection.db()).exec(QStringLiteral("ALTER TABLE log_lines DROP COLUMN origin")));
    }
    {
        HistoryReader reader(path());
        const std::vector<LogRecord> lines = reader.logLines(1, 0, 10);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].origin, LogOrigin::Engine);
        EXPECT_EQ(reader.logLineCount(1, 0, LogOrigin::Engine), 1);
        EXPECT_TRUE(reader.ok()) << reader.error().toStdString();
    }
    // This writer adds the column: the old row gets 0, the engine's value, and the new one gets 1,
    // with no notice given.
    writer()->recordLog(1, QStringLiteral("看门狗: 已重新连上"), LogOrigin::Program, std::nullopt);
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT origin || ' ' || text FROM log_lines ORDER BY rowid")),
              (QStringList{QStringLiteral("0 引擎的行"), QStringLiteral("1 看门狗: 已重新连上")}));
    EXPECT_EQ(column(QStringLiteral("PRAGMA user_version")), QStringList{QString::number(kHistorySchemaVersion)});
}

TEST_F(HistoryWriterTest, ARestartKeepsTheHistory) {
    recordEngineLog(writer(), 1, QStringLiteral("第一次"));  // the writer's end writes what is queued
    clock.advance(60000);
    {
        auto history = writer();
        recordEngineLog(history, 1, QStringLiteral("第二次"));
    }
    EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY time")),
              (QStringList{QStringLiteral("第一次"), QStringLiteral("第二次")}));
    EXPECT_EQ(column(QStringLiteral("PRAGMA user_version")), QStringList{QString::number(kHistorySchemaVersion)});
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
}

// Ways a file can be unreadable as a history database.
struct Damage {
    const char* name;
    void (*apply)(const QString& path);
};

// WriteOnly alone truncates the file, so the 8192 x's are all it holds and SQLite's header is
// gone.
void writeGarbage(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
}

// Cuts the tail only: the header on the first page survives, so the file still starts like a
// database but lacks the pages of its second half.
void truncateToHalf(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
}

// Overwrites the second page (the first table's root) with noise.
void scrambleAPage(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // With more than 8192 bytes present, overwriting bytes 4096 to 8191 stays inside the file and
    // doesn't change its length. The first page, with the header, is left as it was.
    ASSERT_GT(file.size(), 8192);
    file.seek(4096);
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37 + 11);
    file.write(noise);
}

class DamagedFileTest : public HistoryFixture, public ::testing::WithParamInterface<Damage> {};

// For each kind of damage the file must be moved aside byte for byte, one notice given, and
// recording must go on in a new file.
TEST_P(DamagedFileTest, IsSetAsideAndANewOneStarted) {
    {
        auto history = writer();
        for (int i = 0; i < 2000; ++i) recordEngineLog(history, 1, QStringLiteral("旧的行 %1").arg(i));
    }
    QFile::remove(path() + QStringLiteral("-wal"));  // a clean end has folded the journal in already
    GetParam().apply(path());
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray damagedBytes = damaged.readAll();
    damaged.close();

    auto history = writer();
    recordEngineLog(history, 2, QStringLiteral("新的行"));
    history->flush();

    // The stamp is the fixture clock's time, 2024-05-06 10:00:00, which this test doesn't advance,
    // so the name can be written out in full.
    const QString aside = path() + QStringLiteral(".corrupt-20240506-100000");
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << aside.toStdString();
    EXPECT_EQ(kept.readAll(), damagedBytes);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QStringLiteral("history: history.db was damaged; set aside as "
                                         "history.db.corrupt-20240506-100000, a new one started"));
    // The new file tells the story: the notice (position 0), then the new rows only.
    EXPECT_EQ(column(QStringLiteral("SELECT position || ' ' || text FROM log_lines ORDER BY rowid")),
              (QStringList{QStringLiteral("0 ") + notices[0], QStringLiteral("2 新的行")}));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest,
                         ::testing::Values(Damage{"NotADatabase", writeGarbage}, Damage{"Truncated", truncateToHalf},
                                           Damage{"ScrambledPage", scrambleAPage}),
                         [](const auto& damage) { return std::string(damage.param.name); });

TEST_F(HistoryWriterTest, ANewerSchemaIsLeftAloneAndNothingRecorded) {
    writer().reset();
    {
        HistoryConnection connection(QStringLiteral("bump"));
        connection.db().setDatabaseName(path());
        ASSERT_TRUE(connection.db().open());
        QSqlQuery(connection.db()).exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    auto history = writer();
    recordEngineLog(history, 1, QStringLiteral("不写"));
    // Has to return although the row can't be written; a flush that waited for the row would hang
    // the test.
    history->flush();
    history.reset();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("schema 99"))) << notices[0].toStdString();
    HistoryConnection connection(QStringLiteral("look"));
    connection.db().setDatabaseName(path());
    ASSERT_TRUE(connection.db().open());
    QSqlQuery query(connection.db());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM log_lines")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 0);
}

// With 30 days kept, the restart at day 0 deletes the row that is 40 days old and keeps the one
// that is 10. At day 21 the latter has passed 30 days and goes, while the row of day 0 is 21 days
// old and stays. A retention of 0 deletes nothing.
TEST_F(HistoryWriterTest, RetentionDeletesOldRowsAtStartAndOnceADay) {
    struct Case {
        int retentionDays;
        QStringList afterRestart;  // at day 0: rows of day -40 and day -10 are there or not
        QStringList nextMonth;     // at day 21: the row of day -10 is 31 days old
    };
    const QStringList all{QStringLiteral("-40"), QStringLiteral("-10"), QStringLiteral("0"), QStringLiteral("21")};
    for (const Case& c : {Case{30, {"-10", "0"}, {"0", "21"}}, Case{0, {"-40", "-10", "0"}, all}}) {
        // Each case starts without a file; the previous case's writer ended with its loop pass, so
        // nothing holds the file open.
        QFile::remove(path());
        setDay(-40);
        {
            auto history = writer(c.retentionDays);
            recordEngineLog(history, 1, QStringLiteral("-40"));
            history->flush();
            setDay(-10);
            recordEngineLog(history, 1, QStringLiteral("-10"));
        }
        setDay(0);
        auto history = writer(c.retentionDays);
        recordEngineLog(history, 1, QStringLiteral("0"));
        history->flush();
        EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY time")), c.afterRestart)
            << c.retentionDays;
        // The running writer prunes again when the day changes.
        setDay(21);
        recordEngineLog(history, 1, QStringLiteral("21"));
        history->flush();
        EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY time")), c.nextMonth) << c.retentionDays;
    }
}

// 25 rows meet room for 10: each row from the eleventh on pushes out the oldest one, so 0 to 14
// go, which are the 15 of the notice, and 15 to 24 remain.
TEST_F(HistoryWriterTest, AFullQueueDropsTheOldestRowsAndSaysSo) {
    HistoryWriter::Options options;
    options.path = path();
    options.batchRows = 1000;
    options.batchMs = 3600 * 1000;  // nothing is taken from the queue until the flush
    options.maxQueued = 10;
    options.notice = [this](const QString& text) { notices << text; };
    auto history = std::make_unique<HistoryWriter>(options);
    history->flush();  // the file is open; from here on the queue only grows
    for (int i = 0; i < 25; ++i) recordEngineLog(history, 1, QString::number(i));
    history->flush();
    // The writer is ended before `notices` is read, so it can't add another one meanwhile.
    history.reset();
    // There is no filter by position, so this also shows that the notice isn't stored as a line of
    // position 0, as the one for a damaged file is.
    EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY rowid")).join(','),
              QStringLiteral("15,16,17,18,19,20,21,22,23,24"));
    EXPECT_EQ(notices, QStringList{QStringLiteral(
                           "history: more than 10 rows or 32 MiB waited to be written; the oldest were not kept: 15 log lines")});
}

TEST_F(HistoryWriterTest, FiguresAreWrittenOnceAMinuteUnlessTheyChange) {
    struct Step {
        int atS;  // seconds from the start
        int position;
        int gold;
        bool ready;
        bool written;
    };
    // A position's minute runs from its last written row, not from its last report. Position 1
    // writes at 0, 30, 90 and 100, position 2 at 20 alone. The last step shows that `ready`
    // falling back to false is no change in itself.
    const Step steps[] = {
        {0, 1, 100, true, true},     // a position's first row
        {10, 1, 100, false, false},  // nothing changed within the minute
        {20, 2, 100, false, true},   // another position's first row
        {30, 1, 120, false, true},   // a changed figure
        {60, 1, 120, false, false},  // 30 s after position 1's last row
        {70, 2, 100, false, false},  // 50 s after position 2's
        {90, 1, 120, false, true},   // a minute after position 1's last row
        {100, 1, 120, true, true},   // a ready report, always
        {101, 1, 120, false, false},
    };
    auto history = writer();
    QStringList expected;
    int at = 0;
    for (const Step& step : steps) {
        clock.advance(static_cast<std::uint32_t>((step.atS - at) * 1000));
        at = step.atS;
        ZDEng::PlayerInfo player;
        player.nickName = "北风";
        player.gold = step.gold;
        history->recordFigures(step.position, player, step.ready);
        if (step.written) {
            expected << QStringLiteral("%1 %2 %3 %4").arg(step.atS).arg(step.position).arg(step.gold).arg(step.ready ? 1 : 0);
        }
    }
    history->flush();
    // The clock stands 101 s after the start once the loop ends, so taking `at` off gives the
    // start in seconds. The query subtracts it to turn the stored times back into atS values.
    const qint64 start = historyNow() / 1000 - at;
    EXPECT_EQ(column(QStringLiteral("SELECT (time / 1000 - %1) || ' ' || position || ' ' || gold || ' ' || ready"
                                    " FROM figures ORDER BY rowid").arg(start)),
              expected);
}

class SizeCapTest : public HistoryFixture, public ::testing::WithParamInterface<bool> {};

// About 3.6 MB goes into a file capped at 1 MiB, so several pruning passes must run. The parameter
// picks a new file or one without auto-vacuum, and both have to end the same way.
TEST_P(SizeCapTest, OldestRowsGoFirstAndTheFileStaysUnderItsCap) {
    constexpr qint64 kCap = qint64{1} << 20;
    const bool olderFile = GetParam();
    if (olderFile) {
        // A file as a program before incremental auto-vacuum made it.
        writer().reset();
        HistoryConnection connection(QStringLiteral("old"));
        connection.db().setDatabaseName(path());
        ASSERT_TRUE(connection.db().open());
        QSqlQuery query(connection.db());
        // On a file that already has tables, changing auto_vacuum to NONE takes effect only with
        // the VACUUM that follows; the value read back below makes sure that it did.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA auto_vacuum = NONE")) && query.exec(QStringLiteral("VACUUM")));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA auto_vacuum")) && query.next());
        ASSERT_EQ(query.value(0).toInt(), 0);
    }
    HistoryWriter::Options options;
    options.path = path();
    options.maxBytes = kCap;
    options.notice = [this](const QString& text) { notices << text; };
    auto history = std::make_unique<HistoryWriter>(options);
    constexpr int kLines = 6000;  // about 3.6 MB of text
    writeLines(*history, clock, 0, kLines);
    history.reset();

    // Pruned to nine tenths at each pass, it grew by at most a batch since the last.
    EXPECT_LE(QFileInfo(path()).size(), kCap);
    // The floor is 838860 bytes. It shows that a pass stops near nine tenths of the cap (943718)
    // and doesn't delete far more than it needs to.
    EXPECT_GE(QFileInfo(path()).size(), kCap * 8 / 10);
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral("-wal")) && QFileInfo(path() + QStringLiteral("-wal")).size() > kCap);
    // What is left is the newest lines, each of them.
    const QStringList kept = column(QStringLiteral("SELECT CAST(text AS INTEGER) FROM log_lines WHERE position = 1 ORDER BY rowid"));
    ASSERT_FALSE(kept.isEmpty());
    const int first = kept.front().toInt();
    EXPECT_GT(first, 0);
    // There may be no gaps: if the oldest kept line were 4800, the rows would have to be 4800 to
    // 5999, 1200 of them.
    EXPECT_EQ(kept.size(), kLines - first);
    EXPECT_EQ(kept.back().toInt(), kLines - 1);
    ASSERT_FALSE(notices.isEmpty());
    const QRegularExpression said(QStringLiteral(
        "^history: history\\.db passed its cap of 1 MB; [0-9]+ rows older than 2024-05-06 1[0-9]:[0-9]{2}:00 were deleted$"));
    for (const QString& notice : notices) {
        EXPECT_TRUE(said.match(notice).hasMatch()) << notice.toStdString() << "\n" << notices.join("\n").toStdString();
    }
    // The history tells it too, as a line of position 0.
    EXPECT_TRUE(column(QStringLiteral("SELECT text FROM log_lines WHERE position = 0")).contains(notices.back()));
    // 2 is INCREMENTAL. The older file began at 0, so the writer must have converted it.
    EXPECT_EQ(column(QStringLiteral("PRAGMA auto_vacuum")), QStringList{QStringLiteral("2")});
}

INSTANTIATE_TEST_SUITE_P(Files, SizeCapTest, ::testing::Values(false, true),
                         [](const auto& file) { return std::string(file.param ? "OlderFile" : "NewFile"); });

// 2000 of the same lines are about 1.2 MB, under a cap of 4 MiB, so no pass may delete. The count
// has no filter by position, so a stored notice would show in it as well.
TEST_F(HistoryWriterTest, UnderItsCapNothingIsDeleted) {
    HistoryWriter::Options options;
    options.path = path();
    options.maxBytes = qint64{4} << 20;
    options.notice = [this](const QString& text) { notices << text; };
    auto history = std::make_unique<HistoryWriter>(options);
    writeLines(*history, clock, 0, 2000);
    history.reset();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM log_lines")), QStringList{QStringLiteral("2000")});
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
}

TEST(HistorySettingsTest, ReadsItsGroupWithDefaults) {
    struct Case {
        const char* ini;
        bool enabled;
        int retentionDays;
        int maxSizeMb = 200;
    };
    // Zero is a value of its own and is kept, both for the days and for the size. A negative
    // number or a word that can't be read gives the default: enabled, 30 days, 200 MB.
    const Case cases[] = {
        {"", true, 30},
        {"[history]\nenabled=false\nretention_days=7\n", false, 7},
        {"[history]\nenabled=true\nretention_days=0\n", true, 0},
        {"[history]\nenabled=maybe\nretention_days=-3\n", true, 30},
        {"[endpoints]\nentry_url=\n[history]\nretention_days=abc\n", true, 30},
        {"[history]\nmax_size_mb=50\n", true, 30, 50},
        {"[history]\nmax_size_mb=0\n", true, 30, 0},
        {"[history]\nmax_size_mb=-1\n", true, 30, 200},
        {"[history]\nmax_size_mb=lots\n", true, 30, 200},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("norrwisp.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.ini);
        file.close();
        const HistorySettings settings = loadHistorySettings(readIniValues(path));
        EXPECT_EQ(settings.enabled, c.enabled) << c.ini;
        EXPECT_EQ(settings.retentionDays, c.retentionDays) << c.ini;
        EXPECT_EQ(settings.maxSizeMb, c.maxSizeMb) << c.ini;
    }
}

}  // namespace
}  // namespace norr::gui::test
