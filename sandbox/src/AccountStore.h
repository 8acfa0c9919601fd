// The sandbox game's accounts: the file "accounts.json" in the data folder, written with defaults at
// first start (five playable demo accounts, then the special ones that show the login queue, character
// creation and each login error). The store is read-only after loading: safe from any thread.
//
// The file keeps the passwords in clear because the game page must hand each demo account's password
// to the movie as the flashvar "key"; the file is created owner-only and the passwords are drawn at
// random at first start.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

struct Account {
    std::string user;
    std::string password;
    std::string site;
    long long userId = 0;
    std::string nickName;
    bool active = true;           // has a character; without one the movie runs character creation
    bool playable = false;        // one of the demo accounts handed out by --autologin
    std::string p2;               // non-empty: the login goes through "login2" and must carry this value
    std::string rid;              // partner identifier passed to the movie
    std::optional<std::string> answer;  // the web service's fixed answer message for this account
    bool answerWithoutMessage = false;  // answer the login with no "message" at all
    std::vector<int> queue;       // queue positions answered before the login succeeds
    std::string note;             // what the account demonstrates, shown on the entry page
};

struct Site {
    std::string id;
    std::string name;
};

class AccountStore {
public:
    // Reads `file`, or writes the defaults there first when it does not exist. Null on a broken file.
    static std::unique_ptr<AccountStore> loadOrCreate(const std::filesystem::path& file, std::string* error);
    // The accounts of an account file's text (`name` names it in `error`). Null on a broken text.
    static std::unique_ptr<AccountStore> fromText(std::istream& text, const std::string& name, std::string* error);
    static std::vector<Account> defaults();

    explicit AccountStore(std::vector<Account> accounts);

    const std::vector<Account>& accounts() const { return m_accounts; }
    const Account* find(const std::string& user) const;
    // The playable accounts, in file order.
    std::vector<const Account*> playable() const;

    static const std::vector<Site>& sites();
    static const Site* findSite(const std::string& id);

private:
    std::vector<Account> m_accounts;
};

// The login error messages the web service can answer, in the order the special accounts use them.
const std::vector<std::string>& loginErrorMessages();

}  // namespace sandbox
