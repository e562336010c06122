#include "Gbk.h"

#include <array>
#include <cerrno>
#include <cstdint>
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
        throw std::runtime_error(std::string("This system cannot convert text between ") + from + " and " + to + ": " +
                                 std::strerror(errno));
    return IconvHandle(cd);
}

} // namespace

const std::array<bool, 65536>& oneByteCharacters()
{
    // Made once from the converter: each single byte decoded, and kept when the character it
    // gives is written back as that byte. A few hundred conversions, not one per code point,
    // as every start of a conversion pays for them.
    static const std::array<bool, 65536> table = [] {
        std::array<bool, 65536> result{};
        IconvHandle decoder = openConverter("UTF-32LE", kCodePage);
        IconvHandle encoder = openConverter(kCodePage, "UTF-32LE");
        const auto convert = [](void* cd, const unsigned char* in, std::size_t inSize, unsigned char* out,
                                std::size_t outSize) -> std::size_t {
            char* inPtr = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = inSize, outLeft = outSize;
            iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);
            if (iconv(static_cast<iconv_t>(cd), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
                inLeft != 0)
                return 0;
            return outSize - outLeft;
        };
        for (unsigned byte = 1; byte < 0x100; ++byte) {
            const unsigned char in[1] = {static_cast<unsigned char>(byte)};
            unsigned char utf32[8];
            if (convert(decoder.get(), in, 1, utf32, sizeof utf32) != 4)
                continue;
            const std::uint32_t c = utf32[0] | utf32[1] << 8 | utf32[2] << 16 | std::uint32_t{utf32[3]} << 24;
            unsigned char back[8];
            if (c < 0x10000 && convert(encoder.get(), utf32, 4, back, sizeof back) == 1 && back[0] == byte)
                result[c] = true;
        }
        return result;
    }();
    return table;
}

} // namespace voxlinga::gbk
