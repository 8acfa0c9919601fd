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

RobotFixture::RobotFixture(Start start, int readyId) {
    switch (start) {
    case Start::Position1:
        robot.m_robotId = 1;
        robot.m_awaitCode = 0;
        break;
    case Start::Fresh:
        break;
    case Start::Handshake:
        receive(CODE_READY, readyBody(1, readyId));
        EXPECT_EQ(robot.m_robotId, readyId);
        host.clear();
        break;
    }
}

RobotFixture::~RobotFixture() = default;

void RobotFixture::switchRunOn() {
    Json::Value run(Json::objectValue);
    run["cmd"] = SetRun;
    run["isRun"] = true;
    robot.handleCommand(run);
}

}  // namespace ZDEng::test
