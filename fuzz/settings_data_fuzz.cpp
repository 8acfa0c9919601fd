// The settings file "data" as the program reads it: any bytes, of which the first whitespace-delimited
// token is parsed as the object of positions (GBK bytes kept as they are).
//
// Input: the file's bytes. Read with the store's own reading rule (no file is touched), then:
//   - a file that reads has an object root, and is worth keeping (it is not blanks);
//   - a position's document goes into the settings message as the engine gets it, and the message
//     parses back to {"cmd":4,"confs":<the document>,"robotId":<the position>};
//   - what a save writes (the root with a position replaced, one line, one token) reads back as the
//     same root: a save never turns a readable file into an unreadable one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <json/value.h>

#include "JsonWriter.h"
#include "SettingsDocument.h"
#include "settings/SettingsStore.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Json::Value root;
    if (!SettingsStore::parseSettingsText(bytes, root)) {
        require(root.isNull());
        return 0;  // the loader reports it and keeps the bytes aside when worthKeeping says so
    }
    require(root.isObject());
    require(SettingsStore::worthKeeping(bytes));

    // One position an input (the size picks it): the message carries its whole document.
    const int position = 1 + static_cast<int>(size % 5);
    const Json::Value document = SettingsStore::positionDocument(root, position);
    Json::Value message;
    require(norr::parseJson(norr::settingsMessage(position, document), message));
    require(message.isObject() && message["cmd"] == 4 && message["robotId"] == position);
    require(message["confs"] == document);

    // The save path: this position's member replaced (here by what it was), every other kept.
    static const Json::Value defaults = norr::defaultSettingsDocument();
    Json::Value saved = root;
    saved["2"] = defaults;
    const std::string written = SettingsStore::settingsText(saved);
    require(!written.empty() && written.back() == '\n');
    Json::Value reread;
    require(SettingsStore::parseSettingsText(written, reread));
    require(reread == saved);
    return 0;
}
