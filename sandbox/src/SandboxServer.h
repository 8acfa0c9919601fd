// The sandbox game's web server on 127.0.0.1: entry page, game page, "config.xml", the web service under
// "/service/" and the game client's resources under "/res/". create() loads accounts and resources;
// the site keys are read too, or, at first start, generated on a thread of their own so that the
// server answers at once (requests that need a key wait for them). It answers only requests whose Host
// header names the loopback address (421 otherwise) and bodies up to kMaxBodyBytes (413 beyond).
// Request handlers run on cpp-httplib's worker threads and only read, except the seat counter
// (m_seatMutex), the login queue (inside LoginService) and the characters made (inside CharacterService).
#pragma once

#include "AccountStore.h"
#include "CharacterService.h"
#include "GameClock.h"
#include "LoginService.h"
#include "SiteKey.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace sandbox {

struct SandboxOptions {
    std::string host = "127.0.0.1";
    int port = 18080;                           // 0: any free port (tests)
    std::filesystem::path dataDir;              // empty: the build's sandbox/data (outside the sources), or
                                                // installed, $XDG_DATA_HOME/norrwisp/sandbox
    std::filesystem::path resourceDir;          // the packed game client; empty: the build's output, or
                                                // installed, BINDIR/../share/norrwisp/sandbox
    bool autologin = false;
    std::vector<std::string> seats;             // --seats A,B,...: the accounts of the autologin seats
                                                // (default: the playable demo accounts)
    int clockOffsetMinutes = 0;                 // --clock-offset: the game's clock against local time
    std::optional<int> gameTime;                // --game-time HH:MM (minute of the day): the clock offset
                                                // that makes the game's clock read it at start
    std::optional<int> tzFor;                   // --tz-for HH:MM: print a TZ value and exit
};

// Parses --port N, --data DIR, --res DIR, --autologin, --seats A,B,..., --clock-offset MINUTES,
// --game-time HH:MM and --tz-for HH:MM. Nothing (and `error` set) on a bad argument.
std::optional<SandboxOptions> parseOptions(int argc, char** argv, std::string* error);

// The largest request body the server reads (a login form is well below 1 KiB).
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;

// The cookie by which --autologin tells browser profiles (positions) apart.
inline constexpr const char* kSeatCookie = "norrwisp_sandbox_seat";

class SandboxServer {
public:
    static std::unique_ptr<SandboxServer> create(const SandboxOptions& options, std::string* error);
    // The same with the routes installed on `http`: a server of the caller's making, e.g. one that feeds
    // requests from memory to the handlers without a socket.
    static std::unique_ptr<SandboxServer> create(const SandboxOptions& options, std::string* error,
                                                 std::unique_ptr<httplib::Server> http);
    ~SandboxServer();

    // Binds the listening socket; returns the port, or -1.
    int bind();
    // Serves until stop(); call after bind().
    void run();
    // Safe from any thread.
    void stop();

    const AccountStore& accounts() const { return *m_accounts; }
    const GameClock& clock() const { return m_clock; }
    // These wait until the site keys are ready; they throw when the keys could not be made.
    const SiteKey& siteKey(const std::string& site) const { return *keyed().keys.at(site); }
    LoginService& loginService() const { return *keyed().login; }

private:
    // What exists once the site keys do.
    struct Keyed {
        std::map<std::string, std::unique_ptr<SiteKey>> keys;
        std::unique_ptr<LoginService> login;
        std::string configXml;
    };

    SandboxServer() = default;
    static std::shared_ptr<Keyed> makeKeyed(const SandboxServer& server);
    const Keyed& keyed() const;
    void installRoutes();
    // The demo account for a visitor of the entry page: the seat named by the cookie or the "seat" value,
    // otherwise the next seat in turn.
    int seatFor(const std::string& cookieHeader, const std::string& seatParam, bool* fresh);

    SandboxOptions m_options;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<CharacterService> m_characters;
    std::vector<const Account*> m_seats;  // the autologin seats, in order
    GameClock m_clock;
    std::shared_future<std::shared_ptr<Keyed>> m_keyed;  // null inside: the keys could not be made
    std::map<std::string, std::string> m_resources;     // name -> bytes
    std::map<std::string, std::string> m_resourceMd5;   // name -> MD5 (hex)
    std::string m_checksums;
    std::unique_ptr<httplib::Server> m_http;
    std::mutex m_seatMutex;
    int m_nextSeat = 0;  // guarded by m_seatMutex
    std::atomic<int> m_port{0};  // set by bind(), before any request
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequested{false};
};

}  // namespace sandbox
