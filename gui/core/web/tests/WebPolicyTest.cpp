// The web server's access rules on their own, as tables: origins, token strength, sessions and their
// lifetime, the login form's tokens, the guess limit's steps and the event streams' roster, on the
// manual clock.
#include <gtest/gtest.h>

#include <set>

#include "Clock.h"
#include "web/GuessLimiter.h"
#include "web/HttpRequest.h"
#include "web/LoginPage.h"
#include "web/OriginPolicy.h"
#include "web/StreamRoster.h"
#include "web/WebAccess.h"
#include "web/WebToken.h"

namespace norr::gui {
namespace {

// Checks the web access rules on objects built in the test itself, with no server or socket. The
// tests that depend on time put a manual clock in place before they create the object, then move
// it by hand, so lifetimes and waits are checked to the millisecond. Rows of the origin, token and
// header tables stand alone and may be moved. The session, guess limit and roster tests carry
// state from one step to the next, so there each expected value depends on the steps before it.
constexpr std::int64_t kHourMs = 3600 * 1000;

TEST(OriginPolicyTest, NormalizedOrigins) {
    // An empty result means the text is no usable origin. Scheme and host come out in lower case,
    // path and query are cut off, and a port goes only when it is the scheme's own: 80 for http,
    // 443 for https. So https with 8443 keeps its port, while 99999 is past 65535 and makes the
    // whole text invalid.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.1:10080", "http://127.0.0.1:10080"},
        {"HTTP://LocalHost:10080", "http://localhost:10080"},
        {"http://norrwisp.lan:80", "http://norrwisp.lan"},
        {"https://norrwisp.example:443/farm1/?a=1", "https://norrwisp.example"},
        {"https://norrwisp.example:8443", "https://norrwisp.example:8443"},
        {"http://[::1]:10080", "http://[::1]:10080"},
        {"http://[::1]x", ""},
        {"http://user@evil.example", ""},
        {"null", ""},
        {"ftp://norrwisp.lan", ""},
        {"http://norrwisp.lan:99999", ""},
        {"http://norrwisp.lan:1a", ""},
        {"http://", ""},
        {"norrwisp.example", ""},
    };
    for (const auto& [text, normal] : cases) {
        EXPECT_EQ(OriginPolicy::normalize(text), normal) << text;
    }
}

TEST(OriginPolicyTest, WhichPostsAreTaken) {
    struct Case {
        const char* name;
        std::string host;
        std::string publicUrl;
        std::string origin;
        // Stands for the proof that a post came from the server's own page. It matters for the
        // origin "null", which names no site and is refused without it.
        bool fromOwnPage;
        bool accepted;
    };
    const std::vector<std::string> machine = {"farm1", "farm1.lan", "192.168.1.5", "127.0.0.1", "::1"};
    const std::vector<Case> cases = {
        {"no Origin (curl, scripts)", "127.0.0.1", "", "", false, true},
        {"the listen address", "127.0.0.1", "", "http://127.0.0.1:10080", false, true},
        {"loopback by name", "127.0.0.1", "", "http://localhost:10080", false, true},
        {"loopback in IPv6", "127.0.0.1", "", "http://[::1]:10080", false, true},
        {"another port of the same host", "127.0.0.1", "", "http://127.0.0.1:10081", false, false},
        {"another site", "127.0.0.1", "", "http://evil.example", false, false},
        {"another site that names itself in Host too", "127.0.0.1", "", "http://evil.example:10080", false, false},
        {"null without proof", "127.0.0.1", "", "null", false, false},
        {"null from the login page", "127.0.0.1", "", "null", true, true},
        {"proof does not open other origins", "127.0.0.1", "", "http://evil.example", true, false},
        {"https on the listen port", "127.0.0.1", "", "https://127.0.0.1:10080", false, false},
        {"the public URL", "127.0.0.1", "https://norrwisp.example/farm1/", "https://norrwisp.example", false, true},
        {"the public URL's host over http", "127.0.0.1", "https://norrwisp.example/", "http://norrwisp.example", false,
         false},
        {"every address: the machine's name", "0.0.0.0", "", "http://farm1.lan:10080", false, true},
        {"every address: an interface address", "0.0.0.0", "", "http://192.168.1.5:10080", false, true},
        {"every address: a name not the machine's", "0.0.0.0", "", "http://evil.example:10080", false, false},
        {"a named listen host", "norrwisp.lan", "", "http://NORRWISP.lan:10080", false, true},
        {"a named listen host, loopback not", "norrwisp.lan", "", "http://127.0.0.1:10080", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The listen port is 10080 in each row, so the rows with port 10081 and with https differ
        // from an accepted origin in just one part. Scheme, host and port must all match.
        const OriginPolicy policy(OriginPolicy::originsFor(c.host, 10080, c.publicUrl, machine));
        EXPECT_EQ(policy.accepts(c.origin, c.fromOwnPage), c.accepted);
    }
}

TEST(WebTokenTest, StrengthAndNewTokens) {
    struct Case {
        std::string token;
        bool accepted;
    };
    // Length alone does not decide. "passwordpassword" has 16 characters and the alphabet 26, yet
    // both are refused, because runs, repeats and small steps add little to the estimated bits.
    const std::vector<Case> cases = {
        {"1234", false},
        {"s3cret-token", false},                       // 12 characters
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},   // one character over and over
        {"abcdefghijklmnopqrstuvwxyz", false},         // a run
        {"passwordpassword", false},                   // a word twice
        {"ababababababababababab", false},             // steps of one
        {"0123456789012345678901234", false},          // runs of digits
        {"Zq4-hV9x_Lw2Rk7pT3mY", true},
        {"9f86d081884c7d659a2feaa0c55ad015", true},    // openssl rand -hex 16
        {"correct horse battery staple", true},
    };
    for (const Case& c : cases) {
        // An empty weakness text means the token is accepted. The estimated bits are printed on
        // failure, to show how far a token was from the limit.
        EXPECT_EQ(tokenWeakness(c.token).empty(), c.accepted) << c.token << ": " << tokenBits(c.token);
    }
    // Collects the new tokens, so that a repeated one makes the set smaller than 20.
    std::set<std::string> made;
    for (int i = 0; i < 20; ++i) {
        const std::string token = newWebToken();
        // 43 characters of a 64-character alphabet is what 32 bytes take in base64url without
        // padding: 256 bits / 6 is 42.7, rounded up.
        EXPECT_EQ(token.size(), 43u);
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        // The generator has to satisfy the server's own strength rule, or a freshly made token
        // could be refused at start.
        EXPECT_EQ(tokenWeakness(token), "") << token;
        made.insert(token);
    }
    EXPECT_EQ(made.size(), 20u);
}

TEST(WebAccessTest, BearerSchemeInAnyCase) {
    const WebAccess access("Zq4-hV9x_Lw2Rk7pT3mY");
    // Only the scheme's name ignores case. More than one space may follow it, but at least one
    // must, and the token is compared exactly.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Bearer Zq4-hV9x_Lw2Rk7pT3mY", true},
        {"bearer Zq4-hV9x_Lw2Rk7pT3mY", true},
        {"BEARER  Zq4-hV9x_Lw2Rk7pT3mY", true},
        {"Basic Zq4-hV9x_Lw2Rk7pT3mY", false},
        {"BearerZq4-hV9x_Lw2Rk7pT3mY", false},
        {"Bearer zq4-hV9x_Lw2Rk7pT3mY", false},  // the token itself is exact
        {"Bearer ", false},
        {"", false},
    };
    for (const auto& [header, valid] : cases) {
        // No cookie is passed, so valid() can rest on the bearer token alone.
        const WebAccess::Credentials c = access.credentialsOf(header, "");
        EXPECT_EQ(c.bearerValid, valid) << header;
        EXPECT_EQ(c.valid(), valid) << header;
    }
    // bearerGiven separates a wrong token from no token at all: it is set for a Bearer header
    // whose token fails, and not for another scheme.
    EXPECT_TRUE(access.credentialsOf("bearer wrong", "").bearerGiven);
    EXPECT_FALSE(access.credentialsOf("Basic x", "").bearerGiven);
}

