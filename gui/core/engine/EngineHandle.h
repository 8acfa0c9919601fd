// The program's hold on the robot engine: the few engine operations the shell uses, behind an interface
// so the shell's logic runs in tests against a recording fake instead of the real engine.
//
// Threads: created, started and destroyed on the GUI thread. onCommand may also be called on the
// engine's dispatch thread from inside a listener callback (the engine's locks are re-entrant).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/RobotSnapshot.h"

namespace ZDEng {
class ZDEngineListener;
}

namespace norr::gui {

class EngineHandle {
public:
    virtual ~EngineHandle() = default;
    // Installs the listener (not owned; it outlives the engine).
    virtual void setListener(ZDEng::ZDEngineListener* listener) = 0;
    // Starts the local server; false if it cannot listen.
    virtual bool start() = 0;
    // Chooses the local server's port before start(); an engine that cannot choose keeps 10000.
    virtual void setListenPort(int /*port*/) {}
    // The port the local server listens on (or would listen on before start), for messages.
    virtual int listenPort() const { return 10000; }
    // A host command as compact JSON; true when one robot received it.
    virtual bool onCommand(const std::string& json) = 0;
    // Drops the connection and robot of that position.
    virtual void delRobotById(int robotId) = 0;
    // The engine's version text (8-bit GBK).
    virtual std::string version() const = 0;
    // A read-only snapshot of the robot with that id as compact UTF-8 JSON (readiness, auto-play, the
    // awaited reply and its age, the queued tasks with their due times); empty when there is no such
    // robot. Safe on any thread.
    virtual std::string describeRobot(int /*robotId*/) const { return {}; }
    // The same snapshot as the program reads it, for the look a second at every open position; nullopt
    // when there is no such robot. Read from describeRobot's text unless the engine hands the figures
    // over as values (the real one does). Safe on any thread.
    virtual std::optional<RobotSnapshot> robotSnapshot(int robotId) const {
        return parseRobotSnapshot(describeRobot(robotId));
    }
};

using EngineFactory = std::function<std::unique_ptr<EngineHandle>()>;

// Hands each host command text to `engine`'s onCommand, the reply not examined: how the settings store
// sends its messages. `engine` must outlive the function.
inline std::function<void(const std::string& json)> commandSink(EngineHandle& engine) {
    return [&engine](const std::string& json) { engine.onCommand(json); };
}

// The real engine (ZDEng). Defined apart so tests that never call it need no engine at link time.
std::unique_ptr<EngineHandle> createZDEngine();

}  // namespace norr::gui
