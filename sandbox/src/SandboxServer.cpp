/*
 * Sets up and serves the sandbox over HTTP. parseOptions() turns the command line into a
 * SandboxOptions, create() loads the accounts and resources it points to and installs the routes,
 * and bind(), run() and stop() then drive the httplib server. Whatever depends on the site keys
 * sits in one Keyed object behind a shared future, which create() fills itself or leaves to a
 * thread; handlers reach it through keyed(), which blocks until it is ready. The handlers and that
 * thread hold the server's address, so it must outlive both.
 */
#include "SandboxServer.h"

#include "LoopbackHost.h"
#include "Markup.h"
#include "SandboxPages.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef NORRWISP_SANDBOX_RES_DIR
// Fallbacks for a build that does not define these; being relative, they resolve against the
// working directory of the process.
#define NORRWISP_SANDBOX_RES_DIR "res"
#endif
#ifndef NORRWISP_SANDBOX_DATA_DIR
#define NORRWISP_SANDBOX_DATA_DIR "sandbox-data"
#endif
// Where an installed tree keeps the game client, relative to the folder of the server's executable.
#ifndef NORRWISP_SANDBOX_INSTALLED_RES
#define NORRWISP_SANDBOX_INSTALLED_RES "../share/norrwisp/sandbox"
#endif

namespace sandbox {

namespace fs = std::filesystem;

namespace {

// Goes into a successful login answer as its Port, by way of makeKeyed(); the socket of this
// server uses m_options.port instead.
constexpr int kGameServerPort = 9100;
// In minutes, the bound for --clock-offset in both directions: 1440 and -1440 pass, 1441 is
// refused.
constexpr int kMaxClockOffset = 24 * 60;  // named in the login answer; the client simulates the game server
constexpr const char* kScriptType = "text/javascript; charset=utf-8";

// The installed game client beside the server's executable, or an empty path when this server runs
// from its build tree (or the folder is not there).
fs::path installedResourceDir()
{
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // For an executable /opt/x/bin/server the default gives /opt/x/bin/../share/norrwisp/sandbox,
    // normalized to /opt/x/share/norrwisp/sandbox.
    const fs::path dir = (executable.parent_path() / NORRWISP_SANDBOX_INSTALLED_RES).lexically_normal();
    return fs::is_directory(dir, ec) ? dir : fs::path();
}

// An installed server's accounts and keys: the user's data directory, where a desktop start of the
// program keeps its files too ($XDG_DATA_HOME/norrwisp, with the sandbox's in sandbox/ as run.sh has them).
fs::path userDataDir()
{
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask; without HOME as
    // well, the path starts at the working directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "norrwisp" / "sandbox";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "norrwisp" / "sandbox";
}

std::string md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    std::string hex;
    char buf[3];
    for (unsigned int i = 0; i < len; ++i) {
        // Two digits per byte with a leading zero, so the 16 bytes of an MD5 give 32 characters;
        // the third element of buf holds the terminating null.
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        hex += buf;
    }
    return hex;
}

// Reads the number at the start of the text and ignores what follows: "12abc" gives 12. Empty
// text, a leading space or "+", and a value too large for int give nothing.
std::optional<int> leadingNumber(const std::string& text)
{
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr == text.data()) return std::nullopt;
    return value;
}