TEST(WebAccessTest, SessionsEndAtTheirLifetimeOrLogout) {
    ManualClock clock;
    ScopedClock scoped(clock);
    WebAccess access("Zq4-hV9x_Lw2Rk7pT3mY", 24 * kHourMs);
    const std::string first = access.openSession();
    ASSERT_EQ(first.size(), 64u);
    // The session cookie comes second in the header, so it has to be found by name among others.
    const std::string cookie = std::string("other=1; ") + WebAccess::kCookieName + '=' + first;
    struct Step {
        std::uint32_t advanceMs;
        bool valid;
    };
    // 23 h 59 min 59 s: still good; one second more: over.
    for (const Step& s : std::vector<Step>{{0, true}, {12 * 3600 * 1000, true}, {12 * 3600 * 1000 - 1000, true}, {1000, false}}) {
        // The steps add up: 0, then 43,200,000 ms, then 86,399,000 ms, then 86,400,000 ms. The
        // last is exactly the 24 hour lifetime, at which the session is already over.
        clock.advance(s.advanceMs);
        EXPECT_EQ(access.sessionValid(first), s.valid);
        // The credentials carry the session's id only while it is valid. An expired cookie gives
        // an empty id, the same as no cookie.
        EXPECT_EQ(access.credentialsOf("", cookie).session, s.valid ? first : std::string());
    }
    const std::string second = access.openSession();
    EXPECT_TRUE(access.sessionValid(second));
    // Closing reports whether there was a session to close, so a second logout with the same id
    // returns false.
    EXPECT_TRUE(access.closeSession(second));
    EXPECT_FALSE(access.sessionValid(second));
    EXPECT_FALSE(access.closeSession(second));
    // A tick count that went round more than it can tell: every session ends.
    const std::string third = access.openSession();
    // This is 2^31 ms, about 24.9 days. Taken as a signed 32-bit difference, such an age would be
    // negative and pass a plain "less than the lifetime" test, so the session would seem alive.
    clock.advance(0x80000000u);
    EXPECT_FALSE(access.sessionValid(third));
    // An id of the right length that was never handed out is no session.
    EXPECT_FALSE(access.sessionValid(std::string(64, 'a')));
}

