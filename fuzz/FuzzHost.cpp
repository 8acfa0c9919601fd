#include "FuzzHost.h"

#include <cstdlib>
#include <cstring>

#include "JsonReader.h"
#include "LinkLoad.h"
#include "net/ThreadCache.h"
#include "robot/JsonRead.h"

namespace ZDEngFuzz {

namespace {

// Unlike assert, this still checks when NDEBUG is defined.
void require(bool condition) {
    if (!condition) std::abort();
}

// The full document as made, never lent: what a robot's document is compared with.
const Json::Value& fullReference() {
    static const Json::Value document = ZDEngLoad::fullSettingsDocument();
    return document;
}

// The full document while no robot holds it; null once a robot kept a replacement.
Json::Value& fullSpare() {
    static Json::Value document = fullReference();
    return document;
}

}  // namespace

void CheckingHost::onCommand(int robotId, int type, const char* data) {
    (void)robotId;
    require(data != nullptr);
    if (type == ZDEng::RobotReady || type == ZDEng::PlayerUpdate) {
        // Copying the whole record reads every field, so a bad one shows up here.
        const ZDEng::PlayerInfo copy = *reinterpret_cast<const ZDEng::PlayerInfo*>(data);
        require(copy.nickName.size() < (1u << 20));
        return;
    }
    if (type == ZDEng::MovieRequest) {
        const std::size_t n = std::strlen(data);
        // The length test comes first: with empty text, n - 1 would wrap around.
        require(n > 1 && data[n - 1] == '\n');
        static const std::unique_ptr<Json::CharReader> reader = norr::newJsonReader(norr::JsonSyntax::Strict);
        Json::Value request;
        int cmd = 0;
        require(norr::readJson(*reader, std::string_view(data, n), request));
        require(ZDEng::jsonInt(request, "cmd", cmd) && cmd > 0);
        return;
    }
    require(type == ZDEng::GameMessage);
    (void)std::strlen(data);
}

void CheckingHost::onDebug(int, const char* text) { require(text != nullptr && std::strlen(text) < (1u << 20)); }

void CheckingHost::onLog(int, const char* text) { require(text != nullptr && std::strlen(text) < (1u << 20)); }

norr::ManualClock& fuzzClock() {
    static norr::ManualClock clock;
    // Declared after the clock, so it is destroyed first and never outlives the clock it refers
    // to.
    static norr::ScopedClock installed(clock);
    return clock;
}

ZDEng::ZDEngine& engine() {
    // The one thread plays the server's threads, with a cache of its own as each of those has.
    static ZD::Net::ThreadCache cache;
    static const ZD::Net::ThreadCache::Binding bound(cache);
    static CheckingHost host;
    static ZDEng::ZDEngine* theEngine = [] {
        fuzzClock();
        auto* e = new ZDEng::ZDEngine();  // lives as long as the process, like the host's engine
        e->setZDEngineListener(&host);
        return e;
    }();
    return *theEngine;
}

ZDEng::ZDEngineImpl& engineImpl() { return ZDEng::ZDEngineImpl::of(engine()); }

void resetClock(int hour) {
    norr::ManualClock& clock = fuzzClock();
    clock.setTicks(1000);
    norr::LocalTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 14;
    // Nothing here derives the weekday from the date, so change them together; this day is a
    // Monday, hence 1.
    t.dayOfWeek = 1;
    clock.setLocalTime(t);
    // Hours wrap: 33 gives 9:00.
    clock.setTimeOfDay(hour % 24, 0);
}

void FullDocument::lendTo(ZDEng::TaskRobot& robot) {
    Json::Value& spare = fullSpare();
    if (spare.isNull()) spare = fullReference();
    // The swap leaves the robot's former document in the spare until takeBackFrom swaps again.
    robot.m_confs.swap(spare);
    robot.m_rebuildPending = true;
}

void FullDocument::takeBackFrom(ZDEng::TaskRobot& robot) {
    Json::Value& spare = fullSpare();
    // A settings command replaces the robot's document; an equal one serves as well as the lent one.
    if (robot.m_confs == fullReference()) {
        robot.m_confs.swap(spare);
    } else {
        spare = Json::Value();
    }
}

void makeBusy(ZDEng::TaskRobot& robot, int robotId) {
    robot.m_robotId = robotId;
    robot.m_awaitCode = 0;
    robot.m_started = true;
    robot.m_running = 1;
}

BusyRobot::BusyRobot(int sock, int robotId) {
    engine();
    m_robot = std::make_unique<ZDEng::TaskRobot>(sock, engineImpl());
    makeBusy(*m_robot, robotId);
    FullDocument::lendTo(*m_robot);
    // The build alone: the queue's first step is the input's to take.
    m_robot->m_running = 0;
    m_robot->tick();
    m_robot->m_running = 1;
}

// The body runs before m_robot is destroyed, so the document can still be swapped out.
BusyRobot::~BusyRobot() { FullDocument::takeBackFrom(*m_robot); }

std::uint8_t InputReader::byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

std::uint16_t InputReader::u16() {
    // Read in its own statement because operands of | have no fixed order. Bytes 0x34, 0x12 give
    // 0x1234; a lone 0x34 gives 0x0034.
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
}

std::string InputReader::bytes(std::size_t n) {
    // Asking for 10 bytes with 3 left takes 3, so m_pos never passes m_size.
    const std::size_t take = m_pos < m_size ? std::min(n, m_size - m_pos) : 0;
    std::string out(reinterpret_cast<const char*>(m_data) + m_pos, take);
    m_pos += take;
    return out;
}

std::string InputReader::upTo(std::uint8_t stop) {
    if (m_pos >= m_size) return {};
    const auto* begin = m_data + m_pos;
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(begin, stop, m_size - m_pos));
    const std::size_t length = found ? static_cast<std::size_t>(found - begin) : m_size - m_pos;
    // With stop 0, "ab" 0 "cd" returns "ab" and advances 3. A leading stop byte returns an empty
    // string yet advances 1, so a caller's loop still progresses.
    m_pos += length + (found ? 1 : 0);
    return std::string(reinterpret_cast<const char*>(begin), length);
}

}  // namespace ZDEngFuzz
