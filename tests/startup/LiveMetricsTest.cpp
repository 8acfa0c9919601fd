// A running program's /metrics as Prometheus takes it: read by the client library's parser and passed
// by `promtool check metrics` (scrapePrometheus), the program's name in `norrwisp_instance`, an open
// position that never linked with its chore counters at 0 and no level or gold, and the process's start
// time. The program runs headless with position 1 open on a page that never loads; every wait is bounded.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "PrometheusScrape.h"
#include "ProcessOutput.h"

namespace {

using norr::e2e::ChildProcess;

constexpr int kUpLimitMs = 90000;

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

TEST(LiveMetricsTest, ARunningProgramsMetricsPassPromtool) {
    QTemporaryDir work, runtime;
    ASSERT_TRUE(work.isValid() && runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.remove("NORRWISP_TRACE");
    const quint16 webPort = freePort();
    const quint16 linkPort = freePort();
    ASSERT_TRUE(webPort != 0 && linkPort != 0 && webPort != linkPort);
    ChildProcess program;
    ASSERT_TRUE(program.start(QStringLiteral(NORRWISP_BIN),
                              {"--headless", "--instance", "probe", "--workdir", work.path(), "--positions", "1",
                               "--entry-url", "http://127.0.0.1:9/entry.html", "--link-port",
                               QString::number(linkPort), "--web", QStringLiteral("127.0.0.1:%1").arg(webPort)},
                              environment));
    httplib::Client client("127.0.0.1", webPort);
    client.set_connection_timeout(2);
    client.set_read_timeout(5);
    const qint64 startedBefore = QDateTime::currentSecsSinceEpoch();
    std::string text;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kUpLimitMs && program.running()) {
        // Position 1's window is open once its chores are exported from 0.
        const httplib::Result scrape = client.Get("/metrics");
        if (scrape && scrape->status == 200 && scrape->body.find("norrwisp_chores_total{") != std::string::npos) {
            text = scrape->body;
            break;
        }
        program.waitUntil([](const QString&) { return false; }, 200);
    }
    ASSERT_FALSE(text.empty()) << program.errorTail(20).toStdString();

    const std::map<std::string, double> samples = norr::gui::scrapePrometheus(text);
    EXPECT_EQ(samples.at(R"(norrwisp_position_open{norrwisp_instance="probe",position="1"})"), 1);
    EXPECT_EQ(samples.at(R"(norrwisp_position_linked{norrwisp_instance="probe",position="1"})"), 0);
    EXPECT_EQ(samples.count(R"(norrwisp_position_level{norrwisp_instance="probe",position="1"})"), 0u);
    EXPECT_EQ(samples.count(R"(norrwisp_position_gold{norrwisp_instance="probe",position="1"})"), 0u);
    EXPECT_EQ(samples.at(R"(norrwisp_chores_total{chore="签到",norrwisp_instance="probe",outcome="success",position="1"})"), 0);
    EXPECT_EQ(samples.at(R"(norrwisp_chores_total{chore="签到",norrwisp_instance="probe",outcome="failure",position="1"})"), 0);
    const double started = samples.at(R"(process_start_time_seconds{norrwisp_instance="probe"})");
    EXPECT_GE(started, double(startedBefore) - 2);
    EXPECT_LE(started, double(QDateTime::currentSecsSinceEpoch()) + 1);
    for (const auto& [series, value] : samples) {
        EXPECT_EQ(series.rfind("norrwisp_up", 0), std::string::npos) << series;
    }
    EXPECT_EQ(program.terminate(30000), 0) << program.errorTail(20).toStdString();
}

}  // namespace
