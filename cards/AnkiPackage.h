#pragma once

#include "Conversion.h"
#include "StudyWords.h"

#include <QString>

#include <functional>
#include <stdexcept>

#include <string>
#include <vector>

namespace voxlinga {

class SoundBank;

struct AnkiDeckOptions {
    QString deckName = QStringLiteral("Voxlinga");
    SyllableWriting spelling; // how the back writes the reading; none: Jyutping
    // Told after each word's sound, from the thread that makes the package; returning false
    // abandons it (ankiPackage throws PackageAbandoned).
    std::function<bool(std::size_t wordsDone, std::size_t words)> progress;
};

// The package was abandoned through AnkiDeckOptions::progress.
class PackageAbandoned : public std::runtime_error {
public:
    PackageAbandoned() : std::runtime_error("The Anki package was abandoned") {}
};

// An Anki package (.apkg) of one note per word: the characters on the front; the reading over
// each character (HTML ruby) and the word's sound on the back. The collection inside is Anki's
// legacy collection.anki2 (schema 11), which every Anki since 2.1 imports. A word's note and its
// sound keep the same identity in every export (wordSoundName), so importing two decks into one
// collection neither doubles a word nor overwrites another's sound. Throws std::runtime_error
// when there is no word or the package cannot be made.
std::string ankiPackage(const std::vector<StudyWord>& words, const SoundBank& bank, const AnkiDeckOptions& options);

// The same, written to `path` whole or not at all (core/Files.h, replaceFile).
void writeAnkiPackage(const std::string& path, const std::vector<StudyWord>& words, const SoundBank& bank,
                      const AnkiDeckOptions& options);

} // namespace voxlinga
