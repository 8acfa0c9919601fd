// The history writer when the database refuses: batches refused for a while (a seam) and for a real
// reason (a trigger that raises, a full tmpfs), a stop while another connection holds the write lock,
// the bound on what waits, and the cap on a file of mostly old lines.
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <thread>

#include "CannotRun.h"
#include "HistoryFixture.h"
#include "history/HistoryTime.h"

namespace norr::gui::test {
namespace {

using namespace std::chrono_literals;

// The writer's notices, read while it runs (the fixture's list is for after it is gone).
class NoticeLog {
public:
    // The returned function holds a pointer to this object, so the log has to outlive the writer
    // that calls it; the tests declare the log before the writer, or keep it in the fixture.
    std::function<void(const QString&)> sink() {
        return [this](const QString& text) {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_lines << text;
        };
    }
    // Returns a copy made under the lock, so a test can index it while the writer goes on adding
    // notices.
    QStringList lines() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    QStringList m_lines;
};

class HistoryFaultsTest : public HistoryFixture {
protected:
    // Options with short waits, so refusals and retries play out within milliseconds; a test
    // changes the fields it is about before it makes the writer. Notices go to `log`, which is
    // shared by the whole test; a test that loops over cases puts its own NoticeLog here instead.
    HistoryWriter::Options options() {
        HistoryWriter::Options o;
        o.path = path();
        o.batchMs = 20;
        o.retryFirstMs = 10;
        o.retryMaxMs = 40;
        o.notice = log.sink();
        return o;
    }

    // Rows of `table` in the file, or -1 when it cannot be read.
    qint64 rows(const char* table) {
        HistoryConnection connection(QStringLiteral("count"));
        // -1 and not 0, so an unreadable file is not mistaken for an empty table; waitForRows
        // simply asks again.
        if (!openHistoryForReading(connection, path())) return -1;
        QSqlQuery query(connection.db());
        // A table name cannot be bound as a value in SQL, so it is put into the text; the callers
        // pass literals.
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) || !query.next()) return -1;
        return query.value(0).toLongLong();
    }

