/*
 * Moves whole settings documents through the list of pages, one section per page, and leaves the
 * rules for the values to each page's own load, save and check. A document is a Json::Value here
 * but compact JSON text at the page boundary, so a load writes text and a save parses it back. A
 * save takes whatever the controls hold at that moment, so the document has to be loaded first.
 */
#include "settings/SettingsPages.h"

#include "JsonWriter.h"
#include "Gbk.h"
#include "settings/PageBasicPack.h"
#include "settings/PageFarmSetting.h"
#include "settings/PageMilitarySetting.h"
#include "settings/PageSingleCopy.h"
#include "settings/PageTaskSystem.h"

namespace {

const Json::Value& sectionOf(const Json::Value& document, const char* section) {
    // Static, so that a reference to it stays valid after the return; written as text it is
    // "null".
    static const Json::Value none;
    if (!document.isObject()) return none;
    const Json::Value* found = document.find(section, section + std::char_traits<char>::length(section));
    return found ? *found : none;
}

}  // namespace

SettingsPageList makeSettingsPages() {
    return {new PageBasicPack, new PageMilitarySetting, new PageSingleCopy, new PageFarmSetting, new PageTaskSystem};
}

void loadDocument(const SettingsPageList& pages, const Json::Value& document) {
    for (SettingsPage* page : pages) page->LoadSection(norr::writeJson(sectionOf(document, page->section())));
}

Json::Value saveDocument(const SettingsPageList& pages) {
    Json::Value document(Json::objectValue);
    for (SettingsPage* page : pages) {
        Json::Value section;
        norr::parseJson(page->SaveSection(), section);
        document[page->section()] = section;
    }
    return document;
}

std::string checkDocument(const SettingsPageList& pages, const Json::Value& document) {
    if (!document.isObject()) return "the settings must be a JSON object of sections";
    for (const std::string& name : document.getMemberNames()) {
        const SettingsPage* owner = nullptr;
        for (const SettingsPage* page : pages)
            if (name == page->section()) owner = page;
        if (!owner) return "\"" + norr::fromGbk(name) + "\" is not a section of the settings";
        if (!document[name].isObject()) return "\"" + norr::fromGbk(name) + "\" must be an object";
        if (std::string why = owner->checkSection(document[name]); !why.empty()) return why;
    }
    return {};
}

HiddenSettingsPages::HiddenSettingsPages() : m_owner(std::make_unique<QWidget>()), m_pages(makeSettingsPages()) {
    for (SettingsPage* page : m_pages) page->setParent(m_owner.get());
}

Json::Value HiddenSettingsPages::asSaved(const Json::Value& document) const {
    // Overwrites the controls of the hidden pages, so although the method is const, no earlier
    // result remains in them.
    loadDocument(m_pages, document);
    return saveDocument(m_pages);
}
