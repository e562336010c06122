#pragma once

#include <QString>

#include <string>

namespace voxlinga::gbk {

// Encodes text to code page 936. Characters the code page cannot encode (emoji, rare
// ideographs) are left out: the scan passes over them like single bytes.
std::string encode(const QString& text);

// True for a byte that starts a two-byte character. 0x80 (the euro sign) and 0xFF are
// one-byte characters in code page 936 and must not swallow the byte after them.
inline bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The character that a two-byte key stands for, or 0 when the key is not a character.
char32_t decodeKey(unsigned char lead, unsigned char trail);

} // namespace voxlinga::gbk
