#include "WebFixture.h"

#include <QCoreApplication>
#include <chrono>
#include <future>
#include <thread>

namespace norr::gui {

void WebFixture::startServer(const QString& token, WebServer::Options options) {
    options.host = QStringLiteral("127.0.0.1");
    options.port = 0;
    options.token = token;
    server = std::make_unique<WebServer>(model, &actions, options);
    server->setSettingsActions(&settingsActions);
    QString error;
    ASSERT_TRUE(server->start(error)) << error.toStdString();
    port = server->port();
}

void WebFixture::TearDown() {
    if (server) server->stop();
}

bool WebFixture::pumpUntil(const std::function<bool()>& done, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

httplib::Result WebFixture::run(const std::function<httplib::Result(httplib::Client&)>& request) {
    auto result = std::async(std::launch::async, [this, request] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(10));
        return request(client);
    });
    pumpUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 15000);
    return result.get();
}

httplib::Result WebFixture::get(const std::string& path, bool withToken) {
    httplib::Headers headers;
    if (withToken) headers.emplace("Authorization", std::string("Bearer ") + kToken);
    return run([path, headers](httplib::Client& c) { return c.Get(path.c_str(), headers); });
}

httplib::Result WebFixture::post(const std::string& path, const std::string& body, httplib::Headers headers,
                                 bool withToken) {
    if (withToken) headers.emplace("Authorization", std::string("Bearer ") + kToken);
    return run([path, body, headers](httplib::Client& c) {
        return c.Post(path.c_str(), headers, body, "application/json");
    });
}

void WebFixture::openPlayingPosition(int n, const std::string& name, int level, int gold) {
    PositionModel& p = model.position(n);
    p.setOpen(true);
    ZDEng::PlayerInfo player;
    player.nickName = name;
    player.grades = level;
    player.gold = gold;
    p.setPlayer(player, true);
    p.setSettingsOutcome(QString());  // the answer to the ready report: its settings went out
    RobotSnapshot snapshot;
    snapshot.robotId = n;
    snapshot.ready = true;
    snapshot.running = true;
    snapshot.sinceRequestMs = 3000;
    snapshot.sinceReplyMs = 1000;
    SnapshotTask tax;
    tax.label = QStringLiteral("内政征收");
    tax.code = 4131;
    tax.priority = 5;
    tax.dueInMs = 299000;
    SnapshotTask query;
    query.label = QStringLiteral("查询");
    query.code = 4001;
    query.quiet = true;
    query.dueInMs = 12000;
    snapshot.tasks = {query, tax};
    p.setSnapshot(snapshot, 1700000000000);
    WatchdogFacts facts;
    facts.state = QStringLiteral("linked");
    facts.freshLink = true;
    p.setWatchdog(facts);
}

}  // namespace norr::gui
