#pragma once

#include <QStringList>

#include <chrono>
#include <vector>

namespace voxlinga {

// What read-all plays: syllables by name, and the silence a reader leaves after each, as at
// the reading pace (the slow pace draws it out as it does the syllables). A pause after the
// last syllable is not played, nor are pauses the list does not give.
struct PlayList {
    QStringList syllables;
    std::vector<std::chrono::milliseconds> pausesAfter;
};

} // namespace voxlinga
