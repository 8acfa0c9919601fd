// The engine library's public face: the engine the host creates, the listener the host implements, and
// the player record that crosses between them by address. Self-contained: the standard library only.
//
// Threads: the host calls ZDEngine's operations on its own thread. The listener is called on the
// engine's threads (see ZDEngineListener); texts and records handed to it are valid only during the call.
#pragma once

#include <memory>
#include <string>
#include <vector>

// What the library exports, this header's classes and nothing else: on Windows the DLL's exports
// (dllexport while the DLL is built, ZDENG_BUILDING; dllimport in the program that links it), elsewhere
// the symbols left visible in a library built with -fvisibility=hidden. ZDENG_STATIC: the same sources
// linked statically (the tests), which export nothing.
#if defined(ZDENG_STATIC)
#define ZDENG_API
#elif defined(_WIN32) && defined(ZDENG_BUILDING)
#define ZDENG_API __declspec(dllexport)
#elif defined(_WIN32)
#define ZDENG_API __declspec(dllimport)
#elif defined(ZDENG_BUILDING)
#define ZDENG_API __attribute__((visibility("default")))
#else
#define ZDENG_API
#endif

namespace ZDEng {

class ZDNetWorkListener;
class ZDEngineImpl;

// The character's figures, filled from the movie's player object. Texts are the bytes the movie sent.
struct PlayerInfo {
    std::string nickName;
    int weary = 0;
    int point = 0;
    int strategy = 0;
    int grades = 0;
    int exp = 0;
    int maxExp = 0;
    int hp = 0;
    int maxHP = 0;
    int gold = 0;
    int poputlation = 0;
    int waterCrystal = 0;
    int userId = 0;
    int reserved = 0;          // no player member fills it; travels with the record
    std::string reservedText;  // likewise
    std::string sysCurtime;
};

// One queued task of a robot's snapshot (ZDEngine::snapshotRobot), the members of a "tasks" entry of
// ZDEngine::describeRobot's text.
struct TaskSnapshot {
    enum State { Waiting = 0, Selected = 1, Done = 2 };  // Done: sent, removed at the next tick
    std::string label;    // UTF-8
    int code = 0;         // the request's code
    int reply = 0;        // the awaited reply's code; 0: none
    double priority = 0;  // larger runs first
    bool quiet = false;   // runs without a log line
    State state = Waiting;
    int dueInMs = 0;      // negative when overdue
};

// A robot's snapshot as plain values (ZDEngine::snapshotRobot): the same figures as the members of
// ZDEngine::describeRobot's text, for a host that reads them every second and has no use for the text.
struct RobotSnapshot {
    int robotId = 0;
    bool ready = false;
    bool running = false;
    int awaitCode = 0;        // 0: no reply awaited
    int awaitMs = 0;          // 0 when nothing is awaited
    int sinceRequestMs = -1;  // -1: no request yet
    int sinceReplyMs = -1;    // -1: no frame yet
    std::vector<TaskSnapshot> tasks;  // by dueInMs, ties in queue order
};

// Host command types, engine to host (the `type` argument of ZDEngineListener::onCommand).
enum HostCommandType {
    RobotReady = 2,     // data: address of the robot's PlayerInfo, as const char*
    MovieRequest = 3,   // data: compact JSON text for the injected movie, ending in a line feed
    PlayerUpdate = 5,   // data: address of the robot's PlayerInfo
    GameMessage = 6,    // data: one game message text
};

// Host commands, host to engine (the "cmd" member of the JSON given to ZDEngine::onCommand).
enum EngineCommand {
    SetRun = 1,    // "isRun": boolean
    SetConfs = 4,  // "confs": the position's settings document
    // "linkSecret": a non-empty text. For the whole engine ("robotId" is not looked at): from then on a
    // connection's packets reach its robot only after a ready handshake that carries the same text as
    // its member "linkSecret" has made the robot ready; a connection without one 30 s after it opened
    // is closed. An engine never given a secret lets every connection's packets reach its robot.
    SetLinkSecret = 7,
};

// Implemented by the host. onCommand arrives on the dispatch thread, inside the host-callback lock, so
// two commands never overlap; onDebug and onLog may arrive on any engine thread, and on the host's own
// thread from inside ZDEngine::onCommand. A callback returns promptly and never waits for the host's
// GUI thread. The host owns the listener and keeps it alive until the engine is destroyed.
class ZDENG_API ZDEngineListener {
public:
    virtual void onCommand(int robotId, int type, const char* data);
    virtual void onDebug(int robotId, const char* text);
    virtual void onLog(int robotId, const char* text);
    virtual ~ZDEngineListener() = default;
};

// The engine: one per process. Created, given a listener and started by the host; destroyed at exit,
// which stops the local server (its threads end) before the robots go.
//
// Threads: the host's thread calls the public operations; the server's threads reach the engine through
// its ZDNetWorkListener. Inside (ZDEngineImpl, not part of this header), the engine lock guards the
// registry and every robot, and the host-callback lock m_CrtToEngineListener, taken after it, guards the
// listener's replacement and every host command. Both are re-entrant, so the host may call onCommand
// and describeRobot from inside a callback.
class ZDENG_API ZDEngine {
public:
    ZDEngine();
    ~ZDEngine();
    ZDEngine(const ZDEngine&) = delete;
    ZDEngine& operator=(const ZDEngine&) = delete;

