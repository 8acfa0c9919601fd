// The console: a reader that stops reading never holds up the threads that hand over lines (the
// engine's threads log from inside the engine's locks), lines come out whole and in order, a full queue
// drops lines and says how many, and a writer whose reader never reads still stops.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "Gbk.h"
#include "shell/ConsoleWriter.h"
#include "shell/EngineRouter.h"
#include "shell/LogEcho.h"
#include "app/ShellParts.h"

namespace norr::gui {
namespace {

using namespace std::chrono_literals;

// A bound on waits for real threads and pipes; none of them takes more than a moment when all is well.
constexpr auto kBound = 20s;

struct Pipe {
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~Pipe() {
        closeWriteEnd();
        ::close(readEnd);
    }
    void closeWriteEnd() {
        if (writeEnd >= 0) ::close(writeEnd);
        writeEnd = -1;
    }
    int readEnd = -1;
    int writeEnd = -1;
};

// Reads the pipe to its end on a thread of its own.
std::future<std::string> readAll(int fd) {
    return std::async(std::launch::async, [fd] {
        std::string all;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<size_t>(n));
        return all;
    });
}

TEST(ConsoleWriterTest, AStalledReaderHoldsUpNobodyAndLosesOnlyCountedLines) {
    constexpr int kLines = 40000;  // about 470 KiB: more than the pipe and the queue together take
    Pipe pipe;
    std::string output;
    std::size_t dropped = 0;
    {
        ConsoleWriter writer(pipe.writeEnd, 64 * 1024);
        auto pushing = std::async(std::launch::async, [&] {
            for (int i = 0; i < kLines; ++i) writer.push("line " + QByteArray::number(i) + '\n');
        });
        ASSERT_EQ(pushing.wait_for(kBound), std::future_status::ready) << "a push waited for the stream";
        dropped = writer.dropped();
        EXPECT_GT(dropped, 0u);

        auto reading = readAll(pipe.readEnd);
        EXPECT_TRUE(writer.flush(kBound));
        writer.push("after\n");  // the note on the dropped lines comes once there is room again
        EXPECT_TRUE(writer.flush(kBound));
        pipe.closeWriteEnd();  // the writer holds no copy: the reader sees the end once this is closed
        ASSERT_EQ(reading.wait_for(kBound), std::future_status::ready);
        output = reading.get();
    }

    // Whole lines, in order; the notes account for every dropped line.
    int next = 0;
    std::size_t noted = 0;
    int kept = 0;
    for (const QString& line : QString::fromStdString(output).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("line ")) {
            const int n = line.mid(5).toInt();
            EXPECT_GE(n, next) << line.toStdString();
            next = n + 1;
            ++kept;
        } else if (line.startsWith("norrwisp: ") && line.endsWith(" console lines dropped: the stream did not take them in time")) {
            noted += line.section(' ', 1, 1).toULongLong();
        } else {
            EXPECT_EQ(line, "after");
        }
    }
    EXPECT_EQ(noted, dropped);
    EXPECT_EQ(static_cast<std::size_t>(kLines - kept), dropped);
}

TEST(ConsoleWriterTest, AWriterWhoseReaderNeverReadsStillStops) {
    Pipe pipe;
    auto stopping = std::async(std::launch::async, [&] {
        ConsoleWriter writer(pipe.writeEnd);
        for (int i = 0; i < 50000; ++i) writer.push(QByteArray(40, 'x') + '\n');  // 2 MiB, never read
    });
    EXPECT_EQ(stopping.wait_for(kBound), std::future_status::ready);
}

TEST(ConsoleWriterTest, EngineLogLinesNeverWaitForAStalledStandardOutput) {
    Pipe pipe;
    ConsoleWriter out(pipe.writeEnd, 64 * 1024);
    LogEcho echo(out);
    ShellParts shell;
    shell.setEcho(&echo);
    shell.shared.positions.add(std::make_shared<PositionState>(1));
    EngineRouter router(shell.routing);
    const std::string text = norr::toGbk("签到成功");
    // As the engine's dispatch thread logs: a full pipe that nobody reads must not stop it.
    auto logging = std::async(std::launch::async, [&] {
        for (int i = 0; i < 20000; ++i) router.onLog(1, text.c_str());
    });
    EXPECT_EQ(logging.wait_for(kBound), std::future_status::ready);
    auto reading = readAll(pipe.readEnd);
    EXPECT_TRUE(echo.flush(kBound));
    pipe.closeWriteEnd();
    ASSERT_EQ(reading.wait_for(kBound), std::future_status::ready);
    EXPECT_NE(reading.get().find("位置1: 签到成功\n"), std::string::npos);
}

}  // namespace
}  // namespace norr::gui
