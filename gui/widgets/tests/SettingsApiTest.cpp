// The positions' settings set from outside the window, through the program's real parts: the line
// command copy-settings (one write, its answer) and the web server's GET and PUT
// /api/v1/positions/N/settings over a real settings file (the token, the origin, a refused key or value
// leaving the file as it was, a PUT sent to the robot).
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "FakeEngine.h"
#include "Gbk.h"
#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "settings/SettingsStore.h"
#include "app/ControlChannel.h"
#include "app/ShellParts.h"
#include "shell/CMainFrame.h"
#include "state/ProgramModel.h"
#include "state/SettingsActions.h"
#include "web/WebServer.h"

namespace norr::gui {
namespace {

// Runs two routes into the same settings store and checks them by reading the file back from disk,
// counting commits and recording the messages the store sends out. One test feeds text lines to a
// ControlChannel and compares what it prints. The other makes HTTP requests from a helper thread
// while the test's own thread runs the Qt event loop, because the server queues calls to that
// thread. Both compare against a state taken earlier, so the counters must be reset or the file
// bytes captured before the step under test.
constexpr const char* kToken = "settings-api-token-0123";

class SettingsApiTest : public ::testing::Test {
protected:
    SettingsApiTest() {
        // The default file is written before the gate is installed, so `writes` starts at 0 for
        // the tests.
        store.writeDefaultSettingsFile();
        store.setCommitGate([this] {
            ++writes;
            return true;
        });
        shell.setModel(&model);
        shell.setSettings(&store);
        shell.makeAlerts();
        frame = std::make_unique<CMainFrame>(shell.frame, QStringLiteral("2.02"));
    }

    // Reads the file afresh on each call, in binary, so a comparison sees what is on disk byte for
    // byte and not what the store holds in memory.
    std::string fileBytes() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Keys inside the returned member are GBK as in the file, so callers look them up through
    // toGbk. A position missing from the file comes back as a null value.
    Json::Value member(int n) const {
        Json::Value root;
        EXPECT_TRUE(SettingsStore::parseSettingsText(fileBytes(), root));
        return root[std::to_string(n)];
    }

    // Returns void because ASSERT_TRUE needs it. A failed start leaves only this function, not the
    // test that called it.
    void startServer() {
        WebServer::Options options;
        options.token = QString::fromLatin1(kToken);
        server = std::make_unique<WebServer>(model, &frame->actions(), options);
        server->setSettingsActions(&frame->settingsActions());
        QString error;
        ASSERT_TRUE(server->start(error)) << error.toStdString();
    }
    // The request on a helper thread while this (the GUI) thread answers the server's queued calls.
    httplib::Result request(const std::function<httplib::Result(httplib::Client&)>& send) {
        // `send` is copied into the task, but what it captured by reference, as in put, must
        // outlive the call; it does, since get() below waits for the task.
        auto result = std::async(std::launch::async, [this, send] {
            httplib::Client client("127.0.0.1", server->port());
            client.set_read_timeout(std::chrono::seconds(10));
            return send(client);
        });
        // Longer than the client's 10 second read timeout, so a request that gets no answer
        // normally fails in the client before this loop stops serving events.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            // Without this the server's queued calls would not run and the request would wait
            // until its timeout.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return result.get();
    }
    httplib::Result put(int n, const std::string& body, httplib::Headers headers) {
        return request([&](httplib::Client& c) {
            return c.Put(("/api/v1/positions/" + std::to_string(n) + "/settings").c_str(), headers, body,
                         "application/json");
        });
    }
    static httplib::Headers bearer(const std::string& token = kToken) { return {{"Authorization", "Bearer " + token}}; }

    QTemporaryDir dir;
    // Initialised from `dir` and used by `store`, so the three must stay declared in this order.
    const std::string path = dir.filePath(QStringLiteral("data")).toStdString();
    std::vector<std::string> sent;
    int writes = 0;
    // Messages land in `sent` instead of going to an engine.
    SettingsStore store{path, [this](const std::string& message) { sent.push_back(message); }};
    ProgramModel model{QString(), QStringLiteral("2.02")};
    ShellParts shell;
    std::unique_ptr<CMainFrame> frame;
    // Declared last so that it is destroyed first, while the model and the frame's actions it was
    // given still exist, even when a failed ASSERT skips stop().
    std::unique_ptr<WebServer> server;
};

TEST_F(SettingsApiTest, CopySettingsAnswersAndWritesOnce) {
    Json::Value one = member(1);
    one[toGbk("基本背包")][toGbk("自动内政征收")] = 1;
    ASSERT_EQ(store.savePosition(1, one), SettingsStore::ReadStatus::Ok);
    // The save above passed the gate and may have sent a message; clearing both leaves only what
    // the command does.
    writes = 0;
    sent.clear();
    // The answers to `lines`, as written.
    const auto answersTo = [this](std::initializer_list<const char*> lines) {
        std::FILE* out = std::tmpfile();
        ControlChannel control(shell.control, *frame, out);
        for (const char* line : lines) control.handleLine(QString::fromUtf8(line));
        std::fflush(out);
        // C requires a flush or a repositioning between writing a stream and reading it.
        std::rewind(out);
        std::string all;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) all += buffer;
        std::fclose(out);
        return all;
    };
    EXPECT_EQ(answersTo({"copy-settings 1 2,3"}), "control: copy-settings 1 -> 2,3\n");
    EXPECT_EQ(writes, 1);
    // As the window's save writes position 1's values: its refresh choice, never shown, as none.
    EXPECT_EQ(member(3), member(2));
    EXPECT_EQ(member(2)[toGbk("基本背包")][toGbk("自动内政征收")].asInt(), 1);
    EXPECT_EQ(member(2)[toGbk("基本背包")][toGbk("自动刷新ID")].asInt(), -1);
    // Position 4 was not among the targets, so it keeps the default 0.
    EXPECT_EQ(member(4)[toGbk("基本背包")][toGbk("自动内政征收")].asInt(), 0);
    // Two targets give two messages although the file was written once.
    EXPECT_EQ(sent.size(), 2u);

