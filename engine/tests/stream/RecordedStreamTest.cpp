// The engine's outputs for a recorded stream of replies: every seed of the robot fuzz target (every reply
// shape the robots handle, malformed ones included) is played to a ready, playing robot through the
// server's listener, as the server's dispatch thread hands frames over (each frame a batch of its own:
// the frame, then a timer call),
// and everything the engine reports (host commands with their records, debug lines, log lines, trace
// lines) is written as text and compared with the stored expectation, byte for byte.
//
// NORRWISP_RECORD_STREAM=1 writes the text the engine gives now over the stored expectation (done once,
// from the code before a change of the dispatch path; the change must then give the same text).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "EngineHarness.h"
#include "RecordedStreamData.h"
#include "Trace.h"

namespace ZDEng::test {
namespace {

constexpr int kSock = 7;
constexpr int kRobotId = 1;

// Bytes as printable ASCII: a backslash and every byte outside 0x20-0x7e as \xHH.
std::string escaped(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string recordText(const PlayerInfo& p) {
    std::ostringstream out;
    out << "nickName=" << escaped(p.nickName) << " weary=" << p.weary << " point=" << p.point
        << " strategy=" << p.strategy << " grades=" << p.grades << " exp=" << p.exp << " maxExp=" << p.maxExp
        << " hp=" << p.hp << " maxHP=" << p.maxHP << " gold=" << p.gold << " poputlation=" << p.poputlation
        << " waterCrystal=" << p.waterCrystal << " userId=" << p.userId << " reserved=" << p.reserved
        << " reservedText=" << escaped(p.reservedText) << " sysCurtime=" << escaped(p.sysCurtime);
    return out.str();
}

// Writes every callback as one line, in order; single-threaded (the test's thread plays the server's).
class TextHost : public ZDEngineListener, public TraceSink {
public:
    void onCommand(int robotId, int type, const char* data) override {
        m_text += "command " + std::to_string(robotId) + " " + std::to_string(type) + " ";
        if (type == RobotReady || type == PlayerUpdate) {
            m_text += recordText(*reinterpret_cast<const PlayerInfo*>(data));
        } else {
            m_text += data ? escaped(data) : "(null)";
        }
        m_text += "\n";
    }
    void onDebug(int robotId, const char* text) override { line("debug", robotId, text); }
    void onLog(int robotId, const char* text) override { line("log", robotId, text); }
    void write(std::string_view text) override { m_text += "trace " + escaped(std::string(text)) + "\n"; }

    void note(const std::string& text) { m_text += text + "\n"; }
    const std::string& text() const { return m_text; }

private:
    void line(const char* kind, int robotId, const char* text) {
        m_text += std::string(kind) + " " + std::to_string(robotId) + " " + escaped(text ? text : "(null)") + "\n";
    }
    std::string m_text;
};

// A fuzz input's little-endian reads; zero past its end.
class Input {
public:
    explicit Input(const std::string& bytes) : m_bytes(bytes) {}
    bool empty() const { return m_pos >= m_bytes.size(); }
    std::uint8_t byte() { return m_pos < m_bytes.size() ? static_cast<std::uint8_t>(m_bytes[m_pos++]) : 0; }
    std::uint16_t u16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::string bytes(std::size_t n) {
        const std::string out = m_bytes.substr(std::min(m_pos, m_bytes.size()), n);
        m_pos += out.size();
        return out;
    }

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

// Every chore switched on (the on_command seed "set_confs" carries the same document).
std::string fullSettingsCommand() {
    for (const RecordedInput& input : recordedInputs()) {
        if (input.name == "settings_command") return input.bytes;
    }
    return {};
}

class RecordedStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.setZDEngineListener(&host);
        engine.impl().runWithoutServer();
    }

    ZDNetWorkListener& server() { return *engine.impl().m_pNetListener; }

    void resetClock(int hour) {
        clock.setTicks(1000);
        norr::LocalTime t;
        t.year = 2026;
        t.month = 12;
        t.day = 14;
        t.dayOfWeek = 1;
        clock.setLocalTime(t);
        clock.setTimeOfDay(hour % 24, 0);
    }

    // A frame as the server receives it, made as the server makes it.
    static std::unique_ptr<ZD::Net::ZDPacketImpl> received(int code, const std::string& body) {
        auto packet = std::make_unique<ZD::Net::ZDPacketImpl>();
        packet->setSock(kSock);
        packet->setCode(code);
        packet->setReceivedBody(body);
        return packet;
    }

    // Frames handed over as the server's dispatch thread does with one batch: within one onRecvBatch,
    // each frame, then a timer call.
    void receiveBatch(const std::vector<std::pair<int, std::string>>& frames) {
        server().onRecvBatch([&] {
            for (const auto& [code, body] : frames) {
                const auto packet = received(code, body);
                server().onRecv(kSock, packet.get());
                server().onTimer();
            }
        });
    }

    void receive(int code, const std::string& body) { receiveBatch({{code, body}}); }

    void advance(std::uint32_t ms) {
        clock.advance(ms);
        server().onTimer();
    }

    // One seed: a new connection that becomes position 1, gets every chore and auto-play, has its first
    // loop pass, then the seed's frames (op bit 0: the awaited-reply gate is cleared first, as a matching
    // reply would; bit 1: the clock moves by (op >> 2) s and the timer is called), a last pass, and the
    // disconnect.
    void play(const RecordedInput& input, const std::string& settings) {
        host.note("== " + input.name);
        Input in(input.bytes);
        resetClock(in.byte());
        server().m_lastTime = 0;
        server().onConnect(kSock);
        server().onTimer();  // the first call only records the time
        receive(4097, readyBody(1, kRobotId));
        ZDEngine::onCommand(settings.c_str());
        ZDEngine::onCommand(R"({"cmd":1,"robotId":1,"isRun":true})");
        advance(1000);
        while (!in.empty()) {
            const std::uint8_t op = in.byte();
            const int code = 4096 + in.u16() % 496;
            const std::string body = in.bytes(in.u16());
            if (op & 1) {
                engine.withRobotBySock(kSock, [](TaskRobot* robot) {
                    if (robot) robot->m_awaitCode = 0;
                });
            }
            if (op & 2) advance(static_cast<std::uint32_t>(op >> 2) * 1000u);
            receive(code, body);
        }
        advance(1000);
        server().onDisconnect(kSock);
    }

    norr::ManualClock clock;
    norr::ScopedClock useClock{clock};
    TextHost host;
    ScopedTraceSink traceSink{host};
    EngineProbe engine;  // destroyed before the host and the clock
};

TEST_F(RecordedStreamTest, EveryOutputIsAsRecorded) {
    const std::string settings = fullSettingsCommand();
    ASSERT_FALSE(settings.empty());
    int seeds = 0;
    for (const RecordedInput& input : recordedInputs()) {
        if (input.name == "settings_command") continue;
        play(input, settings);
        ++seeds;
    }
    ASSERT_GE(seeds, 60);
    const std::string& now = host.text();

    if (const char* record = std::getenv("NORRWISP_RECORD_STREAM"); record && std::strcmp(record, "1") == 0) {
        std::ofstream out(NORRWISP_STREAM_EXPECTATION, std::ios::binary);
        out << now;
        ASSERT_TRUE(out.good());
        GTEST_SKIP() << "expectation written to " << NORRWISP_STREAM_EXPECTATION;
    }

    const std::string& stored = recordedExpectation();
    ASSERT_FALSE(stored.empty()) << "no expectation stored: run once with NORRWISP_RECORD_STREAM=1";
    if (now == stored) return;
    // The first line that differs, with the seed it belongs to.
    std::istringstream a(now), b(stored);
    std::string lineNow, lineStored, seed;
    for (int number = 1;; ++number) {
        const bool moreNow = static_cast<bool>(std::getline(a, lineNow));
        const bool moreStored = static_cast<bool>(std::getline(b, lineStored));
        if (moreNow && lineNow.rfind("== ", 0) == 0) seed = lineNow;
        if (moreNow != moreStored || lineNow != lineStored) {
            FAIL() << "line " << number << " (" << seed << ") differs:\n  now:    "
                   << (moreNow ? lineNow : "(end)") << "\n  stored: " << (moreStored ? lineStored : "(end)");
        }
        if (!moreNow) break;
    }
    FAIL() << "the texts differ";
}

// A batch's timer calls are one, after the batch: a loop pass that falls due while a batch is handled
// comes after all of the batch's packets, and one pass, not one per packet.
TEST_F(RecordedStreamTest, ALoopPassDueWithinABatchComesAfterIt) {
    resetClock(10);
    server().m_lastTime = 0;
    server().onConnect(kSock);
    server().onTimer();
    receive(4097, readyBody(1, kRobotId));
    clock.advance(1000);  // a pass is due from the batch's first timer call on
    const std::string body = R"({"cmd":4098,"result":0,"scene":"","sceneType":0,"data":{}})";
    receiveBatch({{4098, body}, {4098, body}, {4098, body}});
    std::vector<std::string> lines;
    std::istringstream text(host.text());
    for (std::string line; std::getline(text, line);) {
        if (line.find("recv from network : {\"cmd\":4098") != std::string::npos) lines.push_back("packet");
        if (line == "debug 0 onTimer finish") lines.push_back("pass");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"packet", "packet", "packet", "pass"}));
    server().onDisconnect(kSock);
}

}  // namespace
}  // namespace ZDEng::test
