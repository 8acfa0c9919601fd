// A robot's host for tests that run robots and task families with no engine: every debug line, log
// line and host command a robot gives is recorded as the engine's listener would receive it (the same
// events as RecordingListener's, in order, with the same record copies), and nothing else happens.
// Whatever reaches the engine's static entry points instead is not recorded, so a robot or task that
// bypasses its host shows as a missing line. Safe from any thread, as RecordingListener is.
#pragma once

#include "RecordingListener.h"
#include "robot/RobotHost.h"

namespace ZDEng::test {

class RecordingHost : public RobotHost, public RecordingListener {
public:
    void debug(int robotId, const char* text) override;
    void log(int robotId, const char* text) override;
    void command(int robotId, int type, const char* data) override;
};

}  // namespace ZDEng::test
