// The sandbox's HTTP handlers for the login ("p", the RSA-encrypted "name|password|temp|id", with "site"
// and "p2"), the character list, the entry page's seat cookie and every other route, driven in-process:
// each request is read from memory by the server's own request parser (cpp-httplib's process_request,
// reached through a subclass) and answered by the real routes, with no socket and no thread.
//
// Made once: a data folder with the default accounts and 512-bit site keys (small keys keep a login
// cheap; the handlers do not depend on the size), the server built on it with --autologin.
//
// Input: a mode byte, then
//   mode even: one raw HTTP request. Whatever it is, the answer is nothing or one HTTP answer.
//   mode odd:  lines: account number, password choice, site choice, the temp field, the id choice, p2,
//              cookie, seat. A login is made of them (its "p" encrypted with the site's key, as the movie
//              does) and posted to login or login2; then, as the password choice says, the entry page is
//              asked for with the cookie and seat. Properties: a wrong password, user or id is refused with the one "Login Invalidation"
//              answer; the right ones for a plain demo account on its site log in; the entry page sends
//              every visitor to a demo account, the one of the seat asked for when it names one.
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Markup.h"
#include "SandboxServer.h"

namespace {

using namespace sandbox;
namespace fs = std::filesystem;

void require(bool condition) {
    if (!condition) std::abort();
}

// A connection whose bytes come from memory.
class MemoryStream : public httplib::Stream {
public:
    explicit MemoryStream(const std::string& in) : m_in(in) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, m_in.size() - m_at);
        m_in.copy(ptr, n, m_at);
        m_at += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 18080;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string out;

private:
    const std::string& m_in;
    size_t m_at = 0;
};

class MemoryServer : public httplib::Server {
public:
    // The answer to one request, exactly as it would go on the wire.
    std::string serve(const std::string& request) {
        MemoryStream stream(request);
        bool closed = false;
        process_request(stream, true, closed, [](httplib::Request&) {});
        return stream.out;
    }
};

struct Sandbox {
    fs::path dir;
    MemoryServer* http = nullptr;
    std::unique_ptr<SandboxServer> server;
};

void writeKey(const fs::path& file) {
    EVP_PKEY* key = EVP_RSA_gen(512);
    require(key != nullptr);
    FILE* f = std::fopen(file.c_str(), "wb");
    require(f != nullptr && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1);
    std::fclose(f);
    EVP_PKEY_free(key);
}

Sandbox& sandboxOnce() {
    static Sandbox* made = [] {
        auto* s = new Sandbox;
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        s->dir = fs::path(base) / ("norrwisp_sandbox_fuzz." + std::to_string(getpid()));
        fs::create_directories(s->dir / "keys");
        fs::create_directories(s->dir / "res");
        for (const auto& site : AccountStore::sites()) writeKey(s->dir / "keys" / (site.id + ".pem"));
        std::atexit([] { std::error_code ec; fs::remove_all(sandboxOnce().dir, ec); });
        SandboxOptions options;
        options.port = 0;
        options.dataDir = s->dir;
        options.resourceDir = s->dir / "res";
        options.autologin = true;
        auto http = std::make_unique<MemoryServer>();
        s->http = http.get();
        std::string error;
        s->server = SandboxServer::create(options, &error, std::move(http));
        require(s->server != nullptr);
        (void)s->server->loginService();  // the keys are read
        return s;
    }();
    return *made;
}

std::string statusOf(const std::string& answer) { return answer.substr(0, std::min<size_t>(answer.size(), 12)); }

std::string post(const std::string& path, const std::string& form) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    out.resize(std::max<size_t>(out.size(), 8));
    return out;
}

int numberOf(const std::string& text) { return text.empty() ? 0 : static_cast<unsigned char>(text[0]); }

