#include "TaskTestSupport.h"

#include "JsonWriter.h"

namespace ZDEng::test {

std::vector<int> RecordingListener::sentCodes() const {
    std::vector<int> codes;
    for (const std::string& text : commands(MovieRequest)) {
        Json::Value v;
        codes.push_back(norr::parseJson(text, v) && v["cmd"].isInt() ? v["cmd"].asInt() : -1);
    }
    return codes;
}

TaskFixture::TaskFixture() : clock(100000, norr::LocalTime{2024, 5, 1, 6, 10, 0, 0, 0}) {
    engine.setZDEngineListener(&host);
    robot.m_robotId = 1;
    robot.m_awaitCode = 0;
}

TaskFixture::~TaskFixture() { engine.setZDEngineListener(nullptr); }

std::unique_ptr<ZD::Net::ZDPacket> TaskFixture::packet(int code, const std::string& body) {
    auto p = std::make_unique<ZD::Net::ZDPacketImpl>();
    p->setCode(code);
    p->setBody(body.data(), static_cast<int>(body.size()));
    return p;
}

}  // namespace ZDEng::test