// A signed decimal number and nothing else ("+15", "-90").
std::optional<int> wholeNumber(std::string text)
{
    // std::from_chars takes a minus sign but no plus, so the plus is dropped first: "+15" is read
    // as "15". Unlike leadingNumber(), trailing text such as in "15m" is refused, because ptr then
    // stops before the end.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Walks the header part by part between semicolons and returns the first match. For the name
// "seat", "a=1; seat=2" is cut into "a=1", which does not match, and " seat=2", which loses its
// space and yields "2". A missing cookie and an empty one both give an empty string.
std::string cookieValue(const std::string& header, const std::string& name)
{
    std::size_t pos = 0;
    while (pos < header.size()) {
        auto end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string part = header.substr(pos, end - pos);
        const auto start = part.find_first_not_of(' ');
        if (start != std::string::npos) part = part.substr(start);
        // The "=" belongs to the comparison, so a cookie whose name merely begins with the wanted
        // name does not match.
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        pos = end + 1;
    }
    return {};
}

// Keeps a client error text printable and short before it goes to the console.
std::string printable(std::string text)
{
    if (text.size() > 400) text.resize(400);
    for (char& c : text) {
        // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
        // the UTF-8 text would turn into spaces. Line breaks do become spaces, which keeps a
        // client's text on one console line.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

}  // namespace

std::optional<SandboxOptions> parseOptions(int argc, char** argv, std::string* error)
{
    SandboxOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches below and ends
        // up reported as an unknown argument.
        const bool hasValue = i + 1 < argc;
        if (arg == "--autologin") {
            o.autologin = true;
        } else if (arg == "--seats" && hasValue) {
            std::stringstream names(argv[++i]);
            // Empty names are dropped, so "a,,b" gives a and b; a second --seats adds to the
            // first.
            for (std::string name; std::getline(names, name, ',');) {
                if (!name.empty()) o.seats.push_back(name);
            }
        } else if (arg == "--port" && hasValue) {
            const auto port = leadingNumber(argv[++i]);
            if (!port || *port < 0 || *port > 65535) {
                if (error) *error = "bad port";
                return std::nullopt;
            }
            o.port = *port;
        } else if (arg == "--data" && hasValue) {
            o.dataDir = argv[++i];
        } else if (arg == "--res" && hasValue) {
            o.resourceDir = argv[++i];
        } else if (arg == "--clock-offset" && hasValue) {
            const auto minutes = wholeNumber(argv[++i]);
            if (!minutes || std::abs(*minutes) > kMaxClockOffset) {
                if (error) *error = "bad clock offset (minutes, at most a day either way): " + std::string(argv[i]);
                return std::nullopt;
            }
            o.clockOffsetMinutes = *minutes;
        } else if ((arg == "--game-time" || arg == "--tz-for") && hasValue) {
            const auto minute = parseTimeOfDay(argv[++i]);
            if (!minute) {
                if (error) *error = "bad time of day (HH:MM): " + std::string(argv[i]);
                return std::nullopt;
            }
            (arg == "--game-time" ? o.gameTime : o.tzFor) = *minute;
        } else {
            if (error) *error = "unknown argument: " + arg;
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the two options does not matter. An explicit
    // --clock-offset 0 equals the default and is accepted beside --game-time.
    if (o.gameTime && o.clockOffsetMinutes != 0) {
        if (error) *error = "--game-time and --clock-offset both set the game's clock; give one";
        return std::nullopt;
    }
    return o;
}

std::unique_ptr<SandboxServer> SandboxServer::create(const SandboxOptions& options, std::string* error)
{
    return create(options, error, std::make_unique<httplib::Server>());
}

// Fails with a null pointer when the accounts, a named seat or existing site keys cannot be
// loaded. The order counts: the accounts, characters and resource checksums must be complete
// before makeKeyed() reads them, possibly on another thread.
std::unique_ptr<SandboxServer> SandboxServer::create(const SandboxOptions& options, std::string* error,
                                                     std::unique_ptr<httplib::Server> http)
{
    std::unique_ptr<SandboxServer> s(new SandboxServer());
    s->m_options = options;
    // Installed, the server finds its files relative to itself (the tree may be moved as a whole);
    // run from the build, it finds them where the build put them.
    const fs::path installed = installedResourceDir();
    // Paths given in the options win over both defaults.
    if (s->m_options.resourceDir.empty()) {
        s->m_options.resourceDir = installed.empty() ? fs::path(NORRWISP_SANDBOX_RES_DIR) : installed;
    }
    if (s->m_options.dataDir.empty()) {
        s->m_options.dataDir = installed.empty() ? fs::path(NORRWISP_SANDBOX_DATA_DIR) : userDataDir();
    }
    const fs::path dataDir = s->m_options.dataDir;

    s->m_accounts = AccountStore::loadOrCreate(dataDir / "accounts.json", error);
    if (!s->m_accounts) return nullptr;
    s->m_characters = std::make_unique<CharacterService>(*s->m_accounts);
    s->m_seats = s->m_accounts->playable();
    // Named seats replace the default ones instead of adding to them. The pointers refer to
    // accounts owned by m_accounts, and an account named twice takes two seats.
    if (!options.seats.empty()) s->m_seats.clear();
    for (const auto& name : options.seats) {
        const Account* account = s->m_accounts->find(name);
        if (!account) {
            if (error) *error = "--seats: no account " + name;
            return nullptr;
        }
        s->m_seats.push_back(account);
    }
    // The shift for --game-time is worked out once, here; afterwards the game's clock runs on from
    // that time.
    s->m_clock = GameClock(options.gameTime ? GameClock::shiftFor(*options.gameTime, std::time(nullptr))
                                            : options.clockOffsetMinutes);

    std::error_code ec;
    // With ec, a folder that cannot be opened yields no entries instead of an exception, and the
    // server starts after the warning below. Files are read into memory whole, so later changes on
    // disk are not served until the next start.
    for (const auto& entry : std::filesystem::directory_iterator(s->m_options.resourceDir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = entry.path().filename().string();
        s->m_resources[name] = bytes.str();
        s->m_resourceMd5[name] = md5Hex(s->m_resources[name]);
    }
    if (s->m_resources.empty()) {
        std::fprintf(stderr, "norrwisp-sandbox: no game client in %s (build the sandbox first)\n",
                     s->m_options.resourceDir.c_str());
    }
    // One line per resource: the MD5, two spaces, the name. The map keeps the lines sorted by
    // name.
    for (const auto& [name, md5] : s->m_resourceMd5) s->m_checksums += md5 + "  " + name + "\n";
    // Each site has its own key pair. Reading them is quick; generating them at first start is not, so
    // that runs on a thread of its own while the server already answers.
    bool allKeysExist = true;
    // A single missing key file sends all the sites through the thread below.
    for (const auto& site : AccountStore::sites()) {
        allKeysExist = allKeysExist && fs::exists(dataDir / "keys" / (site.id + ".pem"), ec);
    }
    // The reference stays valid when s is moved out to the caller, since only the pointer moves
    // and the server stays where it is on the heap.
    const SandboxServer& self = *s;
    if (allKeysExist) {
        // The result is wrapped in a ready future so that keyed() works the same way in both
        // cases. Here a failure makes create() fail; on the thread it is too late for that, so it
        // is printed and keyed() throws for the requests that need a key.
        std::promise<std::shared_ptr<Keyed>> ready;
        auto keyed = makeKeyed(self);
        if (!keyed) {
            if (error) *error = "cannot read the site keys in " + (dataDir / "keys").string();
            return nullptr;
        }
        ready.set_value(std::move(keyed));
        s->m_keyed = ready.get_future().share();
    } else {
        // The launch policy is needed: the default one may put the work off until the first
        // request asks for the keys.
        s->m_keyed = std::async(std::launch::async, [&self] {
            auto keyed = makeKeyed(self);
            if (!keyed) std::fprintf(stderr, "norrwisp-sandbox: cannot create the site keys\n");
            return keyed;
        }).share();
    }

    s->m_http = std::move(http);
    s->installRoutes();
    return s;
}

// The wait must come before the members go. m_resourceMd5 is declared after m_keyed and so is
// destroyed first, while makeKeyed() may still be reading it. m_keyed is not valid when create()
// gave up early.
SandboxServer::~SandboxServer()
{
    if (m_keyed.valid()) m_keyed.wait();  // the generating thread reads this server
}

std::shared_ptr<SandboxServer::Keyed> SandboxServer::makeKeyed(const SandboxServer& server)
{
    const auto& sites = AccountStore::sites();
    std::vector<std::unique_ptr<SiteKey>> keys(sites.size());
    {
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < sites.size(); ++i) {
            workers.emplace_back([&, i] {
                // Each worker writes its own element of a vector that no longer changes size, so
                // no lock is needed; the joins make the results visible here.
                keys[i] = SiteKey::loadOrCreate(server.m_options.dataDir / "keys" / (sites[i].id + ".pem"));
            });
        }
        for (auto& w : workers) w.join();
    }
    auto keyed = std::make_shared<Keyed>();
    std::map<std::string, const SiteKey*> view;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (!keys[i]) return nullptr;
        // The raw pointers in view survive the move on the next line, because the SiteKey objects
        // themselves stay in place. LoginService keeps such pointers, which is why Keyed owns
        // both.
        view[sites[i].id] = keys[i].get();
        keyed->keys[sites[i].id] = std::move(keys[i]);
    }
    keyed->login = std::make_unique<LoginService>(*server.m_accounts, *server.m_characters, view,
                                                  server.m_options.host, kGameServerPort);
    keyed->configXml = configXml(ConfigPaths{}, view, server.m_resourceMd5);
    return keyed;
}

const SandboxServer::Keyed& SandboxServer::keyed() const
{
    const auto& keyed = m_keyed.get();
    if (!keyed) throw std::runtime_error("the site keys could not be made");
    return *keyed;
}

int SandboxServer::bind()
{
    // Port 0 lets the system choose a port. The result goes into m_port because the Host check
    // needs the real number, which is known only now.
    const int port = m_options.port == 0 ? m_http->bind_to_any_port(m_options.host)
                     : m_http->bind_to_port(m_options.host, m_options.port) ? m_options.port : -1;
    m_port = port;
    return port;
}

void SandboxServer::run()
{
    m_running = true;
    // m_running is set before m_stopRequested is read, and stop() does the reverse, so at least
    // one side sees the other: a stop that comes early either skips the loop here or waits for it
    // to start.
    if (!m_stopRequested) m_http->listen_after_bind();
    m_running = false;
}

void SandboxServer::stop()
{
    // httplib ignores a stop that comes before its loop has started, so wait for the loop first.
    m_stopRequested = true;
    while (m_running && !m_http->is_running()) std::this_thread::yield();
    m_http->stop();
}

// Seats count from 1 in the parameter and the cookie and from 0 in the result. A valid parameter
// beats the cookie, and the cookie beats the counter; a number out of range, say 5 with 4 seats,
// is passed over. `fresh` tells the caller to set the cookie. There must be at least one seat, as
// the remainder below divides by their number.
int SandboxServer::seatFor(const std::string& cookieHeader, const std::string& seatParam, bool* fresh)
{
    const int seats = static_cast<int>(m_seats.size());
    *fresh = false;
    if (const auto asked = leadingNumber(seatParam); asked && *asked >= 1 && *asked <= seats) {
        *fresh = true;
        return *asked - 1;
    }
    if (const auto known = leadingNumber(cookieValue(cookieHeader, kSeatCookie)); known && *known >= 1 && *known <= seats)
        return *known - 1;
    std::lock_guard<std::mutex> guard(m_seatMutex);
    *fresh = true;
    const int seat = m_nextSeat;
    // With 3 seats the turns go 0, 1, 2, 0.
    m_nextSeat = (m_nextSeat + 1) % seats;
    return seat;
}

void SandboxServer::installRoutes()
{
    httplib::Server& http = *m_http;

    http.set_payload_max_length(kMaxBodyBytes);
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // A missing Host header counts 0 and a repeated one 2 or more, so both are refused. m_port
        // is read per request, which lets the handler be installed before bind() has chosen the
        // port.
        if (req.get_header_value_count("Host") == 1 && isLoopbackHost(req.get_header_value("Host"), m_port))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 421;
        res.set_header("Connection", "close");
        res.set_content("This server answers only to 127.0.0.1, localhost and [::1].\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });

    http.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/entry.html"); });

    http.Get("/entry.html", [this](const httplib::Request& req, httplib::Response& res) {
        // Without any seat, autologin falls through to the entry page.
        if (m_options.autologin && !m_seats.empty()) {
            bool fresh = false;
            const int seat = seatFor(req.get_header_value("Cookie"), req.get_param_value("seat"), &fresh);
            if (fresh) {
                // Stored counting from 1, as seatFor() expects it back; without an expiry the
                // cookie lasts for the browser session.
                res.set_header("Set-Cookie", std::string(kSeatCookie) + "=" + std::to_string(seat + 1) +
                                                 "; Path=/; HttpOnly; SameSite=Lax");
            }
            res.set_redirect("/game.jsp?account=" + urlComponent(m_seats[static_cast<std::size_t>(seat)]->user));
            return;
        }
        res.set_content(entryPageHtml(*m_accounts, m_options.autologin), "text/html; charset=utf-8");
    });

    http.Get("/game.jsp", [this](const httplib::Request& req, httplib::Response& res) {
        const Account* account = m_accounts->find(req.get_param_value("account"));
        if (!account) {
            res.status = 404;
            res.set_content(notFoundHtml("Account"), "text/html; charset=utf-8");
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(gamePageHtml(*m_accounts, *account), "text/html; charset=utf-8");
    });

    http.Get("/config.xml", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        // Waits for the keys, since the text is built in makeKeyed() together with them.
        res.set_content(keyed().configXml, "text/xml; charset=utf-8");
    });

    // Uses no key itself, yet waits for them too, because the LoginService comes into being only
    // with the keys.
    auto selectList = [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(loginService().selectList(req.get_param_value("username"), req.get_param_value("site")),
                        "text/xml; charset=utf-8");
    };
    http.Get("/service/loginselectlist", selectList);
    http.Post("/service/loginselectlist", selectList);

    for (const bool second : {false, true}) {
        http.Post(second ? "/service/login2" : "/service/login", [this, second](const httplib::Request& req,
                                                                                   httplib::Response& res) {
            LoginRequest login;
            login.p = req.get_param_value("p");
            login.site = req.get_param_value("site");
            login.p2 = req.get_param_value("p2");
            // login() compares this with whether the account has a p2 value, so the same form can
            // succeed on one path and be refused on the other.
            login.viaLogin2 = second;
            res.set_content(loginService().loginXml(login), "text/xml; charset=utf-8");
        });
    }

    for (const bool partner : {false, true}) {
        http.Post(partner ? "/service/activaterole" : "/service/createrole", [this, partner](const httplib::Request& req,
                                                                                           httplib::Response& res) {
            RoleRequest role;
            role.user = req.get_param_value("username");
            role.password = req.get_param_value("password");
            role.site = req.get_param_value("site");
            // A missing or unreadable figure becomes 0, which lies below the first figure, 1.
            role.figure = leadingNumber(req.get_param_value("figure")).value_or(0);
            role.rid = req.get_param_value("rid");
            role.partner = partner;
            res.set_content(m_characters->createXml(role), "text/xml; charset=utf-8");
        });
    }

    http.Get("/service/gameclock", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(m_clock.answerXml(std::time(nullptr)), "text/xml; charset=utf-8");
    });

    auto errorLog = [](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "norrwisp-sandbox: client error log (level %s): %s\n",
                     printable(req.get_param_value("level")).c_str(), printable(req.get_param_value("text")).c_str());
        res.set_content("ok", "text/plain");
    };
    http.Get("/service/logReuest", errorLog);
    http.Post("/service/logReuest", errorLog);

    // Must be registered before the pattern below, which matches this name as well: httplib takes
    // the first route that fits.
    http.Get("/res/resouececheck.norr", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(m_checksums, "text/plain; charset=utf-8");
    });
    http.Get(R"(/res/([A-Za-z0-9_.-]+))", [this](const httplib::Request& req, httplib::Response& res) {
        // The name is just a key into the resources loaded at start, so a request opens no file.
        const auto found = m_resources.find(req.matches[1].str());
        if (found == m_resources.end()) {
            res.status = 404;
            return;
        }
        res.set_content(found->second, kScriptType);
    });
}

}  // namespace sandbox
