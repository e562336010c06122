#include "Gbk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>

namespace voxlinga::gbk {
namespace {

constexpr const char* kCodePage = "CP936";

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openConverter(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("This system cannot convert text between ") + from + " and " + to
                                 + ": " + std::strerror(errno));
    return IconvHandle(cd);
}

// Length of the UTF-8 sequence that starts with this byte (1 for stray continuation bytes).
std::size_t utf8SequenceLength(unsigned char byte)
{
    if (byte >= 0xF0)
        return 4;
    if (byte >= 0xE0)
        return 3;
    if (byte >= 0xC0)
        return 2;
    return 1;
}

// Every two-byte key of the code page decoded once; the scan then needs no converter per key.
const std::array<char32_t, 65536>& keyTable()
{
    static const std::array<char32_t, 65536> table = [] {
        std::array<char32_t, 65536> result{};
        IconvHandle cd = openConverter("UTF-32LE", kCodePage);
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                unsigned char out[8];
                char* inPtr = in;
                char* outPtr = reinterpret_cast<char*>(out);
                std::size_t inLeft = 2, outLeft = sizeof out;
                iconv(static_cast<iconv_t>(cd.get()), nullptr, nullptr, nullptr, nullptr);
                if (iconv(static_cast<iconv_t>(cd.get()), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)
                    || outLeft != sizeof out - 4)
                    continue;
                result[(lead << 8) | trail] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
            }
        }
        return result;
    }();
    return table;
}

} // namespace

std::string encode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // No character takes more bytes in code page 936 than in UTF-8.
    std::string encoded(static_cast<std::size_t>(utf8.size()), '\0');
    IconvHandle cd = openConverter(kCodePage, "UTF-8");
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = static_cast<std::size_t>(utf8.size());
    char* out = encoded.data();
    std::size_t outLeft = encoded.size();
    while (inLeft > 0) {
        if (iconv(static_cast<iconv_t>(cd.get()), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            throw std::runtime_error(std::string("Cannot convert the text to code page 936: ") + std::strerror(errno));
        const std::size_t skip = std::min(utf8SequenceLength(static_cast<unsigned char>(*in)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    encoded.resize(encoded.size() - outLeft);
    return encoded;
}

char32_t decodeKey(unsigned char lead, unsigned char trail)
{
    return keyTable()[(static_cast<unsigned>(lead) << 8) | trail];
}

} // namespace voxlinga::gbk
