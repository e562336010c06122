// The characters the scan passes over are exactly those code page 936 writes as one byte, as
// the system's own converter says.
#include "Gbk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iconv.h>

namespace voxlinga {
namespace {

// The character byte `byte` decodes to when it encodes back to that byte alone, else 0.
char32_t oneByteCharacter(unsigned char byte)
{
    iconv_t decoder = iconv_open("UTF-32LE", "CP936");
    iconv_t encoder = iconv_open("CP936", "UTF-32LE");
    EXPECT_NE(decoder, reinterpret_cast<iconv_t>(-1));
    EXPECT_NE(encoder, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    unsigned char utf32[8] = {};
    char *inPtr = in, *outPtr = reinterpret_cast<char*>(utf32);
    std::size_t inLeft = 1, outLeft = sizeof utf32;
    char32_t result = 0;
    if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && outLeft == 4) {
        const char32_t c = utf32[0] | utf32[1] << 8 | utf32[2] << 16 | char32_t{utf32[3]} << 24;
        char back[8];
        inPtr = reinterpret_cast<char*>(utf32);
        inLeft = 4;
        outPtr = back;
        outLeft = sizeof back;
        if (iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            outLeft == sizeof back - 1 && static_cast<unsigned char>(back[0]) == byte)
            result = c;
    }
    iconv_close(decoder);
    iconv_close(encoder);
    return result;
}

TEST(CodePage936, OneByteCharactersAreThoseTheSystemConverterWritesAsOneByte)
{
    std::array<bool, 65536> expected{};
    for (unsigned byte = 1; byte < 0x100; ++byte)
        if (const char32_t c = oneByteCharacter(static_cast<unsigned char>(byte)); c != 0 && c < 0x10000)
            expected[c] = true;
    const std::array<bool, 65536>& table = gbk::oneByteCharacters();
    for (std::size_t c = 0; c < table.size(); ++c)
        EXPECT_EQ(table[c], expected[c]) << "U+" << std::hex << c;
}

} // namespace
} // namespace voxlinga
