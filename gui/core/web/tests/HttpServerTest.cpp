// The HTTP layer's lanes: a full API lane neither delays the probes' lane nor queues without end, and
// answers held back hold no worker.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "web/HttpServer.h"

namespace norr::gui {
namespace {

// Fills the API lane completely, workers and queue, with requests that block on a condition
// variable, then shows that a probe still gets its answer and that one more API request is turned
// away.
TEST(HttpServerTest, AFullApiLaneDelaysNoProbeAndRefusesMore) {
    HttpServer::Limits limits;
    // A queue of 2 is small enough to fill with a few client threads.
    limits.maxQueued = 2;
    HttpServer server(limits, 16 * 1024, 64);
    server.set_refusal_handler([](int, const std::string& reason, HttpResponse& res) { res.set_content(reason, "text/plain"); });
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool released = false;
    server.Get("/slow", [&](const HttpRequest&, HttpResponse& res) {
        std::unique_lock<std::mutex> lock(mutex);
        ++running;
        changed.notify_all();
        // Waiting gives up the mutex, so the other workers can enter the handler and block here
        // too. The 20 s bound lets the handlers end even when the test fails before it sets
        // released.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
        res.set_content("slow", "text/plain");
    });
    server.Get("/probe", [](const HttpRequest&, HttpResponse& res) { res.set_content("ok", "text/plain"); },
               HttpServer::Lane::Probe);
    // Port 0 lets the system pick a free port, and listen returns the one it got.
    const int port = server.listen("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const auto ask = [port](const char* path) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(20));
        return client.Get(path);
    };

    // Every API worker busy and the lane's queue full.
    std::vector<std::future<httplib::Result>> slow;
    // One request for each worker plus one for each place in the queue. Each needs its own thread,
    // since the client's Get blocks until the answer comes.
    for (int i = 0; i < HttpServer::kApiWorkers + limits.maxQueued; ++i) {
        slow.push_back(std::async(std::launch::async, ask, "/slow"));
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        // First the workers: running reaches kApiWorkers only when that many handlers are blocked
        // at the same time, as none of them can return before released is set.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running == HttpServer::kApiWorkers; }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Then the queue, which is polled because the condition variable is notified by handlers only,
    // and a queued request has not reached one.
    while (server.waiting(HttpServer::Lane::Api) < limits.maxQueued && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.waiting(HttpServer::Lane::Api), limits.maxQueued);

    const auto probe = ask("/probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200);
    EXPECT_EQ(probe->body, "ok");
    // With workers and queue full, this request gets 503 at once instead of waiting; its body is
    // the reason passed to the refusal handler.
    const auto refused = ask("/slow");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->body, "the server is busy");

    {
        // Set under the mutex, so that no handler can check the flag, miss the change and then
        // sleep through the notification.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    changed.notify_all();
    // The queued requests reach the handler after released is set and pass straight through, so
    // they too must end with 200: being queued loses no request.
    for (auto& answer : slow) {
        const auto res = answer.get();
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "slow");
    }
    // The handler refers to locals declared after the server, which are destroyed before it, so
    // the server is stopped while they still exist.
    server.stop();
}

// Sends twice as many delayed requests as there are workers. If a delay held its worker, the
// second half could be handled only after the first half had been answered.
TEST(HttpServerTest, DelayedAnswersHoldNoWorker) {
    HttpServer server(HttpServer::Limits{}, 16 * 1024, 64);
    std::atomic<int> handled{0};
    server.Get("/slowed", [&handled](const HttpRequest&, HttpResponse& res) {
        // Counts handler runs, not answers: the handler returns at once and leaves the 600 ms to
        // the server.
        ++handled;
        res.status = 429;
        res.delay_ms = 600;
        res.set_content("later", "text/plain");
    });
    server.Get("/now", [](const HttpRequest&, HttpResponse& res) { res.set_content("now", "text/plain"); });
    const int port = server.listen("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    const auto timedAsk = [port](const char* path) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(10));
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Get(path);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return std::make_pair(std::move(res), static_cast<long long>(ms.count()));
    };
    // More held-back answers than there are workers, and still the next request is answered before them.
    std::vector<std::future<std::pair<httplib::Result, long long>>> slowed;
    for (int i = 0; i < 2 * HttpServer::kApiWorkers; ++i) slowed.push_back(std::async(std::launch::async, timedAsk, "/slowed"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // All handlers must have run before the free request is sent, or the pending count below would
    // prove nothing.
    while (handled < 2 * HttpServer::kApiWorkers && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto now = timedAsk("/now");
    ASSERT_TRUE(now.first);
    EXPECT_EQ(now.first->body, "now");
    int pending = 0;
    // A wait of 0 s only asks whether the answer is there; each one still held back adds 1.
    for (auto& answer : slowed) pending += answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    EXPECT_EQ(pending, 2 * HttpServer::kApiWorkers) << "a held-back answer came before the free request";
    for (auto& answer : slowed) {
        const auto [res, ms] = answer.get();
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 429);
        EXPECT_EQ(res->body, "later");
        // The clock starts before the request is sent, so the measured time includes the whole
        // delay. There is only a lower bound, because a busy machine may answer later.
        EXPECT_GE(ms, 600);
    }
    server.stop();
}

}  // namespace
}  // namespace norr::gui

namespace norr::gui {
namespace {

// A PUT reaches its own route with its body (given at once or from a provider), past the body limit 413;
// a method without a route is 404 there.
TEST(HttpServerTest, PutRoutesTakeTheirBodies) {
    HttpServer server(HttpServer::Limits{}, 16 * 1024, 64);
    server.Get("/thing", [](const HttpRequest&, HttpResponse& res) { res.set_content("got", "text/plain"); });
    server.Put("/thing", [](const HttpRequest& req, HttpResponse& res) {
        res.set_content(req.method + " " + req.body, "text/plain");
    });
    const int port = server.listen("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto put = client.Put("/thing", R"({"a":1})", "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(put->body, R"(PUT {"a":1})");
    const auto chunked = client.Put(
        "/thing", 7,
        [](size_t offset, size_t, httplib::DataSink& sink) {
            // The provider may be asked to go on from a later offset, so it sends the rest from
            // there: the literal is 7 bytes long, the same length as announced to Put.
            sink.write(R"({"b":2})" + offset, 7 - offset);
            return true;
        },
        "application/json");
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->body, R"(PUT {"b":2})");
    const auto get = client.Get("/thing");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->body, "got");
    // The path has GET and PUT routes, yet another method on it is answered with 404, not 405.
    const auto post = client.Post("/thing", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 404);
    // 17 KiB is just over the 16 KiB the server was constructed with.
    const auto big = client.Put("/thing", std::string(17 * 1024, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    server.stop();
}

}  // namespace
}  // namespace norr::gui