    // Waits (at most 20 s: the writer's retries are milliseconds apart) until `table` holds `count` rows.
    bool waitForRows(const char* table, qint64 count) {
        // Real time, not the fixture's manual clock, which stands still unless a test moves it.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Compares for equality, so a table that ends up with too many rows fails at the deadline
        // just as one with too few does.
        while (rows(table) != count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    // Records `lines` lines from `from` on; every tenth a prayer, whose outcome is a row of its own.
    static QStringList record(HistoryWriter& history, int from, int lines) {
        // Returns the texts in the order recorded, for comparison with the table read by rowid.
        // The test on `i`, not on a count within the call, keeps the tenths in step over several
        // calls: 0 to 299 and then 300 to 399 give 30 and 10 prayers.
        QStringList texts;
        for (int i = from; i < from + lines; ++i) {
            texts << (i % 10 == 0 ? QStringLiteral("祈福成功") : QStringLiteral("第%1行").arg(i));
            recordEngineLog(history, 1, texts.back());
        }
        return texts;
    }

    // A member of the fixture, so it is destroyed after the writers, which are locals of the test
    // bodies.
    NoticeLog log;
};

// Capture 1 is the reason the writer gives; the tests compare it with the refusal they caused.
const QRegularExpression kRefused(QStringLiteral("^history: [0-9]+ rows could not be written \\((.*)\\); they are kept and tried again$"));
const QRegularExpression kWrittenAgain(QStringLiteral("^history: rows are written again after [0-9]+ s; [0-9]+ rows that waited were stored$"));

// Four batches are refused and the next one goes through. The rows must come out complete, in
// order and without doubles, and the run of refusals must be told as one event.
TEST_F(HistoryFaultsTest, RefusedBatchesStayQueuedAndEveryRowArrivesOnce) {
    // Both counters are atomic because the writer calls the hook while the test's thread goes on;
    // they are declared before the writer, which holds references to them through the hook.
    std::atomic<int> refusals{4};
    std::atomic<int> batches{0};
    HistoryWriter::Options o = options();
    o.batchFault = [&] {
        ++batches;
        // fetch_sub gives the value before the subtraction: 4, 3, 2 and 1 refuse, 0 and everything
        // below it let the batch pass. An empty string means no fault.
        return refusals.fetch_sub(1) > 0 ? QStringLiteral("injected refusal") : QString();
    };
    auto history = std::make_unique<HistoryWriter>(o);
    QStringList texts = record(*history, 0, 300);
    // No flush: the writer's own retries store them.
    ASSERT_TRUE(waitForRows("log_lines", 300)) << log.lines().join('\n').toStdString();
    // More lines after the recovery, to show that the writer goes on normally and says nothing
    // further.
    texts += record(*history, 300, 100);
    // Ending the writer stores what still waits; the table and the notices are final from here on.
    history.reset();

    // Comparing the whole list finds a lost row, a row stored twice by a retry, and a changed
    // order alike.
    EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY rowid")), texts);
    // 400 lines, of which 0, 10, ... 390 are prayers: 40.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM outcomes WHERE chore = '祈福'")), QStringList{QStringLiteral("40")});
    // The four refused batches and at least one that was stored.
    EXPECT_GE(batches.load(), 5);
    // One notice when the refusals begin, with their reason, and one when they end.
    const QStringList said = log.lines();
    // Four refusals, yet one notice for them: a notice for each attempt would make this five.
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    const auto refused = kRefused.match(said[0]);
    ASSERT_TRUE(refused.hasMatch()) << said[0].toStdString();
    EXPECT_EQ(refused.captured(1), QStringLiteral("injected refusal"));
    EXPECT_TRUE(kWrittenAgain.match(said[1]).hasMatch()) << said[1].toStdString();
}

// The refusal comes from SQLite itself here, so the notice must carry the message of the statement
// that failed and not a general one.
TEST_F(HistoryFaultsTest, TheReasonIsTheStatementsOwnError) {
    auto history = std::make_unique<HistoryWriter>(options());
    recordEngineLog(history, 1, QStringLiteral("之前"));
    // Gets the first row into the file before the second connection opens it, so the outcomes
    // table is there for the trigger.
    history->flush();
    // Another connection makes the database refuse every outcome, as only the statement can say.
    HistoryConnection other(QStringLiteral("trigger"));
    other.db().setDatabaseName(path());
    ASSERT_TRUE(other.db().open());
    QSqlQuery query(other.db());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON outcomes BEGIN SELECT RAISE(ABORT, 'outcomes refused by the test'); END")));
    // One call, two rows: the log line, which the database would take, and its outcome, which the
    // trigger refuses.
    recordEngineLog(history, 1, QStringLiteral("祈福成功"));
    history->flush();  // returns at the refusal
    // Still just the first line. The log line that went with the refused outcome was taken back
    // with it; had it stayed, the retry would store it a second time.
    EXPECT_EQ(rows("log_lines"), 1);
    // With the trigger gone nothing calls flush again; the writer's own retry has to store the
    // batch.
    ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER refuse")));
    ASSERT_TRUE(waitForRows("outcomes", 1));
    history.reset();

    EXPECT_EQ(column(QStringLiteral("SELECT text FROM log_lines ORDER BY rowid")),
              (QStringList{QStringLiteral("之前"), QStringLiteral("祈福成功")}));
    const QStringList said = log.lines();
    ASSERT_FALSE(said.isEmpty());
    const auto refused = kRefused.match(said[0]);
    ASSERT_TRUE(refused.hasMatch()) << said[0].toStdString();
    // Compares the beginning, as more text may follow the trigger's message within the reason.
    EXPECT_TRUE(refused.captured(1).startsWith(QStringLiteral("outcomes refused by the test"))) << said[0].toStdString();
}

// Fills the queue past one bound at a time while the database refuses, then lets it write. Log
// lines are given up from the oldest on, outcomes are kept, and the loss is told once with its
// total.
TEST_F(HistoryFaultsTest, PastTheBoundTheOldestLogLinesGoFirstAndAreCountedOnce) {
    struct Case {
        const char* name;
        std::size_t maxRows;
        std::size_t maxBytes;
        int lines;     // recorded while the database refuses; every tenth also an outcome
        int keptFrom;  // the first line kept (all outcomes are kept)
        const char* said;
    };
    // Far beyond what the lines of the first case take, so there the row bound alone acts; the
    // notice prints it as 1024 MiB.
    constexpr std::size_t kBig = std::size_t{1} << 30;
    // In the first case 200 lines bring 20 outcomes, 220 rows in all. 120 have to go to get down
    // to 100, and they are all log lines: 80 lines, from number 120 on, and 20 outcomes remain.
    const Case cases[] = {
        {"rows", 100, kBig, 200, 120, "history: more than 100 rows or 1024 MiB waited to be written; the oldest were not kept: 120 log lines"},
        {"bytes", 100000, std::size_t{1} << 20, 0, 0, nullptr},  // filled below with long lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file; the writer of the case before has ended by then.
        QFile::remove(path());
        NoticeLog said;
        // Declared before the writer, like `said`: the hook reads it by reference until the writer
        // is gone.
        std::atomic<bool> refuse{true};
        HistoryWriter::Options o = options();
        o.maxQueued = c.maxRows;
        o.maxQueuedBytes = c.maxBytes;
        o.retryFirstMs = o.retryMaxMs = 3600 * 1000;  // only a flush writes, and tries again
        o.batchMs = 3600 * 1000;
        // More than either case records, so a full batch does not start a write between the
        // flushes.
        o.batchRows = 100000;
        o.notice = said.sink();
        o.batchFault = [&] { return refuse ? QStringLiteral("refused") : QString(); };
        auto history = std::make_unique<HistoryWriter>(o);
        QStringList texts;
        int lines = c.lines;
        int keptFrom = c.keptFrom;
        // A null `said` marks the bytes case, whose numbers come from what is found in the file.
        if (c.said) {
            texts = record(*history, 0, lines);
        } else {
            // 1000 lines of 1000 characters, about 2 MB: about half fit in 1 MiB.
            lines = 1000;
            for (int i = 0; i < lines; ++i) {
                // Four digits and 996 letters make 1000 characters, 2000 bytes in a QString's
                // UTF-16. The zero padding keeps all texts the same length, so each weighs the
                // same against the bound.
                texts << QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + QString(996, QLatin1Char('x'));
                recordEngineLog(history, 1, texts.back());
            }
        }
        // This flush returns although nothing was stored, and the rows stay queued. The next one,
        // with the refusal lifted, stores what the bound has left.
        history->flush();  // refused
        refuse = false;
        history->flush();
        history.reset();
        const QStringList kept = column(QStringLiteral("SELECT text FROM log_lines ORDER BY rowid"));
        if (!c.said) {
            // How many lines fit depends on what the writer counts for a row besides its text, so
            // the first kept line is worked out from the number kept: 500 kept of 1000 would mean
            // from 500 on.
            keptFrom = lines - static_cast<int>(kept.size());
            // The lower limit leaves room for that extra: 1 MiB over 401 rows is about 2600 bytes
            // each, some 600 more than the text.
            EXPECT_GT(kept.size(), 400);
            EXPECT_LT(kept.size(), 525);  // 1 MiB holds at most 524 texts of 2000 bytes
            std::printf("bound of 1 MiB: %lld of %d long lines kept\n", static_cast<long long>(kept.size()), lines);
        }
        // The kept lines must be one unbroken run up to the newest, not just the right number.
        EXPECT_EQ(kept, texts.mid(keptFrom));
        if (c.said) {
            // 20 for the 200 lines, among them the outcomes of lines that were themselves dropped.
            EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM outcomes")), QStringList{QString::number(lines / 10)});
        }
        const QString expected =
            c.said ? QString::fromUtf8(c.said)
                   : QStringLiteral("history: more than 100000 rows or 1 MiB waited to be written; the oldest were not kept: %1 log lines")
                         .arg(keptFrom);
        const QStringList got = said.lines();
        // The order is fixed: the refusal, the recovery, then the one count of what was lost.
        ASSERT_EQ(got.size(), 3) << got.join('\n').toStdString();
        EXPECT_TRUE(kRefused.match(got[0]).hasMatch()) << got[0].toStdString();
        EXPECT_TRUE(kWrittenAgain.match(got[1]).hasMatch()) << got[1].toStdString();
        EXPECT_EQ(got[2], expected);
    }
}

// Holds the database's write lock from a connection of its own thread until released (or `holdMs`).
class WriteLock {
public:
    // Returns once the lock is held or could not be had; the caller must ask taken() before
    // relying on it.
    WriteLock(const QString& path, int holdMs) {
        std::promise<bool> taken;
        auto ready = taken.get_future();
        // The promise is moved into the thread, and the lambda is mutable because set_value
        // changes it. The connection is opened inside because Qt allows one to be used only in the
        // thread that made it.
        m_thread = std::thread([this, path, holdMs, taken = std::move(taken)]() mutable {
            HistoryConnection connection(QStringLiteral("locker"));
            connection.db().setDatabaseName(path);
            QSqlQuery query(connection.db());
            // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
            // first write. The inserted row is rolled back below, so it does not show in the
            // counts.
            const bool ok = connection.db().open() && query.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                            query.exec(QStringLiteral("INSERT INTO log_lines (time, position, text) VALUES (0, 9, 'locker')"));
            taken.set_value(ok);
            std::unique_lock<std::mutex> hold(m_mutex);
            // The condition is tested before waiting, so a release that comes before this line is
            // not missed, and a spurious wakeup does not end the hold early.
            m_release.wait_for(hold, std::chrono::milliseconds(holdMs), [this] { return m_released; });
            query.exec(QStringLiteral("ROLLBACK"));
        });
        m_taken = ready.get();
    }
    // Cuts a long hold short: the flag is set under the mutex, the thread woken and joined.
    // Without the join, destroying a running std::thread would end the program.
    ~WriteLock() {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
        m_thread.join();
    }
    bool taken() const { return m_taken; }

private:
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_released = false;
    bool m_taken = false;
    std::thread m_thread;
};

// The stop may wait for a lock, but for stopWaitMs at most. Rows it can store in that time are
// stored silently, the rest are counted in one notice.
TEST_F(HistoryFaultsTest, AStopWithTheDatabaseLockedWaitsBoundedAndCountsWhatIsLeft) {
    struct Case {
        const char* name;
        int holdMs;       // how long the other connection keeps the lock
        bool written;     // whether the rows made it
    };
    constexpr int kStopWaitMs = 1000;
    // 60 s is far past the wait of 1 s, 300 ms well within it. The first case does not take a
    // minute, as the lock's destructor ends the hold.
    for (const Case& c : {Case{"held past the wait", 60000, false}, Case{"released within it", 300, true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        NoticeLog said;
        HistoryWriter::Options o = options();
        o.batchMs = 3600 * 1000;  // only the flush and the stop write
        o.batchRows = 1000;
        o.stopWaitMs = kStopWaitMs;
        o.notice = said.sink();
        auto history = std::make_unique<HistoryWriter>(o);
        recordEngineLog(history, 1, QStringLiteral("之前"));
        // One line is in the file before the lock is taken, so the counts below are 1 when the
        // stop fails and 1 + 6 = 7 when it succeeds.
        history->flush();
        double stopMs = 0;
        {
            // The writer ends inside this block, while the lock object lives; the rows are read
            // after it, when the lock is gone.
            WriteLock lock(path(), c.holdMs);
            ASSERT_TRUE(lock.taken());
            // Six lines, three of them with an outcome.
            for (int i = 0; i < 6; ++i) recordEngineLog(history, 1, i % 2 ? QStringLiteral("祈福成功") : QStringLiteral("行%1").arg(i));
            const auto start = std::chrono::steady_clock::now();
            history.reset();
            stopMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        const QStringList got = said.lines();
        if (c.written) {
            EXPECT_LT(stopMs, kStopWaitMs);
            // A delay that ended in a write is no loss, so nothing is said.
            EXPECT_TRUE(got.isEmpty()) << got.join('\n').toStdString();
            EXPECT_EQ(rows("log_lines"), 7);
            EXPECT_EQ(rows("outcomes"), 3);
        } else {
            // 50 ms of slack for the timing of the stop.
            EXPECT_GE(stopMs, kStopWaitMs - 50);
            EXPECT_LT(stopMs, kStopWaitMs + 1000);  // one statement's busy wait past it at most
            ASSERT_EQ(got.size(), 1) << got.join('\n').toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^history: at the stop 9 rows could not be written \\(database is locked.*\\): "
                                                          "6 log lines, 3 outcomes$"))
                            .match(got[0])
                            .hasMatch())
                << got[0].toStdString();
            EXPECT_EQ(rows("log_lines"), 1);
            EXPECT_EQ(rows("outcomes"), 0);
        }
        std::printf("stop with the lock %s: %.0f ms\n", c.name, stopMs);
    }
}

// A refusal without end must not hang the caller: both flushes return, and the stop gives up after
// its wait.
TEST_F(HistoryFaultsTest, ADatabaseThatKeepsRefusingLetsFlushReturnAndTheStopCounts) {
    HistoryWriter::Options o = options();
    o.stopWaitMs = 100;
    o.batchFault = [] { return QStringLiteral("refused for good"); };
    auto history = std::make_unique<HistoryWriter>(o);
    record(*history, 0, 30);
    history->flush();
    history->flush();
    history.reset();
    const QStringList said = log.lines();
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    EXPECT_TRUE(kRefused.match(said[0]).hasMatch()) << said[0].toStdString();
    EXPECT_EQ(said[1], QStringLiteral("history: at the stop 33 rows could not be written (refused for good): 30 log lines, 3 outcomes"));
}

// A file far over its cap loses its oldest rows until it is between 80 and 90 percent of the cap,
// while the newer rows of all three tables stay.
TEST_F(HistoryFaultsTest, TheCapDeletesByAgeDownToNineTenthsAndNoMore) {
    constexpr qint64 kCap = qint64{1} << 20;
    constexpr int kOldLines = 9000;  // about 5.4 MB of text, three weeks old
    constexpr int kFigures = 5 * 20;
    constexpr int kPrayers = 50;
    {
        auto history = writer();
        setDay(-20);
        writeLines(*history, clock, 0, kOldLines);
        // Yesterday: a few small rows of every kind, the newest of the file.
        setDay(-1);
        ZDEng::PlayerInfo player;
        for (int i = 0; i < kFigures; ++i) {
            player.gold = i;
            // Goes round positions 1 to 5, twenty rows each, one minute apart.
            history->recordFigures(1 + i % 5, player, false);
            clock.advance(60 * 1000);
        }
        // At position 2, so the query for position 1 below finds the old lines alone.
        for (int i = 0; i < kPrayers; ++i) recordEngineLog(history, 2, QStringLiteral("祈福成功"));
    }
    const qint64 before = QFileInfo(path()).size();
    ASSERT_GT(before, qint64{5} << 20);
    // Drops what the first writer may have said; the one notice expected below is the second
    // writer's.
    notices.clear();

    HistoryWriter::Options o = options();
    o.maxBytes = kCap;
    // The plain list will do here, as it is read after the writer has ended.
    o.notice = [this](const QString& text) { notices << text; };
    auto history = std::make_unique<HistoryWriter>(o);
    recordEngineLog(history, 3, QStringLiteral("现在"));
    history->flush();
    history.reset();  // the cap is looked at after that first write, before the stop

    const qint64 after = QFileInfo(path()).size();
    std::printf("cap 1 MiB: %lld bytes before, %lld after (%.1f %% of the cap)\n", static_cast<long long>(before),
                static_cast<long long>(after), 100.0 * double(after) / double(kCap));
    // For a cap of 1048576 bytes the file must end between 838860 and 943718: low enough to leave
    // room to grow, high enough to show that no more was deleted than needed.
    EXPECT_GE(after, kCap * 8 / 10);
    EXPECT_LE(after, kCap * 9 / 10);
    // The newest rows of every table stay; of the old lines, the newest, each of them.
    const QStringList old = column(QStringLiteral("SELECT CAST(text AS INTEGER) FROM log_lines WHERE position = 1 ORDER BY rowid"));
    ASSERT_FALSE(old.isEmpty());
    // No gaps: if the oldest line left is 7800, there must be 9000 - 7800 = 1200 of them, ending
    // with 8999.
    EXPECT_EQ(old.size(), kOldLines - old.front().toInt());
    EXPECT_EQ(old.back().toInt(), kOldLines - 1);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM figures")), QStringList{QString::number(kFigures)});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM outcomes")), QStringList{QString::number(kPrayers)});
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    // The old lines were written 200 a minute from 10:00 on, so 9000 of them span 45 minutes of
    // that day, and the cut lies among them.
    const auto said = QRegularExpression(QStringLiteral(
                                             "^history: history\\.db passed its cap of 1 MB; ([0-9]+) rows older than "
                                             "2024-04-16 1[01]:[0-9]{2}:00 were deleted$"))
                          .match(notices[0]);
    ASSERT_TRUE(said.hasMatch()) << notices[0].toStdString();
    // The count matches the missing old lines exactly, so no other row was deleted.
    EXPECT_EQ(said.captured(1).toInt(), kOldLines - old.size());
}

