// The web service's character creation, for the accounts without a character: "createrole" (the
// registration module's figure choice) and "activaterole" (the partner activation of an account that came
// from a partner site, named by its "rid"). Both ask for the account's password, as the login does. A
// character made here lasts as long as the server runs: the account file is left as it is, so every start
// shows character creation afresh. Called from the HTTP worker threads; m_mutex guards m_created.
#pragma once

#include "AccountStore.h"

#include <mutex>
#include <set>
#include <string>

namespace sandbox {

// The figures the registration module offers, numbered from 1.
inline constexpr int kFigureCount = 4;

struct RoleRequest {
    std::string user;
    std::string password;
    std::string site;
    int figure = 0;        // createrole: 1..kFigureCount
    std::string rid;       // activaterole: the account's partner identifier
    bool partner = false;  // activaterole
};

struct RoleAnswer {
    bool value = false;
    std::string message;
    long long userId = 0;
    std::string nickName;
};

class CharacterService {
public:
    explicit CharacterService(const AccountStore& accounts);

    // Whether the account has a character: active in the account file, or made here.
    bool hasCharacter(const Account& account) const;
    RoleAnswer create(const RoleRequest& request);
    std::string createXml(const RoleRequest& request);

private:
    const AccountStore& m_accounts;
    mutable std::mutex m_mutex;
    std::set<std::string> m_created;  // user names; guarded by m_mutex
};

}  // namespace sandbox
