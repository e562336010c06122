#include "Gbk.h"

namespace voxlinga::gbk {

const std::array<bool, 65536>& oneByteCharacters()
{
    // Code page 936 writes ASCII and the euro sign (byte 0x80) as one byte each, everything
    // else as two or not at all. A constant, not asked of iconv, which would load its
    // converters at every start; the conversion test checks it against the system's.
    static const std::array<bool, 65536> table = [] {
        std::array<bool, 65536> result{};
        for (char16_t c = 1; c < 0x80; ++c)
            result[c] = true;
        result[0x20AC] = true;
        return result;
    }();
    return table;
}

} // namespace voxlinga::gbk
