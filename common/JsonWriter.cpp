#include "JsonWriter.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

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

const Json::CharReaderBuilder& strictReaderBuilder() {
    static const Json::CharReaderBuilder builder = [] {
        Json::CharReaderBuilder b;
        b["collectComments"] = false;
        b["allowComments"] = false;
        b["failIfExtra"] = true;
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
    out = Json::Value();
    std::unique_ptr<Json::CharReader> reader(strictReaderBuilder().newCharReader());
    Json::Value parsed;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr)) return false;
    } catch (const Json::Exception&) {
        return false;  // jsoncpp throws, rather than fails, on nesting deeper than its limit
    }
    out = std::move(parsed);
    return true;
}

}  // namespace norr