    // No target, a target of 6 and a source that is no number are echoed as unknown; copying onto
    // itself is understood but refused with its own reason. None of them adds a write.
    EXPECT_EQ(answersTo({"copy-settings 1", "copy-settings 1 6", "copy-settings x 2", "copy-settings 2 2"}),
              "control: unknown copy-settings 1\ncontrol: unknown copy-settings 1 6\ncontrol: unknown copy-settings x 2\n"
              "control: copy-settings cannot copy position 2 onto itself\n");
    EXPECT_EQ(writes, 1);
}

TEST_F(SettingsApiTest, TheApiReadsAndWritesWithTheTokenAndRefusesWhatTheWindowWouldNotTake) {
    startServer();
    const auto got = request([](httplib::Client& c) { return c.Get("/api/v1/positions/2/settings", bearer()); });
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    Json::Value document;
    ASSERT_TRUE(parseJson(got->body, document));
    EXPECT_EQ(document["基本背包"]["符文等级"].asInt(), 1);  // readable UTF-8 names

    const std::string before = fileBytes();
    struct Refusal {
        const char* name;
        httplib::Headers headers;
        std::string body;
        int status;
        const char* error;  // a part of the error
    };
    // Each case differs from an acceptable PUT in one respect. The wrong token has the right one's
    // length of 23 characters, the foreign origin comes with the right token, and the unknown key
    // stands beside a valid value, which must not be saved either. The backslashes in the expected
    // texts are literal: the error is searched in the raw JSON body, where quotes are escaped.
    const std::vector<Refusal> refusals = {
        {"no token", {}, R"({"基本背包":{"符文等级":2}})", 401, "a token is needed"},
        {"a wrong token", bearer("wrong-token-wrong-token"), R"({"基本背包":{"符文等级":2}})", 401, "a token is needed"},
        {"another origin", {{"Authorization", std::string("Bearer ") + kToken}, {"Origin", "http://evil.example"}},
         R"({"基本背包":{"符文等级":2}})", 403, "cross-origin request refused"},
        {"an unknown key", bearer(), R"({"基本背包":{"符文等级":2,"不存在":1}})", 400, R"(不存在\" is not a key of the settings)"},
        {"a value out of range", bearer(), R"({"基本背包":{"符文等级":9}})", 400, R"(符文等级\": 9 is out of range (1 to 5))"},
        {"not JSON", bearer(), "{", 400, "the body must be a JSON object"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto res = put(2, r.body, r.headers);
        // A request without a response gives an empty result, which must not be dereferenced.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, r.status) << res->body;
        EXPECT_NE(res->body.find(r.error), std::string::npos) << res->body;
        EXPECT_EQ(fileBytes(), before);
    }
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(sent.empty());

    const auto saved = put(2, R"({"基本背包":{"符文等级":2}})", bearer());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
    EXPECT_NE(saved->body.find(R"("result":"settings 2 saved")"), std::string::npos) << saved->body;
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(member(2)[toGbk("基本背包")][toGbk("符文等级")].asInt(), 2);
    Json::Value before1;
    ASSERT_TRUE(SettingsStore::parseSettingsText(before, before1));
    // The file as a whole has now changed, so position 1 is compared alone, against the copy
    // parsed from the earlier bytes.
    EXPECT_EQ(writeJson(member(1)), writeJson(before1["1"]));
    ASSERT_EQ(sent.size(), 1u);
    // The expected message is built from the member as saved, so file and message must agree.
    EXPECT_EQ(sent[0], norr::settingsMessage(2, member(2)));

    const auto post = request([](httplib::Client& c) {
        return c.Post("/api/v1/positions/2/settings", bearer(), "{}", "application/json");
    });
    ASSERT_TRUE(post);
    // The path and token are good here, so the 405 comes from the method.
    EXPECT_EQ(post->status, 405);
    server->stop();
}

}  // namespace
}  // namespace norr::gui
