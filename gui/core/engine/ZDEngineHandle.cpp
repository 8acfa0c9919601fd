// The real engine behind EngineHandle: a thin forwarder to ZDEng's ZDEngine.
#include "engine/EngineHandle.h"

#include "ZDEngine.h"
#include "engine/EngineSnapshot.h"
#include "shell/Trace.h"

namespace norr::gui {
namespace {

// Threads: as EngineHandle. The engine guards its own state.
class ZDEngineHandle : public EngineHandle {
public:
    // The engine writes its own trace straight to standard error; it follows the program's switch for
    // the engine's lines, the category norrwisp.engine (NORRWISP_TRACE=1, QT_LOGGING_RULES over it).
    // The handle is made once the application object exists, when Qt has applied every rule.
    ZDEngineHandle() { ZDEng::ZDEngine::setTraceEnabled(lcEngine().isDebugEnabled()); }

    void setListener(ZDEng::ZDEngineListener* listener) override { m_engine.setZDEngineListener(listener); }
    bool start() override { return m_engine.start(); }
    void setListenPort(int port) override { m_engine.setListenPort(port); }
    int listenPort() const override { return m_engine.listenPort(); }
    bool onCommand(const std::string& json) override { return ZDEng::ZDEngine::onCommand(json.c_str()); }
    void delRobotById(int robotId) override { m_engine.delRobotById(robotId); }
    std::string version() const override { return ZDEng::ZDEngine::GetVersion(); }
    std::string describeRobot(int robotId) const override { return ZDEng::ZDEngine::describeRobot(robotId); }
    std::optional<RobotSnapshot> robotSnapshot(int robotId) const override {
        ZDEng::RobotSnapshot snapshot;
        if (!ZDEng::ZDEngine::snapshotRobot(robotId, snapshot)) {
            return std::nullopt;
        }
        return fromEngineSnapshot(snapshot);
    }

private:
    ZDEng::ZDEngine m_engine;
};

}  // namespace

std::unique_ptr<EngineHandle> createZDEngine() { return std::make_unique<ZDEngineHandle>(); }

}  // namespace norr::gui
