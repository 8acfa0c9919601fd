// The link body's parse: whatever road a body takes, the result is the jsoncpp reader's, value for value
// and type for type; and the bodies a movie sends take the fast road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/JsonBody.h"
#include "net/ZDPacket.h"

namespace ZD::Net {
namespace {

// The expectation concerns parseBodyFast alone. What parseBody returns is compared with the reader
// for every case, whichever road is named here.
enum class Road {
    Fast,      // the fast road takes it
    Reader,    // the fast road declines; the reader decides (accepts or refuses)
    Either,    // which road depends on simdjson's version; only the result is checked
};

// The text is a std::string so that a case can hold zero bytes and bytes that are not valid UTF-8.
struct Case {
    const char* name;
    std::string text;
    Road road;
};

// Arrays inside arrays with nothing in the innermost: nested(2) gives "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A plain literal converted to std::string would end at its first zero byte, so the two halves are
// joined around one. An empty second half leaves the zero byte as the last byte of the text.
std::string withNul(const char* before, const char* after) { return std::string(before) + '\0' + after; }

// The table is built on the first call and shared by reference afterwards. Numeric cases sit on
// both sides of a limit: 18446744073709551615 is the largest uint64 and the case ending in 616 is
// one past it. Where a hex escape is followed by a letter that is also a hex digit, the literal is
// split, as in "\x01" "b", or the letter would become part of the escape.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        // What a movie sends.
        {"handshake", R"({"cmd":4097,"data":{"isReady":1,"player":{"nickName":"北风","userId":1208841}}})",
         Road::Fast},
        {"player reply",
         R"({"cmd":4098,"result":0,"scene":"no scene","sceneType":-1,"data":{"exp":12345,"gold":3456789,)"
         R"("nickName":"北风小灵","sysCurtime":"2026-12-14 15:04:05","weary":87},)"
         R"("message":[{"Message":"世界BOSS将在 20:00 出现","channel":1},{"Message":"guild","channel":3}]})",
         Road::Fast},
        {"members in any order", R"({"z":1,"a":{"y":[1,2,{"b":null}],"c":false},"m":true})", Road::Fast},
        {"empty containers", R"([[],{},[{}],{"a":[]}])", Road::Fast},
        {"whitespace around", " \t\r\n{ \"a\" : [ 1 , 2 ] }\r\n ", Road::Fast},
        // Scalars at the root.
        {"integer root", "3", Road::Fast},
        {"string root", R"("x")", Road::Fast},
        {"true root", "true", Road::Fast},
        {"null root", "null", Road::Fast},
        // Numbers: the jsoncpp type decides what isInt, isUInt and isDouble say.
        {"zero", "[0,-1,3]", Road::Fast},
        {"int64 bounds", "[9223372036854775807,-9223372036854775808]", Road::Fast},
        {"uint64 range", "[9223372036854775808,18446744073709551615]", Road::Fast},
        {"reals", "[3.0,1e2,1E+2,25e-1,0.1,-2.5,0e0,0.0]", Road::Fast},
        {"long mantissa", "[123456789012345678901234567890.5e-10,3.14159265358979323846264338327950288]", Road::Fast},
        {"extreme reals", "[1.7976931348623157e308,4.9e-324,2.2250738585072014e-308]", Road::Fast},
        {"underflow", "[1e-400]", Road::Either},
        {"minus zero integer", "[-0]", Road::Either},
        {"minus zero real", "{\"a\":-0.0}", Road::Reader},
        {"minus zero exponent", "-0e5", Road::Reader},
        {"beyond uint64", "18446744073709551616", Road::Either},
        {"below int64", "-9223372036854775809", Road::Either},
        {"huge exponent", "[1e400]", Road::Reader},
        {"huge negative exponent", "[-1e400]", Road::Reader},
        {"leading zero", "[01]", Road::Reader},
        {"bare point", "[1.]", Road::Reader},
        {"lone minus", "-", Road::Reader},
        {"point first", "[.5]", Road::Reader},
        {"special floats", "[NaN]", Road::Reader},
        // Members.
        {"three members", R"({"a":5,"b":6,"c":7})", Road::Fast},
        {"duplicate keys, last wins", R"({"a":1,"b":0,"a":2})", Road::Fast},
        {"duplicate keys of other types", R"({"a":{"b":1},"a":[2],"a":"s"})", Road::Fast},
        {"key with a zero byte", R"({"a\u0000b":1,"a":2})", Road::Fast},
        // Strings.
        {"escapes", R"(["\"\\\/\b\f\n\r\t","\u00e9\u4e16","\ud83d\ude00"])", Road::Fast},
        {"escaped zero byte", R"("a\u0000b")", Road::Fast},
        {"raw UTF-8", R"({"世界":"出现"})", Road::Fast},
        {"GBK bytes", "{\"n\":\"\xB1\xB1\xB7\xE7\"}", Road::Reader},
        {"GBK key", "{\"\xC8\xCE\xCE\xF1\":1}", Road::Reader},
        {"lone high surrogate", R"("\ud800")", Road::Reader},
        {"lone low surrogate", R"("\udc00")", Road::Reader},
        {"high surrogate then other escape", R"("\ud800\u0041")", Road::Reader},
        {"raw control byte", "\"a\x01" "b\"", Road::Either},
        {"raw zero byte in a string", withNul("[\"a", "b\"]"), Road::Either},
        {"bad escape", R"("\x41")", Road::Reader},
        {"short unicode escape", R"("\u12")", Road::Reader},
        {"single quotes", "['a']", Road::Reader},
        // What jsoncpp allows around the document.
        {"line comment", "// note\n{\"a\":1}", Road::Reader},
        {"block comment", "{\"a\":1/* note */}", Road::Reader},
        {"trailing text", "{\"a\":1} trailing", Road::Reader},
        {"second document", "{\"a\":1}{\"b\":2}", Road::Reader},
        {"zero byte after", withNul("{\"a\":1}", ""), Road::Reader},
        {"byte-order mark", "\xEF\xBB\xBF{\"a\":1}", Road::Reader},
        {"trailing comma in object", R"({"a":1,})", Road::Reader},
        {"trailing comma in array", "[1,]", Road::Reader},
        {"scalar then text", "123abc", Road::Reader},
        // Not JSON for either.
        {"empty", "", Road::Reader},
        {"blank", " \n", Road::Reader},
        {"truncated", R"({"a":1)", Road::Reader},
        {"missing colon", R"({"a" 1})", Road::Reader},
        {"bare word", "tru", Road::Reader},
        {"unquoted key", "{a:1}", Road::Reader},
        // Depth: the fast road's limit, and past jsoncpp's (which throws).
        {"shallow enough", nested(60), Road::Fast},
        {"deeper than the fast limit", nested(200), Road::Reader},
        {"deeper than jsoncpp's limit", nested(1200), Road::Reader},
        // Longer than any frame.
        {"longer than a frame", "[\"" + std::string(12000, 'x') + "\"]", Road::Reader},
    };
    return table;
}

