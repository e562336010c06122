#pragma once

#include <QString>
#include <QStringList>

namespace voxlinga {

// A word to practise as the text reads it: its characters, each with the syllable it takes
// there (a character read alone is a word of one).
struct PracticeWord {
    QStringList characters;
    QStringList syllables; // Jyutping, one for each character

    int size() const { return int(syllables.size()); }
    // "銀行(ngan4 hong4)", as the window shows it and its tests name it.
    QString annotation() const { return characters.join(QString()) + u'(' + syllables.join(u' ') + u')'; }
    friend bool operator==(const PracticeWord& a, const PracticeWord& b)
    {
        return a.characters == b.characters && a.syllables == b.syllables;
    }
};

} // namespace voxlinga
