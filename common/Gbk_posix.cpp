// GBK conversion through iconv.
#include "Gbk.h"

#include <iconv.h>

#include <cerrno>

namespace norr {

namespace {

std::string convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
    std::string out;
    out.resize(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    size_t done = 0;
    const bool fromUtf8 = std::string_view(from) == "UTF-8";
    while (srcLeft > 0) {
        char* dst = out.data() + done;
        size_t dstLeft = out.size() - done;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ) {
            // A character the target cannot hold, or a broken input byte: skip one byte, mark it once.
            ++src;
            --srcLeft;
            if (done + 1 > out.size()) out.resize(out.size() * 2);
            out[done++] = '?';
            // Skip the rest of a multi-byte UTF-8 sequence so one character yields one mark.
            while (fromUtf8 && srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
                ++src;
                --srcLeft;
            }
        } else {  // EINVAL: a truncated sequence at the end
            break;
        }
    }
    out.resize(done);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string toGbk(std::string_view utf8) { return convert(utf8, "GBK", "UTF-8"); }

std::string fromGbk(std::string_view gbkText) { return convert(gbkText, "UTF-8", "GBK"); }

}  // namespace norr
