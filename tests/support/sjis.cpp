/*
 * Converts test text between UTF-8 and code page 932 through iconv. Both directions share one
 * converter that throws on failure; only the way back to UTF-8 catches that and hands the raw
 * bytes over instead.
 */
#include "support/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace test {
namespace {

std::string Convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Four bytes of output for each input byte leave room for growth: a half-width katakana goes
    // from one byte to three.
    std::string out(in.size() * 4 + 4, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) throw std::runtime_error("iconv: test text does not convert");
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

std::string Sj(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }

std::string Utf8(std::string_view cp932) {
    try {
        return Convert(cp932, "UTF-8", "CP932");
    } catch (const std::exception&) {
        return std::string(cp932);
    }
}

}  // namespace test