// A tmpfs of its own, mounted for the test and gone with it.
class SmallDisk {
public:
    // Mounting needs rights the test may not have; a failure is kept as text for the caller, who
    // must check mounted() first.
    explicit SmallDisk(const QString& dir, const char* size) : m_dir(dir) {
        QDir().mkpath(dir);
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", dir.toLocal8Bit().constData(), "tmpfs", 0, options.constData()) == 0) {
            m_mounted = true;
        } else {
            m_error = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree even if a file on it is still open, where a
        // plain unmount would fail as busy.
        if (m_mounted) ::umount2(m_dir.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }

    // Writes a file until the disk is full; its size.
    qint64 fill(const QString& name) const {
        const int fd = ::open(QDir(m_dir).filePath(name).toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return -1;
        const QByteArray block(64 * 1024, 'f');
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
            // The last write that fits may be a short one and is counted; the one after it fails
            // and ends the loop. The file stays, holding the space, until the caller removes it.
            if (n <= 0) break;
            total += n;
        }
        ::close(fd);
        return total;
    }

private:
    QString m_dir;
    bool m_mounted = false;
    std::string m_error;
};

// The same promise as with the injected refusals, on a file system that really has no room left.
TEST_F(HistoryFaultsTest, OnARealFullDiskRowsWaitAndEveryOneArrivesOnce) {
    // Declared first, so it is unmounted after the writer and the connections below have closed
    // their files.
    SmallDisk disk(dir.filePath(QStringLiteral("disk")), "2m");
    if (!disk.mounted()) {
        if (norr::e2e::mustRunRealParts()) FAIL() << "cannot mount a tmpfs (" << disk.error() << "), and CI=true allows no skip";
        GTEST_SKIP() << "cannot mount a tmpfs: " << disk.error();
    }
    HistoryWriter::Options o = options();
    // Not the fixture's path(), so rows() and column() do not see this file; the test reads it
    // through a connection of its own.
    o.path = dir.filePath(QStringLiteral("disk/history.db"));
    auto history = std::make_unique<HistoryWriter>(o);
    QStringList texts = record(*history, 0, 500);
    // Stores the first 500 lines, with their 50 outcomes, before the filler takes the remaining
    // space.
    history->flush();
    const qint64 filler = disk.fill(QStringLiteral("filler"));
    ASSERT_GT(filler, 0);
    // About 0.9 MB more than the disk has room for.
    for (int i = 500; i < 2000; ++i) {
        // 200 characters of three bytes each, about 600 bytes a line. None of these is a prayer,
        // so the outcomes stay at 50.
        texts << QStringLiteral("%1 ").arg(i) + QString(200, QChar(0x884C));
        recordEngineLog(history, 1, texts.back());
    }
    history->flush();  // refused: the disk is full
    const QStringList refused = log.lines();
    ASSERT_FALSE(refused.isEmpty());
    const auto reason = kRefused.match(refused.back());
    ASSERT_TRUE(reason.hasMatch()) << refused.join('\n').toStdString();
    // Makes room again; no flush follows, so the rows arrive by the writer's own retries.
    QFile::remove(dir.filePath(QStringLiteral("disk/filler")));
    HistoryConnection check(QStringLiteral("check"));
    auto stored = [&] {
        QSqlQuery query(check.db());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM log_lines")) && query.next() ? query.value(0).toInt() : -1;
    };
    check.db().setDatabaseName(o.path);
    ASSERT_TRUE(check.db().open());
    // Running into the deadline is not reported here; the count and the comparison below fail
    // instead.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (stored() != 2000 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    history.reset();

    QSqlQuery query(check.db());
    QStringList kept;
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT text FROM log_lines ORDER BY rowid")));
    while (query.next()) kept << query.value(0).toString();
    EXPECT_EQ(kept.size(), 2000);
    // Compared as a bool, so a difference prints one sentence and not two lists of 2000 texts.
    EXPECT_TRUE(kept == texts) << "the rows differ from what was given";
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM outcomes")) && query.next());
    EXPECT_EQ(query.value(0).toInt(), 50);
    const QStringList said = log.lines();
    std::printf("full disk: filler %lld bytes; reason \"%s\"; notices:\n%s\n", static_cast<long long>(filler),
                reason.captured(1).toStdString().c_str(), said.join('\n').toStdString().c_str());
    EXPECT_TRUE(said.size() >= 2 && kWrittenAgain.match(said.back()).hasMatch()) << said.join('\n').toStdString();
}

}  // namespace
}  // namespace norr::gui::test
