#include "JsonWriter.h"

#include <json/writer.h>

#include <memory>
#include <utility>

#include "JsonReader.h"

namespace norr {

namespace {

// Built once: the settings are fixed, and a writer made from the builder is used by one call only.
const Json::StreamWriterBuilder& compactBuilder() {
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["commentStyle"] = "None";
        b["emitUTF8"] = true;  // copy bytes >= 0x80 as they are instead of \u-escaping them as UTF-8
        b["enableYAMLCompatibility"] = false;
        b["dropNullPlaceholders"] = false;
        return b;
    }();
    return builder;
}

}  // namespace

std::string writeJson(const Json::Value& value) {
    std::string text = Json::writeString(compactBuilder(), value);
    text += '\n';
    return text;
}

bool parseJson(std::string_view text, Json::Value& out) {
    const std::unique_ptr<Json::CharReader> reader = newJsonReader(JsonSyntax::Strict);
    Json::Value parsed;
    const bool ok = readJson(*reader, text, parsed);
    out = ok ? std::move(parsed) : Json::Value();
    return ok;
}

}  // namespace norr