// The reader's answer is computed afresh for each case and serves as the reference, so the table
// states only the road and no expected values.
TEST(JsonBodyTest, EachBodyGivesTheReadersResultOnTheExpectedRoad) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Json::Value expected;
        const bool readerTakes = parseBodyWithReader(c.text, expected);

        Json::Value both;
        // Acceptance has to agree before values are compared. A mismatch here ends the whole test,
        // so later cases are not run.
        ASSERT_EQ(parseBody(c.text, both), readerTakes);
        // When the reader refuses a body there is no reference value, and agreeing on the refusal
        // is all that is required.
        if (readerTakes) {
            EXPECT_EQ(jsonDifference(both, expected), "");
        }

        // The fast road is also run by itself, into a fresh value, because parseBody's result does
        // not tell which road produced it.
        Json::Value fast;
        const bool fastTakes = parseBodyFast(c.text, fast);
        if (c.road != Road::Either) {
            EXPECT_EQ(fastTakes, c.road == Road::Fast) << (fastTakes ? "taken" : "declined");
        }
        // This holds for Either cases as well: the fast road may decline a body the reader takes,
        // but it may never take one the reader refuses.
        if (fastTakes) {
            ASSERT_TRUE(readerTakes) << "the reader refuses what the fast road takes";
            EXPECT_EQ(jsonDifference(fast, expected), "");
        }
    }
}