    enum EngineState { Created = 0, Paused = 1, Running = 2 };

    // The engine version text, compared with the version the maker's update service reports.
    static const char* GetVersion();

    // Starts the local server on 127.0.0.1:10000; false if it cannot listen (the engine stays Created).
    bool start();
    // Running becomes Paused: robots are no longer ticked, packets still reach them.
    void stop();
    // Paused becomes Running.
    void restart();
    int state() const { return m_state; }

    void setZDEngineListener(ZDEngineListener* listener);

    // Routes a host command (JSON with "robotId", "cmd" and its members) to one robot, or to all for
    // robotId 0. True only when one robot received it; SetLinkSecret goes to the engine itself, true
    // when the secret was taken.
    static bool onCommand(const char* json);
    // Drops the connection and the robot with that id.
    void delRobotById(int robotId);
    void stopRobot(int robotId);
    void restartRobot(int robotId);

    // A read-only snapshot of the robot with that id (the first in registry order, as commands find
    // it), for the host's schedule views and watchdog. Compact UTF-8 JSON, one object:
    //   {"robotId":1,"ready":true,"running":true,"awaitCode":4131,"awaitMs":12000,
    //    "sinceRequestMs":3400,"sinceReplyMs":1200,
    //    "tasks":[{"label":"内政征收","code":4131,"reply":4131,"priority":9.1,"quiet":false,
    //              "state":"waiting","dueInMs":-200}, ...]}
    // - ready: the movie's handshake named a position; running: auto-play is on.
    // - awaitCode: the reply the robot waits for before its queue runs again, awaitMs: for how long;
    //   both 0 when nothing is awaited.
    // - sinceRequestMs: since the robot's last request to the movie; sinceReplyMs: since the last frame
    //   the movie sent on the link (any code); -1 when there has been none.
    // - tasks: every queued task with its label, send code, awaited reply code (0: none), priority
    //   (larger runs first), quiet flag, state ("waiting", "selected" or "done": sent, removed at the
    //   next tick) and milliseconds until due (negative when overdue), ordered by dueInMs (ties in
    //   queue order).
    // Empty when no robot has that id. Taken inside the engine lock and cheap (microseconds for a full
    // task set); safe on any thread, also from inside a listener callback.
    static std::string describeRobot(int robotId);

    // The same snapshot as describeRobot, as plain values written into `snapshot` (its task list's
    // room is reused): no text is written or read. False, and `snapshot` left as it was, when no robot
    // has that id. Taken inside the engine lock; safe on any thread, also from inside a callback.
    static bool snapshotRobot(int robotId, RobotSnapshot& snapshot);

    static void outputDebugById(int robotId, const char* text);
    static void outputLogById(int robotId, const char* text);
    static void outputDebugBySock(int sock, const char* text);

    // Delivers a host command inside the host-callback lock, if a listener is set.
    static void command(int robotId, int type, const char* data);
    // Queues a packet for sending on `sock`; nothing without a server, without data or with len <= 0.
    static void sendMsg(int sock, int code, const char* data, int len);

    // Lets a test or tool choose the listening port before start(); 10000 by default, 0 for any free
    // port. listenPort() is the port the server listens on once started (the chosen one before).
    void setListenPort(int port);
    int listenPort() const;

    // The engine's own developer trace on standard error (link errors, dropped packets, closed
    // connections): without this call it follows the environment variable NORRWISP_TRACE ("1": on);
    // once called, `enabled` decides for the whole process. A host with switches of its own for its
    // diagnostics calls it after reading them, so both follow the same switch. Safe on any thread.
    static void setTraceEnabled(bool enabled);

protected:
    // One pass of the loop: ticks every robot while Running (the dispatch thread, inside the engine lock).
    void loop();
    // Registers a robot for a new connection, unless one is registered for `sock`.
    void addRobot(int sock);
    // Destroys the robot of `sock` and forgets it.
    void delRobot(int sock);
    // Hands a received packet (a ZDPacket) to the robot of its socket.
    void dispatchMsg(char* packet);

private:
    friend class ZDNetWorkListener;
    friend class ZDEngineImpl;

    std::unique_ptr<ZDEngineImpl> m_pImpl;  // the registry, the locks, the server's listener
    int m_state;                            // EngineState; changed inside the engine lock
};

}  // namespace ZDEng
