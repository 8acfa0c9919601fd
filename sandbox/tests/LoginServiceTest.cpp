// The login protocol of the sandbox web service: the RSA-encrypted "p", the login2 rule for partner
// accounts, the queue and the configured error answers.
#include "LoginService.h"
#include "Markup.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>

namespace sandbox {
namespace {

// Logs in against a real LoginService with two site keys. The keys are made once for the whole
// suite, since RSA generation is slow, while googletest builds a new fixture for each test, so
// that queue positions and created characters do not carry over from one test to the next.
class LoginServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The raw pointers own the keys from here until TearDownTestSuite deletes them.
        s_keyA = SiteKey::generate().release();
        s_keyB = SiteKey::generate().release();
    }
    static void TearDownTestSuite()
    {
        delete s_keyA;
        delete s_keyB;
    }

    // Members are built in the order of their declaration, and each of these takes the ones before
    // it; reordering the declarations would hand over objects not yet constructed.
    LoginServiceTest()
        : m_store(AccountStore::defaults()), m_characters(m_store),
          m_service(m_store, m_characters, {{"s1", s_keyA}, {"s2", s_keyB}}, "127.0.0.1", 9100)
    {
    }

    // The user must exist, because the result of find is dereferenced unchecked. Tests with an
    // unknown name call pFor directly.
    const Account& account(const std::string& user) const { return *m_store.find(user); }

    static std::string pFor(const SiteKey& key, const std::string& user, const std::string& password, long long userId)
    {
        // Gives for example demo1|pw|4711|10001. The name is escaped, the password is not, so a
        // bar in the password becomes one more bar in the text.
        return key.encryptToBase64(urlComponent(user) + "|" + password + "|4711|" + std::to_string(userId));
    }

    LoginAnswer loginAs(const std::string& user, const std::string& password, bool viaLogin2 = false,
                        const std::string& p2 = "")
    {
        // Key, site and user id come from the account itself, so a refusal can come from the
        // password, the p2 value, the chosen path or the account's configured answer.
        const Account& a = account(user);
        const SiteKey& key = a.site == "s2" ? *s_keyB : *s_keyA;
        return m_service.login({pFor(key, user, password, a.userId), a.site, p2, viaLogin2});
    }

    static SiteKey* s_keyA;
    static SiteKey* s_keyB;
    AccountStore m_store;
    CharacterService m_characters;
    LoginService m_service;
};

// RSA without padding under a site's public key: how an attacker builds blocks of his own to probe the
// padding check.
std::string rawEncryptBase64(const SiteKey& key, const std::string& block)
{
    const std::string n = *base64Decode(key.modulusBase64());
    const std::string e = *base64Decode(key.exponentBase64());
    const auto bn = [](const std::string& bytes) {
        return BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), nullptr);
    };
    BIGNUM* modulus = bn(n);
    BIGNUM* exponent = bn(e);
    BIGNUM* message = bn(block);
    BIGNUM* cipher = BN_new();
    BN_CTX* ctx = BN_CTX_new();
    // Computes block^e mod n. The block has to be a number below the modulus to survive the round
    // trip, which its leading 00 byte ensures.
    BN_mod_exp(cipher, message, exponent, modulus, ctx);
    // Padded in front to the modulus length, since decryptSecret turns away anything that is not
    // exactly k bytes; a cipher number with a leading zero byte would otherwise come out short.
    std::string out(static_cast<std::size_t>(BN_num_bytes(modulus)), '\0');
    BN_bn2binpad(cipher, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
    BN_CTX_free(ctx);
    for (BIGNUM* b : {modulus, exponent, message, cipher}) BN_free(b);
    return base64Encode(out);
}

// A block of the key's size: 00, `type`, `padding` non-zero bytes, 00, `message` (filled up in front with
// non-zero bytes when the padding is shorter than the block needs).
std::string block(std::size_t k, unsigned char type, std::size_t padding, const std::string& message)
{
    std::string b(1, '\0');
    b += static_cast<char>(type);
    b += std::string(padding, '\x5a');
    b += '\0';
    // With k = 256, seven padding bytes and a message of 20, the header takes 10 bytes and 226
    // filler bytes follow. The caller must keep padding + message + 3 within k, or the unsigned
    // subtraction wraps.
    b += std::string(k - b.size() - message.size(), 'x') + message;
    return b;
}

SiteKey* LoginServiceTest::s_keyA = nullptr;
SiteKey* LoginServiceTest::s_keyB = nullptr;

