// The engine under connection churn: 99 movies connecting, handshaking, streaming frames and closing in
// three interleaved groups while the host sends commands; a 100th movie kept waiting while the set is
// full; then every movie again. Runs on real threads and the real clock (robots tick as they would).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "EngineHarness.h"
#include "LinkLoad.h"
#include "TestPlatform.h"
#include "robot/ReadyIds.h"

namespace {

using namespace ZDEng::test;
using namespace std::chrono_literals;

constexpr int kConnections = 99;  // the set's limit besides the listening socket
constexpr int kGroups = 3;
constexpr int kFramesPerConnection = 10;
constexpr auto kWaitLimit = 60s;

// What the engine has told the host, per robot id.
struct Counts {
    std::map<int, int> ready, frames, disconnects;
    int connects = 0;
    int totalDisconnects = 0;

    static int of(const std::map<int, int>& counts, int id) {
        const auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    }
    bool allGone() const { return totalDisconnects == connects; }
};

// Counts what the engine tells the host. Safe on every engine thread.
class CountingHost : public ZDEng::ZDEngineListener {
public:
    void onCommand(int robotId, int type, const char*) override {
        if (type == ZDEng::RobotReady) change([&](Counts& c) { ++c.ready[robotId]; });
    }
    void onDebug(int robotId, const char* text) override {
        const std::string_view line(text);
        if (line == "recv a connection") {
            change([](Counts& c) { ++c.connects; });
        } else if (line == "disconnect") {
            change([&](Counts& c) {
                ++c.disconnects[robotId];
                ++c.totalDisconnects;
            });
        } else if (line.substr(0, 20) == "recv from network : ") {
            change([&](Counts& c) { ++c.frames[robotId]; });
        }
    }

    Counts snapshot() const {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_counts;
    }
    // Waits (bounded) until `done` holds for the counts.
    template <class Pred>
    bool waitUntil(Pred done) {
        std::unique_lock<std::mutex> guard(m_mutex);
        return m_changed.wait_for(guard, kWaitLimit, [&] { return done(m_counts); });
    }

private:
    template <class F>
    void change(F f) {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            f(m_counts);
        }
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Counts m_counts;
};

class LinkStressTest : public ::testing::Test {
protected:
    void SetUp() override {
        descriptorsBefore = openDescriptors();
        engine = std::make_unique<EngineProbe>();
        engine->setZDEngineListener(&host);
        engine->setListenPort(0);
        ASSERT_TRUE(engine->start());
        port = engine->listenPort();
    }

    // A movie that connects, reports `id` and waits until its robot is ready.
    std::unique_ptr<LinkClient> connectReady(int id) {
        auto client = std::make_unique<LinkClient>(port);
        EXPECT_TRUE(client->connected());
        client->sendFrame(4097, ZDEngLoad::readyBody(id));
        return client;
    }
    bool waitReady(const std::vector<int>& ids) {
        return host.waitUntil([&](const Counts& c) {
            return std::all_of(ids.begin(), ids.end(), [&](int id) { return Counts::of(c.ready, id) == 1; });
        });
    }
    void stream(LinkClient& client) {
        for (int i = 0; i < kFramesPerConnection; ++i) client.sendFrame(4098, ZDEngLoad::playerInfoBody(i));
    }
    // One group's life: every movie connects and handshakes, streams its frames, and closes, in an order
    // of its own. A movie that waits before closing has all its frames handled; one that closes at once
    // may lose the frames still queued when its connection goes (they belong to a robot that is gone).
    void churn(int firstId, int count, unsigned seed) {
        std::mt19937 random(seed);
        std::vector<int> ids;
        std::vector<std::unique_ptr<LinkClient>> clients;
        for (int i = 0; i < count; ++i) {
            ids.push_back(firstId + i);
            clients.push_back(connectReady(firstId + i));
        }
        EXPECT_TRUE(waitReady(ids));
        for (auto& client : clients) stream(*client);
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) {
            if (i % 2 == 0) {
                const int id = ids[i];
                EXPECT_TRUE(host.waitUntil([id](const Counts& c) { return Counts::of(c.frames, id) == kFramesPerConnection; }));
            }
            clients[i]->close();
        }
    }
    bool waitAllGone() {
        return host.waitUntil([](const Counts& c) { return c.allGone(); });
    }
    // Every connection made so far has met exactly one disconnect, under the id it reported.
    void expectEachGoneOnce(const std::vector<int>& ids) {
        const Counts c = host.snapshot();
        for (int id : ids) {
            EXPECT_EQ(Counts::of(c.ready, id), 1) << id;
            EXPECT_EQ(Counts::of(c.disconnects, id), 1) << id;
            EXPECT_LE(Counts::of(c.frames, id), kFramesPerConnection) << id;
        }
        EXPECT_EQ(Counts::of(c.disconnects, 0), 0);
        EXPECT_EQ(c.totalDisconnects, c.connects);
        EXPECT_EQ(c.connects, static_cast<int>(ids.size()));
        EXPECT_TRUE(engine->robots().empty());
    }