// A parse reuses the storage of whatever the value held; the result must not depend on it.
TEST(JsonBodyTest, EachBodyGivesTheSameResultIntoAValueThatHeldAnyOtherBody) {
    // Runs every ordered pair of cases, including a body parsed after itself, so each kind of root
    // follows each other kind.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Json::Value expected;
        const bool readerTakes = parseBodyWithReader(c.text, expected);
        for (const Case& earlier : cases()) {
            Json::Value reused;
            // The result is ignored on purpose. A refused body is a useful predecessor too, since
            // whatever it leaves in the value must not show in the next parse.
            parseBody(earlier.text, reused);
            ASSERT_EQ(parseBody(c.text, reused), readerTakes) << "after " << earlier.name;
            if (readerTakes) {
                EXPECT_EQ(jsonDifference(reused, expected), "") << "after " << earlier.name;
            }
            // A second value is filled with the earlier body, because reused already holds the
            // current one and would no longer test the change from one to the other.
            Json::Value fast;
            parseBody(earlier.text, fast);
            // Declining is no failure here, as the expected road is checked by the test above.
            if (parseBodyFast(c.text, fast)) {
                EXPECT_EQ(jsonDifference(fast, expected), "") << "fast road after " << earlier.name;
            }
        }
    }
}

// The numbers whose jsoncpp type strict member reading depends on, pinned down (not only compared).
TEST(JsonBodyTypes, NumbersKeepTheReadersTypes) {
    // A fraction or exponent makes a real even when the value is whole, so 3.0 and 1e2 are reals
    // while 3 and -0 are ints. 9223372036854775808 is 2^63, one more than an int64 holds, and so
    // becomes unsigned. The quoted "3" stays a string.
    Json::Value v;
    ASSERT_TRUE(parseBody("[3,-0,3.0,1e2,9223372036854775808,-5,\"3\"]", v));
    EXPECT_EQ(v[0].type(), Json::intValue);
    EXPECT_EQ(v[1].type(), Json::intValue);
    EXPECT_EQ(v[2].type(), Json::realValue);
    EXPECT_EQ(v[3].type(), Json::realValue);
    EXPECT_EQ(v[4].type(), Json::uintValue);
    EXPECT_EQ(v[5].type(), Json::intValue);
    EXPECT_EQ(v[6].type(), Json::stringValue);
}

// The bodies keep the same keys but change the types under them, repeat a key, switch the root to
// an array or are not JSON, so leftovers from an earlier packet would show as a difference.
TEST(JsonBodyTypes, PacketsParseRightIntoTheValuesOfPacketsGoneBefore) {
    const std::vector<std::string> bodies = {R"({"a":1,"b":{"c":"x"}})", R"({"a":"s","b":{"c":[1,2]}})",
                                             R"({"a":1,"b":{"c":"x"},"a":2})", "{\"a\":\"\xB1\xB1\"}", "[1,{\"b\":2}]",
                                             "not json", R"({"a":1,"b":{"c":"y"}})"};
    // Repeating the list also puts the first body after the last one, a succession that a single
    // round would miss.
    for (int round = 0; round < 3; ++round) {
        for (const std::string& body : bodies) {
            // The packet ends with each iteration, before the next one is created, so no two
            // packets are alive together.
            ZDPacketImpl packet;
            packet.setBody(body.data(), static_cast<int>(body.size()));
            Json::Value expected;
            const bool json = parseBodyWithReader(body, expected);
            Json::Value* parsed = packet.getJson();
            // getJson must return null exactly when the reader refuses the body. The ASSERT also
            // protects the dereference below.
            ASSERT_EQ(parsed != nullptr, json) << body;
            if (json) {
                EXPECT_EQ(jsonDifference(*parsed, expected), "") << body;
            }
        }
    }
}

// The second getJson call must give the same pointer, so a caller can hold it across calls. The
// escaped zero byte must survive as a real one: name is three bytes long, and a comparison with a
// plain literal would stop after "a".
TEST(JsonBodyTypes, PacketCachesTheFastRoadsValue) {
    ZDPacketImpl packet;
    const std::string body = R"({"cmd":4113,"data":{"hasSigned":true,"name":"a\u0000b"}})";
    packet.setBody(body.data(), static_cast<int>(body.size()));
    Json::Value* json = packet.getJson();
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(packet.getJson(), json);
    EXPECT_EQ((*json)["data"]["name"].asString(), std::string("a\0b", 3));
    EXPECT_TRUE((*json)["data"]["hasSigned"].asBool());
}

}  // namespace
}  // namespace ZD::Net
