#pragma once

#include <array>

namespace voxlinga::gbk {

// Per UTF-16 unit, whether code page 936 writes it as one byte (letters, digits, line breaks,
// the euro sign): what the scan passes over. Everything else, what the code page cannot
// encode included (emoji, rare ideographs, surrogates), is looked up by its code point.
const std::array<bool, 65536>& oneByteCharacters();

} // namespace voxlinga::gbk
