#include "RobotFixture.h"

namespace ZDEng::test {

norr::LocalTime mondayMorning() {
    norr::LocalTime t;
    t.year = 2024;
    t.month = 5;
    t.dayOfWeek = 1;
    t.day = 6;
    t.hour = 10;
    return t;
}

RobotFixture::RobotFixture(int handshakeAs) {
    engine.setZDEngineListener(&host);
    if (handshakeAs == 0) {
        robot.m_robotId = 1;
        robot.m_awaitCode = 0;
        return;
    }
    receive(CODE_READY, readyBody(1, handshakeAs));
    EXPECT_EQ(robot.m_robotId, handshakeAs);
    host.clear();
}

RobotFixture::~RobotFixture() { engine.setZDEngineListener(nullptr); }

void RobotFixture::switchRunOn() {
    Json::Value run(Json::objectValue);
    run["cmd"] = SetRun;
    run["isRun"] = true;
    robot.handleCommand(run);
}

}  // namespace ZDEng::test
