#pragma once

#include "Conversion.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace voxlinga {

// One word of a text as a study card shows it: its characters and the syllables they take
// in that text (Jyutping, as the dictionary writes them). A character read alone is a word
// of one.
struct StudyWord {
    QString characters;
    QStringList syllables;

    friend bool operator==(const StudyWord& a, const StudyWord& b)
    {
        return a.characters == b.characters && a.syllables == b.syllables;
    }
};

// The words that play list entries [first, end) belong to, each once, in the order the text
// first has them; a word cut by the range's ends is taken whole.
std::vector<StudyWord> studyWords(const ConversionResult& result, IndexRange entries);
std::vector<StudyWord> studyWords(const ConversionResult& result);

} // namespace voxlinga
