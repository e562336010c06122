#pragma once

#include "Recording.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace voxlinga {

// The syllable recordings, found by syllable name without regard to letter case
// ("baa6", "Baa6" and "BAA6" are one recording), and the sound played for a name
// the bank does not hold.
class SoundBank {
public:
    // The recordings built into the program from sound/bank/ and sound/fallback/.
    static const SoundBank& builtIn();

    // A bank read from a folder of NAME.wav files and a fallback file; a folder
    // path may be a Qt resource path.
    SoundBank(const QString& bankFolder, const QString& fallbackFile);

    // A Jyutping syllable with its tone digit, in any case: only such names can be found.
    static bool isSyllableName(const QString& name);

    // True when the bank holds a recording named `name` (in any case), whether or not it plays.
    bool holds(const QString& name) const { return isSyllableName(name) && m_paths.contains(name.toUpper()); }
    // The recording of `name`; nothing when the bank holds no such syllable or
    // its file cannot be played.
    std::optional<Recording> find(const QString& name) const;
    // Never silent: the fallback file, or a short beep when that file cannot be played.
    const Recording& fallback() const { return m_fallback; }
    // The syllable names of the bank in upper case, sorted.
    QStringList names() const;

private:
    QHash<QString, QString> m_paths; // upper-case name -> file
    Recording m_fallback;
};

} // namespace voxlinga