TEST(WebAccessTest, FormTokens) {
    ManualClock clock;
    ScopedClock scoped(clock);
    const WebAccess access("Zq4-hV9x_Lw2Rk7pT3mY");
    // Has the same web token as the first object. That it still refuses the first one's form token
    // shows that the web token alone does not make a form token valid.
    const WebAccess other("Zq4-hV9x_Lw2Rk7pT3mY");
    const std::string token = access.formToken();
    std::string tampered = token;
    // Picks a character that surely differs from the present one; always writing '0' would change
    // nothing when the token already starts with '0'.
    tampered[0] = tampered[0] == '0' ? '1' : '0';
    EXPECT_TRUE(access.formTokenValid(token));
    EXPECT_FALSE(other.formTokenValid(token)) << "another server's key";
    EXPECT_FALSE(access.formTokenValid(tampered));
    EXPECT_FALSE(access.formTokenValid(""));
    EXPECT_FALSE(access.formTokenValid(token.substr(0, 20)));
    // The last valid millisecond is the lifetime less one; at the full lifetime the token is over.
    // The same token passes here a second time, so checking it does not use it up.
    clock.advance(WebAccess::kFormLifetimeMs - 1);
    EXPECT_TRUE(access.formTokenValid(token));
    clock.advance(1);
    EXPECT_FALSE(access.formTokenValid(token));
}

