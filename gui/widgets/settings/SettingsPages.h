// The five settings pages in section order, and what is done over all of them: a document loaded into
// them, the document a save of them writes, a document checked against them. The settings window shows
// them as its tabs; a copy to other positions and the settings API use a set that is never shown
// (HiddenSettingsPages), so what they write is what the window's save writes for the same values.
//
// GUI thread only (the pages are widgets).
#pragma once

#include <json/value.h>

#include <QWidget>

#include <array>
#include <memory>
#include <string>

class SettingsPage;

using SettingsPageList = std::array<SettingsPage*, 5>;

// New pages without a parent, in section order; the caller takes them.
SettingsPageList makeSettingsPages();
// Each page loads its section of `document`; a missing member or section loads as null (all zeros).
void loadDocument(const SettingsPageList& pages, const Json::Value& document);
// The document a save of the pages writes.
Json::Value saveDocument(const SettingsPageList& pages);
// Why `document` (GBK keys) is not an object of the pages' sections holding only what a save can write
// (SettingsPage::checkSection); empty when it is.
std::string checkDocument(const SettingsPageList& pages, const Json::Value& document);

class HiddenSettingsPages {
public:
    HiddenSettingsPages();
    const SettingsPageList& pages() const { return m_pages; }
    // `document` as a save of the window writes it once it has loaded it.
    Json::Value asSaved(const Json::Value& document) const;

private:
    std::unique_ptr<QWidget> m_owner;  // never shown; owns the pages
    SettingsPageList m_pages{};
};
