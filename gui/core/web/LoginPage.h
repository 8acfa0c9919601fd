// The login page as the server sends it: login.html with this page's form token, the hint where this
// run's token is to be found, and what went wrong with the last try ("令牌错误"), all put in as text.
// It works without scripts: the form posts to /login, which answers with a redirect or with this page.
//
// Threads: any; pure functions.
#pragma once

#include <string>

#include "web/WebSettings.h"

namespace norr::gui {

inline const char* const kWrongTokenText = "令牌错误";

// Where the token is to be found, as the page says it. The file's own name is not told: the page is
// open to anyone who reaches the server.
std::string loginHint(WebTokenSource source);
// "尝试过多，请 N 秒后再试" for a wait of `waitMs`.
std::string tooManyTriesText(int waitMs);
// `page` with {{form}}, {{hint}} and {{message}} replaced by the HTML-escaped texts.
std::string renderLoginPage(const std::string& page, const std::string& formToken, const std::string& hint,
                            const std::string& message);

}  // namespace norr::gui