TEST(GuessLimiterTest, SlowedThenRefused) {
    ManualClock clock;
    ScopedClock scoped(clock);
    GuessLimiter limiter;
    const std::string a = "203.0.113.7";
    // Failure n: the wait that follows it.
    const std::vector<int> waits = {0, 0, 0, 0, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000,
                                    60000, 60000, 60000, 60000, 60000, 60000, GuessLimiter::kLockoutMs};
    // Entry i belongs to failure i + 1. The first four cost nothing, the fifth costs 1 s, and the
    // wait doubles to 32 s at the tenth. It then stays at 60 s from the eleventh to the
    // nineteenth, and the twentieth brings the lockout.
    for (std::size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // The wait before must have run out, otherwise this failure would be counted while the
        // address is still held back.
        ASSERT_EQ(limiter.waitMs(a), 0);
        const GuessLimiter::Failure f = limiter.fail(a);
        EXPECT_EQ(f.inARow, static_cast<int>(i + 1));
        EXPECT_EQ(f.waitMs, waits[i]);
        EXPECT_EQ(limiter.waitMs(a), waits[i]);
        if (waits[i] > 0) {
            // Stops 1 ms short of the end to show that the wait still holds, then takes the last
            // millisecond, so the next round starts with no wait left.
            clock.advance(static_cast<std::uint32_t>(waits[i] - 1));
            EXPECT_EQ(limiter.waitMs(a), 1);
            clock.advance(1);
        }
    }
    EXPECT_EQ(limiter.failuresTotal(), waits.size());
    // Another address was never slowed; the locked one is forgotten after the lockout.
    EXPECT_EQ(limiter.waitMs("203.0.113.8"), 0);
    EXPECT_EQ(limiter.fail("203.0.113.8").inARow, 1);
    // After the lockout the count starts again at 1 instead of going on to 21. Shorter waits did
    // not reset it in the loop above.
    EXPECT_EQ(limiter.fail(a).inARow, 1);
}

TEST(GuessLimiterTest, NoticeOncePerMinuteAndAddressKeys) {
    ManualClock clock;
    ScopedClock scoped(clock);
    GuessLimiter limiter;
    const std::string a = "203.0.113.7";
    GuessLimiter::Failure f = limiter.fail(a);
    EXPECT_TRUE(f.notice);
    EXPECT_EQ(f.sinceNotice, 1);
    EXPECT_EQ(GuessLimiter::noticeText(a, f), "Norrwisp: web: 1 wrong token from 203.0.113.7 since the last notice (1 in a row)");
    // These failures fall 10, 20, 30 and 40 s after the notice, within its minute, so they are
    // counted silently.
    for (int i = 0; i < 4; ++i) {
        clock.advance(10000);
        EXPECT_FALSE(limiter.fail(a).notice);
    }
    EXPECT_TRUE(limiter.fail("198.51.100.1").notice) << "another address has its own minute";
    // 40 s + 20 s is a full minute since the first notice, so the next failure is told again.
    clock.advance(20000);
    f = limiter.fail(a);
    EXPECT_TRUE(f.notice);
    // The four silent failures and this one. The text also gives the six in a row, as the first
    // failure was told before but still belongs to the streak.
    EXPECT_EQ(f.sinceNotice, 5);
    EXPECT_EQ(GuessLimiter::noticeText(a, f),
              "Norrwisp: web: 5 wrong tokens from 203.0.113.7 since the last notice (6 in a row); the next try waits 2 s");
    // Only the wait is changed, to get the lockout's wording without twenty failures. The
    // comparison takes the text from its last semicolon on.
    f.waitMs = GuessLimiter::kLockoutMs;
    EXPECT_EQ(GuessLimiter::noticeText(a, f).substr(GuessLimiter::noticeText(a, f).rfind(';')), "; refused for 15 minutes");

    // IPv6 addresses share a key per /64 network, so changing the lower half of an address does
    // not give a new count. An IPv4 address written in IPv6 form gets the plain IPv4 key, and
    // other text is its own key.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : keys) EXPECT_EQ(GuessLimiter::keyOf(address), key) << address;
    // Seven is the sum over both addresses: six failures from the first and one from the second.
    EXPECT_NE(limiter.metricsText("instance=\"default\"").find("norrwisp_web_auth_failures_total{instance=\"default\"} 7\n"),
              std::string::npos);
}

