// The HTML pages and the configuration file the sandbox serves: the entry page with the demo accounts,
// the game page with its Flash object "GameSwf", and "config.xml". Pure functions of their inputs; safe
// from any thread.
#pragma once

#include "AccountStore.h"

#include <map>
#include <string>

namespace sandbox {

class SiteKey;

struct ConfigPaths {
    std::string version = "2.02.0";
    std::string requestPath = "/service/";
    std::string resourcePath = "/res/";
    std::string entryPage = "/entry.html";
};

std::string entryPageHtml(const AccountStore& accounts, bool autologin);
std::string gamePageHtml(const AccountStore& accounts, const Account& account);
std::string notFoundHtml(const std::string& what);
// `resources` maps each resource's name to its MD5 (hex); they make the update list.
std::string configXml(const ConfigPaths& paths, const std::map<std::string, const SiteKey*>& keys,
                      const std::map<std::string, std::string>& resources);

}  // namespace sandbox
