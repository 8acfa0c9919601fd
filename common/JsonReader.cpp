/*
 * Turns a syntax choice and a depth limit into a configured jsoncpp reader, and runs such a reader
 * over a text so that a plain parse failure and a thrown one both reach the caller as false.
 */
#include "JsonReader.h"

namespace norr {

std::unique_ptr<Json::CharReader> newJsonReader(JsonSyntax syntax, int maxDepth) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = maxDepth;
    // Lenient keeps jsoncpp's defaults for these two; Strict rejects "{} x", for example.
    if (syntax == JsonSyntax::Strict) {
        builder["allowComments"] = false;
        builder["failIfExtra"] = true;
    }
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
}

bool readJson(Json::CharReader& reader, std::string_view text, Json::Value& out, std::string* errors) {
    try {
        return reader.parse(text.data(), text.data() + text.size(), &out, errors);
    } catch (const Json::Exception& e) {
        if (errors != nullptr) *errors = e.what();
        return false;  // jsoncpp throws, rather than fails, on nesting deeper than its limit
    }
}

}  // namespace norr
