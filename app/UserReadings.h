#pragma once

#include "ReadingCorrections.h"
#include "UserReadingsFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace voxlinga {

// The learner's corrected readings as the window keeps them (ReadingCorrections in the file of
// userReadingsFilePath()), read when first needed, so that start-up does not wait for them, and
// written whole after every change. Conversions take a snapshot, which a change never alters.
class UserReadings : public QObject {
    Q_OBJECT
public:
    // Whether the sound bank has a recording of a syllable; a correction to one it lacks is refused.
    using SyllableCheck = std::function<bool(const QString& syllable)>;

    explicit UserReadings(QString filePath = userReadingsFilePath(), SyllableCheck hasSound = {},
                          QObject* parent = nullptr);

    QString filePath() const { return m_filePath; }
    // The corrections now; bad lines of the file are named on standard error when it is first read,
    // and a file that cannot be read counts as none.
    std::shared_ptr<const ReadingCorrections> corrections();

    // Reads `word` by `syllables` from now on and writes the file. Throws std::runtime_error with a
    // message for the learner when the syllables are not one per character, when the sound bank has
    // no such syllable, or when the file cannot be written (the correction is then not made).
    void correct(const QString& word, const QStringList& syllables);
    // Undoes the correction of `word`; the same errors as correct() for the file.
    void undo(const QString& word);
    // Takes the corrections of another file (a teacher's list), each as correct() would, and writes
    // the file. Returns the file's bad lines, which are skipped, as messages for the learner.
    QStringList importFile(const QString& path);
    // Writes the corrections, as the file holds them, to another file.
    void exportFile(const QString& path);

signals:
    // The corrections changed: what is shown should be read again.
    void changed();
    // The file, first read, has lines that are no corrections: a short note for the learner.
    void badLinesSkipped(const QString& note);

private:
    // What is wrong with a line, in the learner's language.
    static QString faultText(CorrectionError::Fault fault, const QString& subject);
    void write(const ReadingCorrections& corrections);

    QString m_filePath;
    SyllableCheck m_hasSound;
    std::shared_ptr<const ReadingCorrections> m_corrections; // none until first needed
};

} // namespace voxlinga
