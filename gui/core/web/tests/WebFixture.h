// A web server on a free loopback port over a state model fed by hand and a fake of the program's
// actions. The test's own thread is the GUI thread: requests run on a helper thread while it turns the
// event loop, so the server's queued calls are answered as the program would answer them.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/ProgramActions.h"
#include "state/ProgramModel.h"
#include "state/SettingsActions.h"
#include "web/WebServer.h"

namespace norr::gui {

// Records what it was asked and answers like the line commands.
class FakeActions : public ProgramActions {
public:
    ActionResult open(int n) override { return record("open", n, {true, QStringLiteral("opened %1").arg(n)}); }
    ActionResult close(int n) override { return record("close", n, {true, QStringLiteral("closed %1").arg(n)}); }
    ActionResult reload(int n) override {
        return n == 3 ? record("reload", n, {false, QStringLiteral("no position 3")})
                      : record("reload", n, {true, QStringLiteral("reloaded %1").arg(n)});
    }
    ActionResult setAutoPlay(int n, bool on) override {
        return record(on ? "autoplay-on" : "autoplay-off", n,
                      {true, QStringLiteral("autoplay %1 %2").arg(n).arg(on ? "on" : "off")});
    }
    ActionResult notifyTest() override { return record("notify-test", 0, {true, QStringLiteral("notify-test sent 1")}); }

    std::vector<std::string> calls;

private:
    ActionResult record(const std::string& what, int n, ActionResult result) {
        calls.push_back(what + ' ' + std::to_string(n));
        return result;
    }
};

// Records the settings calls; every one is done, with an empty document.
class FakeSettingsActions : public SettingsActions {
public:
    ActionResult copySettings(int from, const QList<int>&) override { return {true, QStringLiteral("copy-settings %1").arg(from)}; }
    SettingsAnswer positionSettings(int n) override {
        calls.push_back("get " + std::to_string(n));
        return {SettingsAnswer::Kind::Done, {}, "{}"};
    }
    SettingsAnswer putPositionSettings(int n, const std::string& body) override {
        calls.push_back("put " + std::to_string(n) + " " + body);
        return {SettingsAnswer::Kind::Done, {}, body};
    }
    std::vector<std::string> calls;
};

class WebFixture : public ::testing::Test {
protected:
    static constexpr const char* kToken = "s3cret-token";

    // Starts the server; `token` empty for one without.
    void startServer(const QString& token = QString::fromLatin1(kToken), WebServer::Options options = {});
    void TearDown() override;

    // Runs `request` on a helper thread while this (the GUI) thread turns the event loop.
    httplib::Result run(const std::function<httplib::Result(httplib::Client&)>& request);
    httplib::Result get(const std::string& path, bool withToken = true);
    httplib::Result post(const std::string& path, const std::string& body, httplib::Headers headers, bool withToken = true);
    // Turns the event loop until `done` or `limitMs` passed (real I/O on the other side).
    bool pumpUntil(const std::function<bool()>& done, int limitMs = 5000);

    // Position n open, with a player, a ready robot playing and two tasks.
    void openPlayingPosition(int n, const std::string& name, int level, int gold);

    ProgramModel model{QString(), QStringLiteral("2.02")};
    FakeActions actions;
    FakeSettingsActions settingsActions;
    std::unique_ptr<WebServer> server;
    int port = 0;
};

}  // namespace norr::gui
