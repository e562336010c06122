#pragma once

#include <array>
#include <cstdint>

namespace voxlinga::gbk {

// Every UTF-16 unit's code in code page 936: below 0x100 a one-byte character, otherwise
// its lead byte and trail byte. 0 for what the code page cannot encode (emoji, rare
// ideographs, surrogates): the scan passes over those like single bytes.
const std::array<std::uint16_t, 65536>& codeTable();

// True for a byte that starts a two-byte character. 0x80 (the euro sign) and 0xFF are
// one-byte characters in code page 936 and must not swallow the byte after them.
inline bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The character that a two-byte key stands for, or 0 when the key is not a character.
char32_t decodeKey(unsigned char lead, unsigned char trail);

} // namespace voxlinga::gbk
