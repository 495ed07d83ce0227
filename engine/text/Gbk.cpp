#include "engine/text/Gbk.h"

#include <algorithm>
#include <cerrno>

#include <iconv.h>

#include "engine/text/Utf.h"

namespace engine {

namespace {

// One iconv descriptor for one conversion; closed however the call ends.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw TextEncodingError(std::string("no converter from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the input; on a sequence it cannot convert, appends the
    // replacement and skips the bytes `skip` gives for it (the whole rest
    // when the input ends inside a character).
    template <class Skip>
    std::string Run(std::string_view input, std::string_view replacement, Skip skip) {
        std::string out;
        out.reserve(input.size() * 3 / 2 + 16);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (rc != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            out.append(replacement);
            if (errno == EILSEQ) {
                const std::size_t n = std::min(inLeft, skip(static_cast<unsigned char>(*in)));
                in += n;
                inLeft -= n;
            } else {  // EINVAL: the input ends inside a character
                inLeft = 0;
            }
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;  // The open conversion.
};

}  // namespace

std::string GbkToUtf8(std::string_view bytes) {
    Converter c("UTF-8", "GBK");
    std::string replacement;
    AppendUtf8(replacement, ReplacementCharacter);
    return c.Run(bytes, replacement, [](unsigned char) { return std::size_t{1}; });
}

std::string Utf8ToGbk(std::string_view text) {
    Converter c("GBK", "UTF-8");
    // The input is well formed after sanitising, so its lead byte tells the
    // length of the character GBK has no room for.
    return c.Run(SanitizeUtf8(text), "?", [](unsigned char lead) {
        return std::size_t{lead < 0xE0 ? 2u : lead < 0xF0 ? 3u : 4u};
    });
}

}  // namespace engine