TEST_F(LoginServiceTest, CorrectPLogsIn)
{
    const LoginAnswer a = loginAs("demo1", account("demo1").password);
    EXPECT_TRUE(a.value);
    EXPECT_EQ(a.message, "Login Succeed");
    EXPECT_EQ(a.userId, account("demo1").userId);
    // A user id of 0 in "p" is accepted too, whereas a different non-zero id is refused in
    // RefusedLogins.
    EXPECT_NE(m_service.loginXml({pFor(*s_keyA, "demo1", account("demo1").password, 0), "s1", "", false})
                  .find("Address=\"127.0.0.1\" Port=\"9100\""),
              std::string::npos);
}

// Site problems have a message of their own; every other refusal here reads "Login Invalidation".
// Each case spoils one thing in an otherwise matching login, such as 10002 in place of demo1's id
// 10001.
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
        {"not Base64", {"%%%%", "s1", "", false}, "Login Invalidation"},
        {"other site's key", {pFor(*s_keyB, "demo1", pw1, 0), "s1", "", false}, "Login Invalidation"},
        {"no bars", {s_keyA->encryptToBase64("demo1"), "s1", "", false}, "Login Invalidation"},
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

// The padding oracle: a sender who learns whether his block had the right padding can decrypt any "p"
// he has seen. Blocks with wrong padding, with right padding but no credentials, and wrong credentials
// must all get the very same answer.
TEST_F(LoginServiceTest, EveryFailureOfTheSecretGetsOneAnswer)
{
    const std::string pw1 = account("demo1").password;
    const std::string credentials = "demo1|" + pw1 + "|4711|10001";
    // The modulus has no leading zero byte, so its decoded length is the block size.
    const std::size_t k = base64Decode(s_keyA->modulusBase64())->size();
    // The 3 in the padding length stands for the leading 00, the type byte and the separating 00,
    // so the first block needs no filler. In the second, seven padding bytes put the separator at
    // index 9, one short of the earliest place allowed. The third has no zero after its type byte,
    // so no separator is found.
    const std::string attacks[] = {
        rawEncryptBase64(*s_keyA, block(k, 3, k - 3 - credentials.size(), credentials)),  // wrong block type
        rawEncryptBase64(*s_keyA, block(k, 2, 7, credentials)),                          // seven bytes of padding
        rawEncryptBase64(*s_keyA, std::string(1, '\0') + '\2' + std::string(k - 2, '\x5a')),  // no end of padding
        s_keyA->encryptToBase64("no credentials here"),  // right padding, wrong text
        s_keyA->encryptToBase64("demo1|" + pw1 + "|4711|ten"),
        "%%%%",
        base64Encode("too short"),
        pFor(*s_keyB, "demo1", pw1, 10001),  // another site's key
        pFor(*s_keyA, "nobody", pw1, 0),
        pFor(*s_keyA, "demo1", pw1 + "x", 10001),
        pFor(*s_keyA, "demo1", pw1, 10002),
    };
    const std::string refused = "<Result value=\"false\" message=\"Login Invalidation\" userId=\"0\" />";
    // Compares the whole XML, so a difference in any attribute would show, not just one in the
    // message.
    for (const auto& p : attacks) EXPECT_EQ(m_service.loginXml({p, "s1", "", false}), refused) << p;
    // The counterpart to the refusals: the same helper and credentials with type 2 and enough
    // padding succeed, which shows that the blocks above fail for their padding and not for the
    // way they are built.
    EXPECT_TRUE(m_service.login({rawEncryptBase64(*s_keyA, block(k, 2, k - 3 - credentials.size(), credentials)),
                                 "s1", "", false})
                    .value)
        << "the same credentials in a block with right padding log in";
}

// A block with wrong padding decrypts to a message of its own (the same each time, another for another
// block), so nothing on the way from the key to the answer can tell it from a wrong password.
TEST_F(LoginServiceTest, WrongPaddingDecryptsToAMessageOfItsOwn)
{
    const std::size_t k = base64Decode(s_keyA->modulusBase64())->size();
    EXPECT_EQ(s_keyA->decryptSecret(s_keyA->encryptToBase64("demo1|pw|1|0")), "demo1|pw|1|0");
    // Type 3 in place of 2 fails the check of the second byte; in the next block the separator
    // comes after five padding bytes, at index 7.
    const std::string badA = rawEncryptBase64(*s_keyA, block(k, 3, 100, "demo1|pw|1|0"));
    const std::string badB = rawEncryptBase64(*s_keyA, block(k, 2, 5, "demo1|pw|1|0"));
    const std::string messageA = s_keyA->decryptSecret(badA);
    // Repeating the call must give the same message; an answer that changed from one try to the
    // next would mark the block as wrongly padded.
    EXPECT_EQ(s_keyA->decryptSecret(badA), messageA);
    EXPECT_NE(s_keyA->decryptSecret(badB), messageA);
    // The substitute length is a remainder of division by k - 10, so k - 11 is its largest value,
    // as for a real message.
    EXPECT_LE(messageA.size(), k - 11);
    // The block does contain this text after decryption, so finding it would mean that the real
    // bytes were returned in spite of the wrong padding.
    EXPECT_EQ(messageA.find("demo1|pw"), std::string::npos);
}

