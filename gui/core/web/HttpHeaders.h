// Header fields by name, the name's case ignored as HTTP says; several of one name keep their order.
//
// Threads: a plain value; whoever holds one uses it.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace norr::gui {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            return std::tolower(x) < std::tolower(y);
        });
    }
};

using HttpHeaders = std::multimap<std::string, std::string, CaseInsensitiveLess>;

}  // namespace norr::gui
