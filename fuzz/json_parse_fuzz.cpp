// The link body's two parse roads on the same bytes.
//
// Input: a body as a movie might send it. The fast road (simdjson) may decline it; whenever it takes
// it, the jsoncpp reader must take it too and give the identical value (jsoncpp types, the bits of
// every double, the bytes of every string and name). And parseBody, whichever road it took, must give
// exactly the reader's answer. A parse reuses the storage of whatever its value held, so the roads
// parse into a new value, then into that value again (holding this body), then into it holding a player
// reply. No copies: an input costs the reader's road twice at most.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "LinkLoad.h"
#include "net/JsonBody.h"
#include "net/ThreadCache.h"

namespace {

void require(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "json_parse: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The parsers kept from one input to the next, as an engine thread keeps them.
    static ZD::Net::ThreadCache cache;
    static const ZD::Net::ThreadCache::Binding bound(cache);
    static const std::string reply = ZDEngLoad::playerInfoBody(7);
    Json::Value expected;
    Json::Value value;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const bool readerTakes = ZD::Net::parseBodyWithReader(body, expected);

    // The fast road into `value` as it stands; where it declines, parseBody from the same start must give
    // the reader's answer. (Where the fast road takes the body, parseBody's answer is that very parse.)
    // parseBody empties the value before the reader's road, so that road's answer cannot depend on the
    // start: it is checked from the first start only, unless the fast road took the body there (the
    // reader's road, deep nesting above all, is the dear part of an input).
    bool readerRoadChecked = false;
    const auto check = [&] {
        if (ZD::Net::parseBodyFast(body, value)) {
            require(readerTakes, "the reader refuses what the fast road takes");
            const std::string difference = ZD::Net::jsonDifference(value, expected);
            require(difference.empty(), "the fast road differs " + difference);
            return;
        }
        if (readerRoadChecked) return;
        readerRoadChecked = true;
        require(ZD::Net::parseBody(body, value) == readerTakes, "parseBody and the reader disagree");
        if (readerTakes) require(ZD::Net::jsonDifference(value, expected).empty(), "parseBody differs from the reader");
    };
    check();  // from a new value
    check();  // from a value holding this body
    ZD::Net::parseBody(reply, value);
    check();  // from a value holding a player reply
    return 0;
}