void structuredLogin(Sandbox& s, const std::vector<std::string>& f) {
    const auto& accounts = s.server->accounts().accounts();
    const Account& account = accounts[static_cast<size_t>(numberOf(f[0])) % accounts.size()];
    const int choice = numberOf(f[1]);
    // The password: right, a byte changed, or the line's text.
    std::string password = account.password;
    if (choice % 3 == 1 && !password.empty()) password[static_cast<size_t>(choice) % password.size()] ^= 1;
    if (choice % 3 == 2) password = f[1].substr(1);
    const int siteChoice = numberOf(f[2]);
    const std::string site = siteChoice % 3 == 0 ? account.site : siteChoice % 3 == 1 ? "s2" : f[2];
    const int idChoice = numberOf(f[4]);
    const std::string id = idChoice % 3 == 0 ? std::to_string(account.userId) : idChoice % 3 == 1 ? "0" : f[4];
    const bool viaLogin2 = !account.p2.empty() ? (choice & 8) == 0 : (choice & 8) != 0;
    const std::string p2 = (choice & 16) ? f[5] : account.p2;

    const std::string plain = urlComponent(account.user) + "|" + password + "|" + f[3] + "|" + id;
    const SiteKey* key = nullptr;
    for (const auto& known : AccountStore::sites()) {
        if (known.id == site) key = &s.server->siteKey(site);
    }
    const std::string p = key ? key->encryptToBase64(plain) : plain;
    const std::string form = "p=" + urlComponent(p) + "&site=" + urlComponent(site) + "&p2=" + urlComponent(p2);
    const std::string answer = s.http->serve(post(viaLogin2 ? "/service/login2" : "/service/login", form));
    // The HTTP library refuses a form longer than its limit before any handler sees it.
    if (form.size() > CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH) {
        require(statusOf(answer) == "HTTP/1.1 413");
        return;
    }
    require(statusOf(answer) == "HTTP/1.1 200");
    const bool loggedIn = answer.find("<Result value=\"true\"") != std::string::npos;
    const bool refused = answer.find("message=\"Login Invalidation\"") != std::string::npos;

    const bool rightSecret = key && password == account.password && f[3].find('|') == std::string::npos &&
                             (id == "0" || id == std::to_string(account.userId)) && !p.empty();
    if (!rightSecret && key && site == account.site) require(refused && !loggedIn);
    const bool plainDemo = account.playable && !account.answer && !account.answerWithoutMessage && account.queue.empty();
    const bool rightPartner = viaLogin2 == !account.p2.empty() && (account.p2.empty() || p2 == account.p2);
    if (rightSecret && site == account.site && plainDemo && rightPartner) require(loggedIn);
    if (loggedIn) require(rightSecret && site == account.site && rightPartner);

    // Every other input: the entry page, with a seat cookie and a seat parameter of the input's making.
    if ((choice & 32) == 0) return;
    std::string cookie = f[6];
    std::erase(cookie, '\r');
    const std::string target = "/entry.html?seat=" + urlComponent(f[7]);
    const std::string entry =
        s.http->serve("GET " + target + " HTTP/1.1\r\nHost: localhost\r\nCookie: " + cookie + "\r\n\r\n");
    // The HTTP library refuses a request line past its limit (414) before any handler sees it; within a
    // few bytes of the limit either answer is the library's to choose.
    if (target.size() + 16 > CPPHTTPLIB_REQUEST_URI_MAX_LENGTH) {
        require(statusOf(entry) == "HTTP/1.1 414" ||
                (target.size() <= CPPHTTPLIB_REQUEST_URI_MAX_LENGTH && statusOf(entry) == "HTTP/1.1 302"));
        return;
    }
    require(statusOf(entry) == "HTTP/1.1 302");
    const auto playable = s.server->accounts().playable();
    bool known = false;
    for (const Account* a : playable) {
        known = known || entry.find("Location: /game.jsp?account=" + urlComponent(a->user) + "\r\n") != std::string::npos;
    }
    require(known);
    const int seat = f[7].empty() || f[7][0] < '1' || f[7][0] > '5' || (f[7].size() > 1 && std::isdigit(static_cast<unsigned char>(f[7][1])))
                         ? 0 : f[7][0] - '0';
    if (seat >= 1 && seat <= static_cast<int>(playable.size())) {
        require(entry.find("Location: /game.jsp?account=" + urlComponent(playable[static_cast<size_t>(seat - 1)]->user) +
                           "\r\n") != std::string::npos);
        require(entry.find("Set-Cookie: norrwisp_sandbox_seat=" + std::to_string(seat) + ";") != std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Sandbox& s = sandboxOnce();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        structuredLogin(s, lines(rest));
        return 0;
    }
    const std::string answer = s.http->serve(rest);
    require(answer.empty() || answer.rfind("HTTP/1.1 ", 0) == 0);
    return 0;
}
