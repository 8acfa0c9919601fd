#include "EngineHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <json/reader.h>

#include <cstring>
#include <sstream>

namespace ZDEngTest {

void RecordingListener::record(Event e) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(e));
    }
    m_changed.notify_all();
}

void RecordingListener::onCommand(int robotId, int type, const char* data) {
    Event e{Kind::Command, robotId, type, {}, {}, data};
    if (type == ZDEng::RobotReady || type == ZDEng::PlayerUpdate) {
        e.player = *reinterpret_cast<const PlayerInfo*>(data);
    } else if (data) {
        e.text = data;
    }
    record(std::move(e));
    if (commandHook) commandHook(robotId, type, data);
}

void RecordingListener::onDebug(int robotId, const char* text) {
    record(Event{Kind::Debug, robotId, 0, text, {}, text});
}

void RecordingListener::onLog(int robotId, const char* text) {
    record(Event{Kind::Log, robotId, 0, text, {}, text});
}

bool RecordingListener::waitFor(const std::function<bool(const Event&)>& pred, std::chrono::milliseconds limit) {
    return waitForCount(pred, 1, limit);
}

bool RecordingListener::waitForCount(const std::function<bool(const Event&)>& pred, int n,
                                     std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(m_mutex);
    return m_changed.wait_for(guard, limit, [&] {
        int found = 0;
        for (const Event& e : m_events) found += pred(e) ? 1 : 0;
        return found >= n;
    });
}

bool RecordingListener::waitForLine(Kind kind, const std::string& text, std::chrono::milliseconds limit) {
    return waitFor([&](const Event& e) { return e.kind == kind && e.text == text; }, limit);
}

bool RecordingListener::waitForReady(int robotId) {
    return waitFor([&](const Event& e) {
        return e.kind == Kind::Command && e.type == ZDEng::RobotReady && e.robotId == robotId;
    });
}

std::vector<Event> RecordingListener::events() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_events;
}

int RecordingListener::count(const std::function<bool(const Event&)>& pred) const {
    std::lock_guard<std::mutex> guard(m_mutex);
    int n = 0;
    for (const Event& e : m_events) n += pred(e) ? 1 : 0;
    return n;
}

int RecordingListener::countLines(Kind kind, int robotId, const std::string& text) const {
    return count([&](const Event& e) { return e.kind == kind && e.robotId == robotId && e.text == text; });
}

void RecordingListener::clear() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_events.clear();
}

LinkClient::LinkClient(int port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
}

LinkClient::~LinkClient() { close(); }

void LinkClient::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void LinkClient::sendFrame(int code, const std::string& body) {
    std::string frame(8, '\0');
    const std::uint32_t c = htonl(static_cast<std::uint32_t>(code));
    const std::uint32_t n = htonl(static_cast<std::uint32_t>(body.size()));
    std::memcpy(frame.data(), &c, 4);
    std::memcpy(frame.data() + 4, &n, 4);
    frame += body;
    std::size_t done = 0;
    while (m_fd >= 0 && done < frame.size()) {
        const ssize_t r = ::send(m_fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (r <= 0) return;
        done += static_cast<std::size_t>(r);
    }
}

bool LinkClient::readExact(char* out, std::size_t n, int limitMs) {
    std::size_t done = 0;
    while (done < n) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, limitMs) <= 0) return false;
        const ssize_t r = ::recv(m_fd, out + done, n - done, 0);
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

bool LinkClient::readFrame(int& code, std::string& body, int limitMs) {
    if (m_fd < 0) return false;
    char header[8];
    if (!readExact(header, 8, limitMs)) return false;
    std::uint32_t c = 0;
    std::uint32_t n = 0;
    std::memcpy(&c, header, 4);
    std::memcpy(&n, header + 4, 4);
    code = static_cast<int>(ntohl(c));
    body.assign(ntohl(n), '\0');
    return readExact(body.data(), body.size(), limitMs);
}

bool LinkClient::waitClosed(int limitMs) {
    if (m_fd < 0) return true;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, limitMs) <= 0) return false;
    char byte;
    return ::recv(m_fd, &byte, 1, 0) <= 0;
}

std::string readyBody(int isReady, int readyId, const std::string& playerInfo) {
    return R"({"cmd":4097,"data":{"isReady":)" + std::to_string(isReady) + R"(,"readyId":)" +
           std::to_string(readyId) + R"(},"PlayerInfo":)" + playerInfo + "}";
}

Json::Value json(const std::string& text) {
    Json::Value v;
    std::istringstream in(text);
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &v, &errors)) << text;
    return v;
}

std::unique_ptr<ZD::Net::ZDPacket> makePacket(int code, const std::string& body, int sock) {
    auto p = std::make_unique<ZD::Net::ZDPacketImpl>();
    p->setCode(code);
    p->setSock(sock);
    p->setBody(body.data(), static_cast<int>(body.size()));
    return p;
}

}  // namespace ZDEngTest
