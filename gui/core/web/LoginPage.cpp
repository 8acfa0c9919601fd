/*
 * Makes the login page's variable texts and fills them into the template by literal search and
 * replace, escaping each value just before it goes in.
 */
#include "web/LoginPage.h"


namespace norr::gui {
namespace {

std::string escapeHtml(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped().toStdString();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // expanded again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string loginHint(WebTokenSource source) {
    switch (source) {
        case WebTokenSource::TokenFile:
            return "令牌是启动选项 --web-token-file 所指文件的第一行。";
        case WebTokenSource::IniFile:
            return "令牌见 norrwisp.ini 的 [web] 组 token。";
        case WebTokenSource::None:
            break;
    }
    return "本服务器没有设置令牌。";
}

std::string tooManyTriesText(int waitMs) {
    // Rounds up to whole seconds: 1 ms gives 1 and 1001 ms gives 2, so the page does not name too
    // short a wait.
    return "尝试过多，请 " + std::to_string((waitMs + 999) / 1000) + " 秒后再试";
}

std::string renderLoginPage(const std::string& page, const std::string& formToken, const std::string& hint,
                            const std::string& message) {
    std::string out = page;
    replaceAll(out, "{{form}}", escapeHtml(formToken));
    replaceAll(out, "{{hint}}", escapeHtml(hint));
    replaceAll(out, "{{message}}", escapeHtml(message));
    return out;
}

}  // namespace norr::gui
