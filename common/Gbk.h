// GBK (code page 936) at the boundaries. The engine's texts, the settings keys and the settings file are
// GBK bytes; our sources are UTF-8, so texts are written readable and converted here.
// Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace norr {

// UTF-8 to GBK. A character GBK cannot hold, or a broken input sequence, becomes one '?'.
std::string toGbk(std::string_view utf8);
// GBK to UTF-8, with the same '?' for broken input.
std::string fromGbk(std::string_view gbk);

// The GBK bytes of a UTF-8 text that lives for the whole run (a literal): converted once, cached, and
// returned as a pointer that stays valid until the process ends. Use it for the engine's fixed texts:
//   ZDEngine::outputLogById(id, norr::gbk("已经签到"));
const char* gbk(const char* utf8Literal);

}  // namespace norr
