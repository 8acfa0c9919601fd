// The system's jsoncpp readers, configured in one place: every text the system parses with jsoncpp is
// read by a reader made here, with the syntax its source calls for. Safe on any thread; a reader made
// here is for one thread at a time.
#pragma once

#include <json/reader.h>

#include <memory>
#include <string>
#include <string_view>

namespace norr {

// How much of jsoncpp's leniency a source gets.
enum class JsonSyntax {
    // jsoncpp's own defaults: comments allowed (and dropped), text after the document ignored, a
    // leading byte-order mark skipped, bytes >= 0x80 inside strings kept as they are. What the local
    // link's bodies, the host's commands and the sandbox's account file have always been read with.
    Lenient,
    // Plain JSON and nothing after it: for documents the system writes itself (settings, snapshots).
    Strict,
};

// jsoncpp's own nesting limit; deeper text makes its reader throw Json::Exception instead of failing.
inline constexpr int kJsonDefaultMaxDepth = 1000;

// A reader for `syntax` that keeps no comments and throws Json::Exception on nesting deeper than
// `maxDepth`.
std::unique_ptr<Json::CharReader> newJsonReader(JsonSyntax syntax, int maxDepth = kJsonDefaultMaxDepth);

// Parses `text` with `reader` into `out`. False when the text is not JSON for that reader, nesting
// past its limit included (caught here); `out` is then unspecified and `errors`, if given, says why.
bool readJson(Json::CharReader& reader, std::string_view text, Json::Value& out, std::string* errors = nullptr);

}  // namespace norr
