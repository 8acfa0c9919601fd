// GBK conversion through Windows' code page 936, by way of UTF-16. The marks for what cannot be
// converted follow the iconv form: one '?' per character GBK cannot hold (a character beyond the
// 16-bit range is one character, though UTF-16 writes it in two units) and per broken sequence. Code
// page 936 maps GBK's user-defined areas and the byte 0xFF to the private use area, where iconv's GBK
// knows nothing; so the private use area counts as unconvertible both ways.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "Gbk.h"

namespace norr {

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr wchar_t kReplacement = 0xFFFD;  // what a broken sequence becomes in UTF-16

bool privateUse(wchar_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

std::wstring toWide(std::string_view in, UINT codePage) {
    if (in.empty()) return {};
    const int n = ::MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(codePage, 0, in.data(), static_cast<int>(in.size()), out.data(), n);
    return out;
}

std::string fromWide(const std::wstring& in, UINT codePage) {
    if (in.empty()) return {};
    // A default character may only be given for code pages other than UTF-8.
    const char* mark = codePage == CP_UTF8 ? nullptr : "?";
    const int n = ::WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()), nullptr, 0, mark, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(codePage, 0, in.data(), static_cast<int>(in.size()), out.data(), n, mark, nullptr);
    return out;
}

// One unit for each surrogate pair (GBK holds nothing beyond the 16-bit range), so it becomes one mark;
// and the private use area as unconvertible.
void foldUnconvertible(std::wstring& text) {
    std::size_t to = 0;
    for (std::size_t from = 0; from < text.size(); ++from) {
        const wchar_t unit = text[from];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && from + 1 < text.size() && text[from + 1] >= 0xDC00 && text[from + 1] <= 0xDFFF) {
            text[to++] = kReplacement;
            ++from;
        } else {
            text[to++] = privateUse(unit) ? kReplacement : unit;
        }
    }
    text.resize(to);
}

// Every replacement character (and the private use area) becomes '?' in UTF-8 too, as iconv marks what
// it cannot read.
std::string marksAsQuestionMarks(std::wstring text) {
    for (wchar_t& unit : text) {
        if (unit == kReplacement || privateUse(unit)) unit = L'?';
    }
    return fromWide(text, CP_UTF8);
}

}  // namespace

std::string toGbk(std::string_view utf8) {
    std::wstring wide = toWide(utf8, CP_UTF8);
    foldUnconvertible(wide);
    return fromWide(wide, kGbkCodePage);
}

std::string fromGbk(std::string_view gbkText) { return marksAsQuestionMarks(toWide(gbkText, kGbkCodePage)); }

}  // namespace norr
