// The web server's costs: the CPU of an idle server and of one open dashboard stream (over
// NORRWISP_BENCH_SECONDS, default 10, each, with five open positions whose model takes its snapshot once a
// second as in the program), and the time of a /metrics scrape for five positions.
// Targets: idle <= 0.1 % of a core (beyond the model's own once-a-second work, measured first with the
// server off), one stream <= 0.5 %, a scrape < 5 ms. Run under `nice -n 5` on a shared machine.
#include <httplib.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "platform/ProcessUsage.h"
#include "state/ProgramModel.h"
#include "web/WebServer.h"

using namespace norr::gui;

namespace {

const char* const kSnapshot =
    R"({"robotId":1,"ready":true,"running":true,"awaitCode":0,"awaitMs":0,"sinceRequestMs":3000,"sinceReplyMs":1000,)"
    R"("tasks":[{"label":"内政征收","code":4131,"priority":5,"dueInMs":299000,"state":"waiting"},)"
    R"({"label":"查询","code":4001,"quiet":true,"dueInMs":12000,"state":"waiting"}]})";

// The share of one core the process used while the event loop ran for `seconds`.
double cpuShare(int seconds) {
    const double before = readProcessUsage().cpuSeconds;
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (readProcessUsage().cpuSeconds - before) / wall * 100;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = qEnvironmentVariableIsSet("NORRWISP_BENCH_SECONDS") ? qEnvironmentVariableIntValue("NORRWISP_BENCH_SECONDS") : 10;
    ProgramModel model(QString(), QStringLiteral("2.02"));
    model.setSnapshotSource([](int) { return norr::gui::parseRobotSnapshot(kSnapshot); });
    for (int n = 1; n <= ProgramModel::kPositions; ++n) {
        PositionModel& p = model.position(n);
        p.setOpen(true);
        ZDEng::PlayerInfo player;
        player.nickName = "角色" + std::to_string(n);
        player.grades = 30 + n;
        player.gold = 1000 * n;
        p.setPlayer(player, true);
    }
    int line = 0;
    QTimer logs;  // a line a second per position, as a busy run writes
    QObject::connect(&logs, &QTimer::timeout, [&] {
        for (int n = 1; n <= ProgramModel::kPositions; ++n) model.appendLog(n, QStringLiteral("第 %1 行").arg(++line));
    });
    logs.start(1000);

    const double modelOnly = cpuShare(seconds);
    std::printf("model alone (5 positions, snapshots and log lines): %.3f %% of a core\n", modelOnly);

    WebServer::Options options;
    WebServer server(model, nullptr, options);
    QString error;
    if (!server.start(error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    const int port = server.port();
    const double idle = cpuShare(seconds);
    std::printf("idle server: %.3f %% of a core (%.3f %% beyond the model)\n", idle, idle - modelOnly);

    std::atomic<bool> stop{false};
    std::atomic<long> bytes{0};
    auto stream = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(30));
        client.Get("/api/v1/events", [&](const char*, size_t n) {
            bytes += static_cast<long>(n);
            return !stop.load();
        });
    });
    const double streaming = cpuShare(seconds);
    std::printf("one open stream: %.3f %% of a core (%.3f %% beyond the model), %ld bytes sent\n", streaming,
                streaming - modelOnly, bytes.load());
    stop = true;

    auto scrapes = std::async(std::launch::async, [&] {
        httplib::Client client("127.0.0.1", port);
        std::vector<double> ms;
        for (int i = 0; i < 500; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto res = client.Get("/metrics");
            if (!res || res->status != 200) return std::vector<double>{};
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        return ms;
    });
    while (scrapes.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::vector<double> ms = scrapes.get();
    if (ms.empty()) {
        std::fprintf(stderr, "a scrape failed\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("/metrics scrape (500, five positions): median %.3f ms, p99 %.3f ms, max %.3f ms\n", ms[ms.size() / 2],
                ms[ms.size() * 99 / 100], ms.back());
    while (stream.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    server.stop();
    // The run fails when a target is missed, or when the stream measured nothing.
    const double p99 = ms[ms.size() * 99 / 100];
    const bool met = idle - modelOnly <= 0.1 && streaming - modelOnly <= 0.5 && p99 < 5.0 && bytes.load() > 0;
    std::printf("web-server: idle_pct=%.3f stream_pct=%.3f scrape_p99_ms=%.3f %s\n", idle - modelOnly,
                streaming - modelOnly, p99, met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