TEST(StreamRosterTest, NewestStreamAlwaysGetsIn) {
    struct Open {
        std::string holder;
        std::string address;
        std::vector<std::uint64_t> closes;  // the ids it pushes out
    };
    struct Case {
        const char* name;
        std::vector<Open> opens;  // ids are 1, 2, ... in this order
    };
    // A holder keeps two streams and the roster four. In the last case stream 1 is the oldest of
    // all, but the owner already holds 2 and 4, so 2 goes. In the case before it the owner holds
    // none, so the oldest of the others goes.
    const std::vector<Case> cases = {
        {"a third tab of one session closes its first",
         {{"s1", "a", {}}, {"s1", "a", {}}, {"s1", "a", {1}}}},
        {"five tabs of the owner: always the two newest",
         {{"s1", "a", {}}, {"s1", "a", {}}, {"s1", "a", {1}}, {"s1", "a", {2}}, {"s1", "a", {3}}}},
        {"one address holds four, whoever holds them",
         {{"s1", "a", {}}, {"s2", "a", {}}, {"s3", "a", {}}, {"s4", "a", {}}, {"s5", "a", {1}}}},
        {"four streams of others do not keep the owner out",
         {{"x1", "b", {}}, {"x2", "c", {}}, {"x3", "d", {}}, {"x4", "e", {}}, {"owner", "a", {1}}}},
        {"the holder's own oldest goes before another's",
         {{"x1", "b", {}}, {"owner", "a", {}}, {"x2", "c", {}}, {"owner", "a", {}}, {"owner", "a", {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own roster, so its ids start at 1 again and the numbers in the table
        // hold.
        StreamRoster roster(StreamRoster::Limits{});
        std::uint64_t expectedId = 1;
        for (const Open& open : c.opens) {
            std::vector<std::uint64_t> closed;
            EXPECT_EQ(roster.open(open.holder, open.address, closed), expectedId);
            // Compares the whole list, so a stream closed needlessly fails as well as one wrongly
            // kept.
            EXPECT_EQ(closed, open.closes) << "opening " << expectedId;
            EXPECT_TRUE(roster.holds(expectedId));
            for (const std::uint64_t id : open.closes) EXPECT_FALSE(roster.holds(id));
            ++expectedId;
        }
        EXPECT_LE(roster.size(), 4u);
    }
    StreamRoster roster(StreamRoster::Limits{});
    std::vector<std::uint64_t> closed;
    const std::uint64_t id = roster.open("s1", "a", closed);
    roster.close(id);
    EXPECT_FALSE(roster.holds(id));
    EXPECT_EQ(roster.size(), 0u);
}

TEST(LoginPageTest, TextsGoInEscaped) {
    // The template's own tags stay as they are and only the inserted texts are escaped. A
    // placeholder that occurs twice is filled both times.
    EXPECT_EQ(renderLoginPage("<i>{{form}}</i><p>{{message}}</p><p>{{hint}}</p>{{message}}", "f<1>", "h&", "令牌错误"),
              "<i>f&lt;1&gt;</i><p>令牌错误</p><p>h&amp;</p>令牌错误");
    EXPECT_EQ(loginHint(WebTokenSource::TokenFile), "令牌是启动选项 --web-token-file 所指文件的第一行。");
    EXPECT_EQ(loginHint(WebTokenSource::IniFile), "令牌见 norrwisp.ini 的 [web] 组 token。");
    // The wait is rounded up to whole seconds: 1001 ms gives 2, so the user is not told to come
    // back too early.
    EXPECT_EQ(tooManyTriesText(1001), "尝试过多，请 2 秒后再试");
    const auto value = [](const std::string& body, const std::string& name) {
        const auto fields = formFields(body);
        const auto found = fields.find(name);
        // A missing field reads as empty, so the last two checks below expect the same result for
        // different bodies.
        return found == fields.end() ? std::string() : found->second;
    };
    // Fields are split before they are decoded: the %26 becomes an & inside the value and does not
    // start a new field. A plain + is a space, and %2B is a real plus.
    EXPECT_EQ(value("form=a.b&token=x%2By+z%26", "token"), "x+y z&");
    EXPECT_EQ(value("token=", "token"), "");
    EXPECT_EQ(value("other=1", "token"), "");
}

}  // namespace
}  // namespace norr::gui