    // Every movie reports an id of its own, so each one's traffic can be counted: far more ids than
    // the program's five positions.
    ZDEng::ScopedHighestReadyId manyMovies{9999};
    CountingHost host;
    std::unique_ptr<EngineProbe> engine;
    int port = 0;
    int descriptorsBefore = 0;
};

TEST_F(LinkStressTest, ChurnAFullSetAndReconnectLoseNothingAndLeakNothing) {
    std::vector<int> allIds;
    // Churn: three groups of 33 at once, twice, while the host switches settings and auto-play.
    for (int round = 0; round < 2; ++round) {
        std::atomic<bool> churning{true};
        std::vector<std::string> commands;
        for (int i = 0; i < kConnections; ++i) {
            const int id = 1000 * (round + 1) + i;
            commands.push_back(ZDEngLoad::setConfsCommand(id, ZDEngLoad::fullSettingsDocument()));
            commands.push_back(ZDEngLoad::setRunCommand(id, i % 3 != 0));
        }
        std::thread hostThread([&] {
            for (std::size_t i = 0; churning; i = (i + 1) % commands.size()) {
                ZDEng::ZDEngine::onCommand(commands[i].c_str());
                if (i % 2 == 1) std::this_thread::yield();
            }
        });
        std::vector<std::thread> groups;
        const int size = kConnections / kGroups;
        for (int g = 0; g < kGroups; ++g) {
            const int first = 1000 * (round + 1) + g * size;
            for (int i = 0; i < size; ++i) allIds.push_back(first + i);
            groups.emplace_back([this, first, size, g, round] { churn(first, size, 17u * g + round); });
        }
        for (auto& t : groups) t.join();
        churning = false;
        hostThread.join();
        ASSERT_TRUE(waitAllGone());
        expectEachGoneOnce(allIds);
    }

    // A full set: 99 ready robots; the 100th connects but is not taken while the set is full.
    std::vector<std::unique_ptr<LinkClient>> full;
    std::vector<int> fullIds;
    for (int i = 0; i < kConnections; ++i) {
        fullIds.push_back(3000 + i);
        full.push_back(connectReady(3000 + i));
    }
    ASSERT_TRUE(waitReady(fullIds));
    const int waitingId = 3999;
    auto waiting = connectReady(waitingId);
    // A frame through a connection of the set has gone round the network thread since the 100th arrived.
    full[0]->sendFrame(4098, ZDEngLoad::playerInfoBody(1));
    ASSERT_TRUE(host.waitUntil([](const Counts& c) { return Counts::of(c.frames, 3000) == 1; }));
    EXPECT_EQ(Counts::of(host.snapshot().ready, waitingId), 0);
    EXPECT_EQ(engine->robots().size(), static_cast<std::size_t>(kConnections));
    // A place comes free: the waiting movie is taken and its handshake, sent long ago, is read.
    full[1]->close();
    ASSERT_TRUE(waitReady({waitingId}));
    EXPECT_EQ(engine->robots().size(), static_cast<std::size_t>(kConnections));
    fullIds.push_back(waitingId);
    allIds.insert(allIds.end(), fullIds.begin(), fullIds.end());
    for (auto& client : full) client->close();
    waiting->close();
    ASSERT_TRUE(waitAllGone());
    expectEachGoneOnce(allIds);

    // All reconnect: new robots, fresh from the handshake.
    std::vector<int> againIds;
    std::vector<std::unique_ptr<LinkClient>> again;
    for (int i = 0; i < kConnections; ++i) {
        againIds.push_back(4000 + i);
        again.push_back(connectReady(4000 + i));
    }
    ASSERT_TRUE(waitReady(againIds));
    EXPECT_EQ(engine->robots().size(), static_cast<std::size_t>(kConnections));
    for (auto& client : again) stream(*client);
    for (int id : againIds) {
        ASSERT_TRUE(host.waitUntil([id](const Counts& c) { return Counts::of(c.frames, id) == kFramesPerConnection; }));
    }
    for (auto& client : again) client->close();
    allIds.insert(allIds.end(), againIds.begin(), againIds.end());
    ASSERT_TRUE(waitAllGone());
    expectEachGoneOnce(allIds);

    engine.reset();
    // Linux and Windows count them; under Wine nothing does, and only this comparison is left out.
    if (descriptorsBefore >= 0) {
        EXPECT_EQ(openDescriptors(), descriptorsBefore);
    } else {
        std::printf("no count of open descriptors on this system: the leak comparison is not made\n");
    }
}

}  // namespace
