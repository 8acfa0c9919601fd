// The login protocol of the sandbox web service: the RSA-encrypted "p", the login2 rule for partner
// accounts, the queue and the configured error answers.
#include "LoginService.h"
#include "Markup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sandbox {
namespace {

class LoginServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_keyA = SiteKey::generate().release();
        s_keyB = SiteKey::generate().release();
    }
    static void TearDownTestSuite()
    {
        delete s_keyA;
        delete s_keyB;
    }

    LoginServiceTest() : m_store(AccountStore::defaults()), m_service(m_store, {{"s1", s_keyA}, {"s2", s_keyB}}, "127.0.0.1", 9100) {}

    const Account& account(const std::string& user) const { return *m_store.find(user); }

    static std::string pFor(const SiteKey& key, const std::string& user, const std::string& password, long long userId)
    {
        return key.encryptToBase64(urlComponent(user) + "|" + password + "|4711|" + std::to_string(userId));
    }

    LoginAnswer loginAs(const std::string& user, const std::string& password, bool viaLogin2 = false,
                        const std::string& p2 = "")
    {
        const Account& a = account(user);
        const SiteKey& key = a.site == "s2" ? *s_keyB : *s_keyA;
        return m_service.login({pFor(key, user, password, a.userId), a.site, p2, viaLogin2});
    }

    static SiteKey* s_keyA;
    static SiteKey* s_keyB;
    AccountStore m_store;
    LoginService m_service;
};

SiteKey* LoginServiceTest::s_keyA = nullptr;
SiteKey* LoginServiceTest::s_keyB = nullptr;

TEST_F(LoginServiceTest, CorrectPLogsIn)
{
    const LoginAnswer a = loginAs("demo1", account("demo1").password);
    EXPECT_TRUE(a.value);
    EXPECT_EQ(a.message, "Login Succeed");
    EXPECT_EQ(a.userId, account("demo1").userId);
    EXPECT_NE(m_service.loginXml({pFor(*s_keyA, "demo1", account("demo1").password, 0), "s1", "", false})
                  .find("Address=\"127.0.0.1\" Port=\"9100\""),
              std::string::npos);
}

TEST_F(LoginServiceTest, RefusedLogins)
{
    const std::string pw1 = account("demo1").password;
    const std::string pw4 = account("demo4").password;
    const std::string pw5 = account("demo5").password;
    struct Case {
        const char* name;
        LoginRequest request;
        const char* message;
    } cases[] = {
        {"wrong password", {pFor(*s_keyA, "demo1", pw1 + "x", 10001), "s1", "", false}, "Login Invalidation"},
        {"unknown account", {pFor(*s_keyA, "nobody", pw1, 0), "s1", "", false}, "Login Invalidation"},
        {"wrong user id", {pFor(*s_keyA, "demo1", pw1, 10002), "s1", "", false}, "Login Invalidation"},
        {"not Base64", {"%%%%", "s1", "", false}, "Parameter P Data Error"},
        {"other site's key", {pFor(*s_keyB, "demo1", pw1, 0), "s1", "", false}, "Parameter P Data Error"},
        {"no bars", {s_keyA->encryptToBase64("demo1"), "s1", "", false}, "Parameter P Data Error"},
        {"unknown site", {pFor(*s_keyA, "demo1", pw1, 0), "s9", "", false}, "Parameter Site Data Error"},
        {"account of another site", {pFor(*s_keyA, "demo5", pw5, 0), "s1", "", false}, "Parameter Site Data Error"},
        {"p2 account through login", {pFor(*s_keyA, "demo4", pw4, 0), "s1", "", false}, "Login Invalidation"},
        {"p2 account, wrong p2", {pFor(*s_keyA, "demo4", pw4, 0), "s1", "other", true}, "Login Invalidation"},
        {"plain account through login2", {pFor(*s_keyA, "demo1", pw1, 0), "s1", "x", true}, "Login Invalidation"},
    };
    for (const auto& c : cases) {
        const LoginAnswer a = m_service.login(c.request);
        EXPECT_FALSE(a.value) << c.name;
        EXPECT_EQ(a.userId, 0) << c.name;
        EXPECT_EQ(a.message, c.message) << c.name;
    }
}

TEST_F(LoginServiceTest, Login2CarriesP2)
{
    const LoginAnswer a = loginAs("demo4", account("demo4").password, true, account("demo4").p2);
    EXPECT_TRUE(a.value);
    EXPECT_EQ(a.userId, account("demo4").userId);
}

TEST_F(LoginServiceTest, EveryErrorMessageHasAnAccount)
{
    std::vector<std::string> answered;
    for (const auto& a : m_store.accounts()) {
        if (!a.answer) continue;
        const LoginAnswer answer = loginAs(a.user, a.password);
        EXPECT_FALSE(answer.value) << a.user;
        ASSERT_TRUE(answer.message) << a.user;
        answered.push_back(*answer.message);
    }
    EXPECT_EQ(answered, loginErrorMessages());
    const LoginAnswer silent = loginAs("errsilent", account("errsilent").password);
    EXPECT_FALSE(silent.message);
    EXPECT_EQ(m_service.loginXml({pFor(*s_keyA, "errsilent", account("errsilent").password, 0), "s1", "", false}),
              "<Result value=\"false\" userId=\"0\" />");
}

TEST_F(LoginServiceTest, QueueAnswersPositionsThenSucceeds)
{
    const std::string pw = account("queue1").password;
    for (const char* position : {"320|", "250|", "150|", "60|"}) {
        const LoginAnswer a = loginAs("queue1", pw);
        ASSERT_TRUE(a.message);
        EXPECT_EQ(a.message->rfind(position, 0), 0u) << *a.message;
        EXPECT_EQ(std::count(a.message->begin(), a.message->end(), '|'), 2);
        EXPECT_FALSE(a.value);
    }
    EXPECT_TRUE(loginAs("queue1", pw).value);
    EXPECT_EQ(loginAs("queue1", pw).message->rfind("320|", 0), 0u) << "the next login queues again";
}

TEST_F(LoginServiceTest, NamesAndPasswordsWithSpecialCharacters)
{
    Account a;
    a.user = "北风|x";
    a.password = "pa|ss";
    a.site = "s1";
    a.userId = 5;
    AccountStore store({a});
    LoginService service(store, {{"s1", s_keyA}}, "127.0.0.1", 9100);
    EXPECT_TRUE(service.login({pFor(*s_keyA, a.user, a.password, 5), "s1", "", false}).value);
    EXPECT_FALSE(service.login({pFor(*s_keyA, a.user, "pa", 5), "s1", "", false}).value);
}

TEST_F(LoginServiceTest, CharacterList)
{
    EXPECT_EQ(m_service.selectList("demo1", "s1"),
              "<Result><Item ID=\"10001\" NickName=\"北风\" Site=\"s1\" Active=\"true\" /></Result>");
    EXPECT_EQ(m_service.selectList("newbie", "s1"), "<Result></Result>");
    EXPECT_EQ(m_service.selectList("demo1", "s2"), "<Result></Result>");
}

}  // namespace
}  // namespace sandbox
