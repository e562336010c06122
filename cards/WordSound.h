#pragma once

#include "StudyWords.h"

#include <QByteArray>
#include <QString>

namespace voxlinga {

class SoundBank;

// A word's sound for a study card: its syllables' recordings one after the other, each at the
// read-all pace (ReadingPace.h), as read-all says the word; a syllable the bank does not hold
// is its fallback sound, as read-all plays it. Written as an MP3 file, which every Anki plays.
QByteArray wordSound(const StudyWord& word, const SoundBank& bank);

// The file name of a word's sound in a collection's media folder: the same for the same word
// and reading in every export, different for any other word or reading, so that decks
// imported into one collection share a word's file and never overwrite another's.
QString wordSoundName(const StudyWord& word);

} // namespace voxlinga