TEST_F(LoginServiceTest, Login2CarriesP2)
{
    // The same account is refused in RefusedLogins when it comes through login, or through login2
    // with another p2.
    const LoginAnswer a = loginAs("demo4", account("demo4").password, true, account("demo4").p2);
    EXPECT_TRUE(a.value);
    EXPECT_EQ(a.userId, account("demo4").userId);
}

TEST_F(LoginServiceTest, EveryErrorMessageHasAnAccount)
{
    std::vector<std::string> answered;
    for (const auto& a : m_store.accounts()) {
        // Accounts without a configured answer are not part of the comparison below.
        if (!a.answer) continue;
        const LoginAnswer answer = loginAs(a.user, a.password);
        EXPECT_FALSE(answer.value) << a.user;
        ASSERT_TRUE(answer.message) << a.user;
        answered.push_back(*answer.message);
    }
    // Vector equality covers order and number, so the accounts must stand in the store in the
    // order of loginErrorMessages(), one for each message.
    EXPECT_EQ(answered, loginErrorMessages());
    // Without a message the XML leaves the attribute out altogether instead of writing it empty.
    const LoginAnswer silent = loginAs("errsilent", account("errsilent").password);
    EXPECT_FALSE(silent.message);
    EXPECT_EQ(m_service.loginXml({pFor(*s_keyA, "errsilent", account("errsilent").password, 0), "s1", "", false}),
              "<Result value=\"false\" userId=\"0\" />");
}

TEST_F(LoginServiceTest, QueueAnswersPositionsThenSucceeds)
{
    const std::string pw = account("queue1").password;
    // Each attempt moves the queue on by one step: four positions, then the fifth login succeeds
    // and the sixth starts again at 320. An added login for queue1 in this test would shift all
    // that follow.
    for (const char* position : {"320|", "250|", "150|", "60|"}) {
        const LoginAnswer a = loginAs("queue1", pw);
        ASSERT_TRUE(a.message);
        // rfind with start 0 can match at the very beginning alone, so this tests for a prefix.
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
    CharacterService characters(store);
    LoginService service(store, characters, {{"s1", s_keyA}}, "127.0.0.1", 9100);
    // The decrypted text has a bar inside the password, so this passes only if the password is
    // read as pa|ss and not cut at its first bar. The next line makes sure that the cut form is
    // not accepted either.
    EXPECT_TRUE(service.login({pFor(*s_keyA, a.user, a.password, 5), "s1", "", false}).value);
    EXPECT_FALSE(service.login({pFor(*s_keyA, a.user, "pa", 5), "s1", "", false}).value);
}

TEST_F(LoginServiceTest, CharacterList)
{
    // An account without a character, and one asked for under another site, both give an empty
    // list and not an error.
    EXPECT_EQ(m_service.selectList("demo1", "s1"),
              "<Result><Item ID=\"10001\" NickName=\"北风\" Site=\"s1\" Active=\"true\" /></Result>");
    EXPECT_EQ(m_service.selectList("newbie", "s1"), "<Result></Result>");
    EXPECT_EQ(m_service.selectList("demo1", "s2"), "<Result></Result>");
}

TEST_F(LoginServiceTest, ACreatedCharacterIsListedAndLogsInUnderItsId)
{
    const Account& newbie = account("newbie");
    // m_service was built with this same m_characters object, which is how the new character
    // reaches the list and the login below.
    ASSERT_TRUE(m_characters.create({"newbie", newbie.password, "s1", 2, "", false}).value);
    EXPECT_EQ(m_service.selectList("newbie", "s1"),
              "<Result><Item ID=\"20002\" NickName=\"新手\" Site=\"s1\" Active=\"true\" /></Result>");
    EXPECT_TRUE(m_service.login({pFor(*s_keyA, "newbie", newbie.password, 20002), "s1", "", false}).value);
}

}  // namespace
}  // namespace sandbox
