#pragma once

// The speaker's recordings of voice/ as WAV files, made when a test asks for them.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace voxlinga::test {

struct ProgramRun {
    int status = -1; // -1: it did not end normally
    QString out;
    QString err;
};

// Runs a program and waits for it (at most a minute).
ProgramRun runProgram(const QString& program, const QStringList& arguments);

// A folder of WAV files made from voice/NAME.opus.
class VoiceFolder {
public:
    // `cents` moves the voice (sox pitch); `format` are sox's output options
    // (by default 16 kHz, 16-bit, mono).
    explicit VoiceFolder(int cents = 0, QStringList format = {"-r", "16000", "-b", "16", "-c", "1"});

    // The WAV file of syllable `name` (si1, fan4), decoded on first use; fails the test
    // and returns an empty path when it cannot be made.
    QString wav(const QString& name);
    // The syllables `names` said one after the other as one WAV file, made on first use.
    QString joined(const QStringList& names);
    QString path(const QString& fileName) const { return m_folder.filePath(fileName); }

private:
    QTemporaryDir m_folder;
    int m_cents;
    QStringList m_format;
};

} // namespace voxlinga::test
