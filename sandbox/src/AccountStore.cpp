/*
 * Converts accounts to and from JSON and keeps the loaded list for lookups. When the file does not
 * exist, loadOrCreate takes the list from defaults, writes it out and returns a store over that
 * same list; otherwise fromText parses the file and converts it entry by entry. Both ways end in
 * the constructor, and nothing here changes m_accounts after that, so the pointers from find and
 * playable hold as long as the store lives.
 */
#include "AccountStore.h"

#include <json/json.h>
#include <openssl/rand.h>

#include <exception>
#include <fstream>
#include <sstream>

#include "JsonReader.h"

namespace sandbox {

namespace {

// The account file is two levels deep; anything far deeper is not an account file.
constexpr int kMaxDepth = 32;

std::string randomPassword()
{
    // Leaves out I, O, l, 0 and 1, which are easily confused when read or typed.
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    unsigned char bytes[12];
    RAND_bytes(bytes, sizeof bytes);
    std::string out;
    // The size minus 1 excludes the closing NUL and leaves 57 characters: a byte of 60 gives index
    // 3, "D". Twelve bytes make twelve characters.
    for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
    return out;
}

// The keys here must match those in fromJson; a field added to only one of them is lost between
// writing and the next start.
Json::Value toJson(const Account& a)
{
    Json::Value v(Json::objectValue);
    v["user"] = a.user;
    v["password"] = a.password;
    v["site"] = a.site;
    v["userId"] = Json::Int64(a.userId);
    v["nickName"] = a.nickName;
    v["active"] = a.active;
    v["playable"] = a.playable;
    v["p2"] = a.p2;
    v["rid"] = a.rid;
    // Written only when set, because an account without a fixed answer is not the same as one
    // whose answer is an empty text.
    if (a.answer) v["answer"] = *a.answer;
    if (a.answerWithoutMessage) v["answerWithoutMessage"] = true;
    Json::Value queue(Json::arrayValue);
    for (int p : a.queue) queue.append(p);
    v["queue"] = queue;
    v["note"] = a.note;
    return v;
}

// A missing key or a value of another type gives an empty text instead of an error. `v` must be an
// object, which fromText checks before it calls fromJson.
std::string text(const Json::Value& v, const char* key)
{
    const Json::Value& m = v[key];
    return m.isString() ? m.asString() : std::string();
}

bool flag(const Json::Value& v, const char* key, bool fallback)
{
    const Json::Value& m = v[key];
    return m.isBool() ? m.asBool() : fallback;
}

Account fromJson(const Json::Value& v)
{
    Account a;
    a.user = text(v, "user");
    a.password = text(v, "password");
    a.site = text(v, "site");
    a.userId = v["userId"].isInt64() ? v["userId"].asInt64() : 0;  // isIntegral also holds past int64
    a.nickName = text(v, "nickName");
    // An entry that does not mention "active" counts as having a character, while "playable" has
    // to be stated.
    a.active = flag(v, "active", true);
    a.playable = flag(v, "playable", false);
    a.p2 = text(v, "p2");
    a.rid = text(v, "rid");
    if (v["answer"].isString()) a.answer = v["answer"].asString();
    a.answerWithoutMessage = flag(v, "answerWithoutMessage", false);
    if (v["queue"].isArray()) {
        for (const auto& p : v["queue"]) {
            // Entries that are not int numbers are dropped, and the rest keep their order.
            if (p.isInt()) a.queue.push_back(p.asInt());
        }
    }
    a.note = text(v, "note");
    return a;
}

}  // namespace

// The position of a message fixes its account in defaults: index 6 belongs to err7 with user id
// 30007. Inserting one in the middle therefore renumbers the later accounts in newly created
// files.
const std::vector<std::string>& loginErrorMessages()
{
    static const std::vector<std::string> messages = {
        "Parameter P Data Error", "Parameter Site Data Error", "Login Invalidation", "Data Update Error",
        "User IS Forbid", "Login Failed", "Login Succeed No Visualize", "Login Max", "Login Enter Is Close",
        "Login Succeed", "Client Exception", "Client Plug Exception", "Ip Is Forbid ", "Check Code Failed 2",
        "Check Code Failed 3", "Check Code Failed 4", "Sandbox Maintenance",
    };
    return messages;
}

const std::vector<Site>& AccountStore::sites()
{
    static const std::vector<Site> all = {{"s1", "北境一区"}, {"s2", "南海二区"}};
    return all;
}

// The result points into a static list and stays valid for the whole run; an unknown id gives
// null.
const Site* AccountStore::findSite(const std::string& id)
{
    for (const auto& s : sites()) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

std::vector<Account> AccountStore::defaults()
{
    std::vector<Account> out;
    // Every default account passes through here, so each gets its own password and none is left
    // with an empty one.
    auto add = [&](Account a) {
        a.password = randomPassword();
        out.push_back(std::move(a));
    };
    const char* names[] = {"北风", "雪狼", "苍鹰", "赤焰", "Wanderer"};
    for (int i = 0; i < 5; ++i) {
        Account a;
        a.user = "demo" + std::to_string(i + 1);
        // Only the fifth demo account is on the second site, so both sites have a playable one.
        a.site = i == 4 ? "s2" : "s1";
        a.userId = 10001 + i;
        a.nickName = names[i];
        a.playable = true;
        a.note = "playable demo account";
        if (i == 3) {
            a.p2 = "partner-token-4";
            a.note = "playable, logs in through login2 (p2)";
        }
        add(std::move(a));
    }
    // The special accounts all live on the first site.
    auto special = [](std::string user, long long userId, std::string nickName, std::string note) {
        Account a;
        a.user = std::move(user);
        a.site = "s1";
        a.userId = userId;
        a.nickName = std::move(nickName);
        a.note = std::move(note);
        return a;
    };
    Account queued = special("queue1", 20001, "排队者", "waits in the login queue (320, 250, 150, 60), then logs in");
    queued.queue = {320, 250, 150, 60};
    add(std::move(queued));
    Account fresh = special("newbie", 20002, "新手", "no character yet: the registration module (choicefigure) runs");
    fresh.active = false;
    add(std::move(fresh));
    Account partner = special("partner1", 20003, "新手", "no character yet, from a partner site (rid)");
    partner.active = false;
    partner.rid = "partner-7";
    add(std::move(partner));
    const auto& messages = loginErrorMessages();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        Account e = special("err" + std::to_string(i + 1), 30001 + static_cast<long long>(i), "",
                            "login answers \"" + messages[i] + "\"");
        e.answer = messages[i];
        add(std::move(e));
    }
    Account silent = special("errsilent", 0, "", "login answers without a message");
    silent.answerWithoutMessage = true;
    add(std::move(silent));
    return out;
}

AccountStore::AccountStore(std::vector<Account> accounts) : m_accounts(std::move(accounts)) {}

std::unique_ptr<AccountStore> AccountStore::loadOrCreate(const std::filesystem::path& file, std::string* error)
{
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        auto accounts = defaults();
        Json::Value root(Json::objectValue);
        Json::Value list(Json::arrayValue);
        for (const auto& a : accounts) list.append(toJson(a));
        root["accounts"] = list;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "  ";
        builder["emitUTF8"] = true;
        std::filesystem::create_directories(file.parent_path(), ec);
        { std::ofstream touch(file, std::ios::trunc); }
        // The file is created empty and narrowed to its owner first, so the passwords are never in
        // it while it has wider permissions. Reopening it below truncates the content but keeps
        // the mode.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        std::ofstream out(file, std::ios::trunc);
        out << Json::writeString(builder, root) << '\n';
        if (!out) {
            if (error) *error = "cannot write " + file.string();
            return nullptr;
        }
        return std::make_unique<AccountStore>(std::move(accounts));
    }
    std::ifstream in(file);
    return fromText(in, file.string(), error);
}

