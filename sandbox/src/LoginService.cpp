#include "LoginService.h"

#include "Markup.h"
#include "SecretCompare.h"

#include <httplib.h>

#include <charconv>

namespace sandbox {

namespace {

struct Credentials {
    std::string user;
    std::string password;
    long long userId = 0;
};

// "escapedName|password|tempPassword|userId". The password may itself hold "|", so the name is cut at
// the first bar and the last two fields at the last two.
std::optional<Credentials> parseCredentials(const std::string& plain)
{
    const auto first = plain.find('|');
    const auto last = plain.rfind('|');
    if (first == std::string::npos || last == first) return std::nullopt;
    const auto middle = plain.rfind('|', last - 1);
    if (middle == first || middle == std::string::npos) return std::nullopt;
    Credentials c;
    c.user = httplib::detail::decode_url(plain.substr(0, first), false);
    c.password = plain.substr(first + 1, middle - first - 1);
    const std::string id = plain.substr(last + 1);
    const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), c.userId);
    if (ec != std::errc() || ptr != id.data() + id.size()) return std::nullopt;
    return c;
}

// The one answer to every failure of the login secret.
constexpr const char* kSecretRefused = "Login Invalidation";

LoginAnswer failure(std::string message)
{
    LoginAnswer a;
    a.message = std::move(message);
    return a;
}

}  // namespace

LoginService::LoginService(const AccountStore& accounts, const CharacterService& characters,
                           std::map<std::string, const SiteKey*> keys, std::string gameAddress, int gamePort)
    : m_accounts(accounts), m_characters(characters), m_keys(std::move(keys)), m_gameAddress(std::move(gameAddress)),
      m_gamePort(gamePort)
{
}

std::string LoginService::selectList(const std::string& user, const std::string& site) const
{
    std::string xml = "<Result>";
    const Account* a = m_accounts.find(user);
    if (a && a->site == site && m_characters.hasCharacter(*a)) {
        xml += "<Item ID=\"" + std::to_string(a->userId) + "\" NickName=\"" + xmlEscape(a->nickName) +
               "\" Site=\"" + xmlEscape(a->site) + "\" Active=\"true\" />";
    }
    return xml + "</Result>";
}

LoginAnswer LoginService::login(const LoginRequest& request)
{
    const auto key = m_keys.find(request.site);
    if (key == m_keys.end() || !key->second) return failure("Parameter Site Data Error");
    // One path for every "p": the key turns a block with wrong padding into a message of its own, which
    // then fails as a wrong name or password does; the answer is decided once, at the end.
    const std::string plain = key->second->decryptSecret(request.p);
    const auto credentials = parseCredentials(plain);
    const Account* account = credentials ? m_accounts.find(credentials->user) : nullptr;
    const bool passwordOk = sameSecret(account ? account->password : std::string(),
                                       credentials ? credentials->password : std::string());
    if (!credentials || !account || !passwordOk) return failure(kSecretRefused);
    if (account->site != request.site) return failure("Parameter Site Data Error");
    if (credentials->userId != 0 && credentials->userId != account->userId) return failure(kSecretRefused);
    // An account from a partner site logs in only through login2 with its own p2 value, and only it does.
    const bool p2Expected = !account->p2.empty();
    if (p2Expected != request.viaLogin2 || (p2Expected && request.p2 != account->p2))
        return failure(kSecretRefused);
    if (account->answerWithoutMessage) return LoginAnswer{};
    if (account->answer) return failure(*account->answer);
    if (!account->queue.empty()) {
        std::lock_guard<std::mutex> guard(m_mutex);
        std::size_t& step = m_queueStep[account->user];
        if (step < account->queue.size()) {
            const int position = account->queue[step++];
            return failure(std::to_string(position) + "|" + std::to_string(position / 60 + 1) + "|" +
                           std::to_string(account->queue.front() + 480));
        }
        step = 0;  // the next login queues again
    }
    LoginAnswer ok;
    ok.message = "Login Succeed";
    ok.value = true;
    ok.userId = account->userId;
    return ok;
}

std::string LoginService::loginXml(const LoginRequest& request)
{
    const LoginAnswer a = login(request);
    std::string xml = "<Result value=\"" + std::string(a.value ? "true" : "false") + "\"";
    if (a.message) xml += " message=\"" + xmlEscape(*a.message) + "\"";
    xml += " userId=\"" + std::to_string(a.userId) + "\"";
    if (a.value) xml += " Address=\"" + xmlEscape(m_gameAddress) + "\" Port=\"" + std::to_string(m_gamePort) + "\"";
    return xml + " />";
}

}  // namespace sandbox
