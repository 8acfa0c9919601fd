// The game web service's account requests: the character list ("loginselectlist") and the login
// ("login", "login2") with the RSA-encrypted "p" value, the login queue and the configured error answers.
// Answers are small XML documents (see sandbox/README.md). Every failure of "p" (not a block of the key,
// wrong padding, a text that is not "name|password|temp|id", an unknown name or a wrong password) gets one
// and the same answer, by one path, so that the answer does not serve as a decryption oracle. Called from
// the HTTP server's worker threads; m_mutex guards the queue progress, everything else is immutable.
#pragma once

#include "AccountStore.h"
#include "CharacterService.h"
#include "SiteKey.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace sandbox {

struct LoginRequest {
    std::string p;
    std::string site;
    std::string p2;
    bool viaLogin2 = false;
};

struct LoginAnswer {
    std::optional<std::string> message;  // none: the answer carries no "message"
    bool value = false;
    long long userId = 0;
};

class LoginService {
public:
    LoginService(const AccountStore& accounts, const CharacterService& characters,
                 std::map<std::string, const SiteKey*> keys, std::string gameAddress, int gamePort);

    std::string selectList(const std::string& user, const std::string& site) const;
    LoginAnswer login(const LoginRequest& request);
    std::string loginXml(const LoginRequest& request);

private:
    const AccountStore& m_accounts;
    const CharacterService& m_characters;
    const std::map<std::string, const SiteKey*> m_keys;
    const std::string m_gameAddress;
    const int m_gamePort;
    std::mutex m_mutex;
    std::map<std::string, std::size_t> m_queueStep;  // guarded by m_mutex
};

}  // namespace sandbox