std::unique_ptr<AccountStore> AccountStore::fromText(std::istream& in, const std::string& name, std::string* error)
{
    Json::Value root;
    std::string parseError;
    bool parsed = false;
    // A stream that could not be opened leaves `parsed` false and ends in the error branch below.
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        parsed = norr::readJson(*norr::newJsonReader(norr::JsonSyntax::Lenient, kMaxDepth), text.str(), root, &parseError);
    }
    // The order matters: looking up a key is allowed only once the root is known to be an object.
    if (!parsed || !root.isObject() || !root["accounts"].isArray()) {
        if (error) *error = "cannot read " + name + ": " + (parsed ? "no \"accounts\" list" : parseError);
        return nullptr;
    }
    std::vector<Account> accounts;
    for (const auto& v : root["accounts"]) {
        // Other entries in the list are skipped without an error, so one stray value does not cost
        // the whole file.
        if (v.isObject()) accounts.push_back(fromJson(v));
    }
    return std::make_unique<AccountStore>(std::move(accounts));
}

// User names are not checked for duplicates on loading; with two equal names the first in file
// order wins.
const Account* AccountStore::find(const std::string& user) const
{
    for (const auto& a : m_accounts) {
        if (a.user == user) return &a;
    }
    return nullptr;
}

std::vector<const Account*> AccountStore::playable() const
{
    std::vector<const Account*> out;
    for (const auto& a : m_accounts) {
        if (a.playable) out.push_back(&a);
    }
    return out;
}

}  // namespace sandbox
