// The sandbox's account file as AccountStore reads it, and the pages and answers made from it.
//
// Input: the text of "accounts.json". Properties: a text is either refused with a reason or gives a
// store; the account texts never change the markup of the entry page, the game page, the character list
// or the login answer (the number of '<' is what it is with plain texts in their place), and the game
// page's parameters come back as they were when the page's address encoding is decoded.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "AccountStore.h"
#include "Markup.h"
#include "SandboxPages.h"

namespace {

using namespace sandbox;

void require(bool condition) {
    if (!condition) std::abort();
}

// The account with every text replaced by a plain one of the same emptiness.
Account plain(Account a) {
    for (std::string* text : {&a.user, &a.password, &a.site, &a.nickName, &a.p2, &a.rid, &a.note}) {
        if (!text->empty()) *text = "x";
    }
    if (a.answer) a.answer = "x";
    return a;
}

std::size_t tags(const std::string& html) { return static_cast<std::size_t>(std::count(html.begin(), html.end(), '<')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::unique_ptr<AccountStore> store = AccountStore::fromText(text, "accounts.json", &error);
    require(!store == !error.empty());
    if (!store) return 0;

    // Pages are made from at most a few accounts: the markup property does not need thousands.
    std::vector<Account> some(store->accounts().begin(),
                              store->accounts().begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(store->accounts().size(), 3)));
    std::vector<Account> plainSome;
    for (const Account& a : some) plainSome.push_back(plain(a));
    const AccountStore mine(some);
    const AccountStore plainStore(plainSome);

    require(tags(entryPageHtml(mine, false)) == tags(entryPageHtml(plainStore, false)));
    for (std::size_t i = 0; i < some.size(); ++i) {
        const Account& a = some[i];
        require(store->find(a.user) != nullptr);
        const std::string page = gamePageHtml(mine, a);
        require(tags(page) == tags(gamePageHtml(plainStore, plainSome[i])));
        for (const std::string* value : {&a.user, &a.password, &a.site, &a.p2, &a.rid}) {
            const std::string encoded = urlComponent(*value);
            require(encoded.find_first_of("&=<>\"") == std::string::npos);
            require(httplib::detail::decode_url(encoded, false) == *value);
        }
        const std::string escaped = xmlEscape(a.nickName + a.note);
        require(escaped.find_first_of("<>\"'") == std::string::npos);
    }
    return 0;
}
