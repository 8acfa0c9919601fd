// The link body's two parse roads on the same bytes.
//
// Input: a body as a movie might send it. The fast road (simdjson) may decline it; whenever it takes
// it, the jsoncpp reader must take it too and give the identical value (jsoncpp types, the bits of
// every double, the bytes of every string and name). And parseBody, whichever road it took, must give
// exactly the reader's answer. A parse reuses the storage of whatever its value held, so each road
// also parses into a value that already holds this body, and into one holding a player reply.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LinkLoad.h"
#include "net/JsonBody.h"

namespace {

void require(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "json_parse: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string reply = ZDEngLoad::playerInfoBody(7);
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Json::Value expected;
    const bool readerTakes = ZD::Net::parseBodyWithReader(body, expected);

    Json::Value fresh;
    Json::Value again;
    ZD::Net::parseBody(body, again);
    Json::Value afterReply;
    ZD::Net::parseBody(reply, afterReply);
    for (Json::Value* value : {&fresh, &again, &afterReply}) {
        Json::Value fast = *value;
        if (ZD::Net::parseBodyFast(body, fast)) {
            require(readerTakes, "the reader refuses what the fast road takes");
            const std::string difference = ZD::Net::jsonDifference(fast, expected);
            require(difference.empty(), "the fast road differs " + difference);
        }
        require(ZD::Net::parseBody(body, *value) == readerTakes, "parseBody and the reader disagree");
        if (readerTakes) require(ZD::Net::jsonDifference(*value, expected).empty(), "parseBody differs from the reader");
    }
    return 0;
}
